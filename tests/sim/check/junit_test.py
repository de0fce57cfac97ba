"""--check --junit=FILE as a CI system reads it: the file parsed by an XML parser, one test case
per check run, failures and skips with their reasons, the strictness and seed as properties;
a run that cannot start, or cannot write the file, leaves none behind; and a FILE that is no
regular file is written as it is, never replaced by one.

Usage: junit_test.py SCOREWARP_SIM HOSTILE_PLUGIN WORK_DIR
"""

import os
import stat
import subprocess
import sys
import xml.etree.ElementTree as ElementTree

SIM, HOSTILE, WORK = sys.argv[1], sys.argv[2], sys.argv[3]
failures = []


def expect(condition, what):
    if not condition:
        failures.append(what)


def run(args, hostile=""):
    env = dict(os.environ, HOSTILE=hostile)
    return subprocess.run([SIM, *args], env=env, capture_output=True, timeout=120)


def fresh_dir(name):
    path = os.path.join(WORK, name)
    os.makedirs(path, exist_ok=True)
    for entry in os.listdir(path):
        entry = os.path.join(path, entry)
        if os.path.isdir(entry) and not os.path.islink(entry):
            for inner in os.listdir(entry):
                os.remove(os.path.join(entry, inner))
            os.rmdir(entry)
        else:
            os.remove(entry)
    return path


def is_report(data, what):
    """Whether `data` is a whole report of the one check `record`."""
    try:
        root = ElementTree.fromstring(data)
    except ElementTree.ParseError as error:
        expect(False, f"{what}: not XML ({error}): {data[:200]!r}")
        return False
    names = [case.get("name") for case in root.iter("testcase")]
    expect(names == ["record"], f"{what}: test cases {names}")
    return names == ["record"]


def run_record(path):
    result = run(["--check", "--strictness=1", f"--junit={path}", "--only=record", HOSTILE])
    expect(result.returncode == 0 and result.stderr == b"",
           f"--junit={path}: status {result.returncode}, {result.stderr!r}")
    return result


def parsed_report():
    """A run with a passed check with a note, a failed one whose reason holds bytes that are not
    UTF-8 and markup, and a skipped one, written over an older file."""
    folder = fresh_dir("report")
    report = os.path.join(folder, "checks.xml")
    with open(report, "w") as old:
        old.write("an older report, longer than nothing")
    result = run(["--check", "--strictness=1", "--seed=9", f"--junit={report}",
                  "--only=record,load,commands,unload", HOSTILE], "badutf8@onLoad")
    expect(result.returncode == 1, f"status {result.returncode}, expected 1")
    expect(os.listdir(folder) == ["checks.xml"], f"left beside it: {os.listdir(folder)}")
    return ElementTree.parse(report).getroot()


def check_report():
    root = parsed_report()
    suites = root.findall("testsuite")
    expect(root.tag == "testsuites" and len(suites) == 1, "not one testsuite in testsuites")
    suite = suites[0]
    properties = {p.get("name"): p.get("value") for p in suite.iter("property")}
    expect(properties.get("strictness") == "1", f"strictness property: {properties}")
    expect(properties.get("seed") == "9", f"seed property: {properties}")
    cases = {case.get("name"): case for case in suite.iter("testcase")}
    expect(list(cases) == ["record", "load", "commands", "unload"], f"test cases: {list(cases)}")
    expect((suite.get("tests"), suite.get("failures"), suite.get("skipped")) == ("4", "1", "2"),
           f"counts: {suite.attrib}")
    for name, case in cases.items():
        expect(float(case.get("time")) >= 0, f"{name} has no time")
    expect(len(cases["record"]) == 0, "a passed check holds a failure or skip")
    failure = cases["load"].find("failure")
    expect(failure is not None and "onLoad failed: it threw std::runtime_error: bytes \xff\xfe\xc3( not UTF-8"
           in failure.get("message"), f"failure: {failure is not None and failure.attrib}")
    expect(failure is not None and failure.text == failure.get("message"), "failure text")
    repeat = cases["load"].find("system-out")
    expect(repeat is not None and repeat.text.startswith(
        "repeat: scorewarp-sim --check --only=load --seed="), f"repeat: {repeat is not None and repeat.text}")
    for name in ("commands", "unload"):
        skipped = cases[name].find("skipped")
        expect(skipped is not None and skipped.get("message") == "load failed",
               f"{name} not skipped for the failed load")


def check_refusals():
    """What cannot start ends with status 2 before any check runs and writes no file."""
    folder = fresh_dir("refused")
    report = os.path.join(folder, "checks.xml")
    cases = [
        (["--check", f"--junit={report}", os.path.join(folder, "nosuch.so")],
         'cannot open the plug-in "'),
        (["--check", f"--junit={os.path.join(folder, 'missing', 'checks.xml')}", HOSTILE],
         "missing/checks.xml\": No such file or directory"),
        (["--check", f"--junit={folder}", HOSTILE], "\": it is a directory"),
    ]
    for args, message in cases:
        result = run(args)
        expect(result.returncode == 2, f"{args}: status {result.returncode}, expected 2")
        expect(result.stdout == b"", f"{args}: a report on standard output")
        expect(message in result.stderr.decode(), f"{args}: {result.stderr!r}")
        expect(os.listdir(folder) == [], f"{args}: left {os.listdir(folder)}")


def check_links():
    """A symbolic link stays one, the file it ends in replaced (its mode kept) or made: a link
    to a link in another folder, a relative one, and one whose target is missing."""
    folder = fresh_dir("links")
    real = os.path.join(folder, "real")
    os.mkdir(real)
    target = os.path.join(real, "checks.xml")
    with open(target, "w") as old:
        old.write("an older report")
    os.chmod(target, 0o640)
    os.symlink("real/checks.xml", os.path.join(folder, "inner.xml"))
    os.symlink(os.path.join(folder, "inner.xml"), os.path.join(folder, "outer.xml"))
    os.symlink("missing.xml", os.path.join(folder, "dangling.xml"))
    for link, ends in (("outer.xml", target), ("dangling.xml", os.path.join(folder, "missing.xml"))):
        run_record(os.path.join(folder, link))
        expect(os.path.islink(os.path.join(folder, link)), f"{link} was replaced by a file")
        expect(os.path.isfile(ends), f"{link}'s target {ends} was not written")
        if os.path.isfile(ends):
            with open(ends, "rb") as written:
                is_report(written.read(), f"{link}'s target")
    expect(stat.S_IMODE(os.stat(target).st_mode) == 0o640, "the target's mode was not kept")
    expect(sorted(os.listdir(real)) == ["checks.xml"], f"left beside it: {os.listdir(real)}")
    expect(sorted(os.listdir(folder)) == ["dangling.xml", "inner.xml", "missing.xml",
                                          "outer.xml", "real"], f"left: {os.listdir(folder)}")


def check_not_regular():
    """A FIFO gets the report through the pipe and stays a FIFO; the null device stays one;
    the run's standard output gets the report after the check lines."""
    folder = fresh_dir("fifo")
    fifo = os.path.join(folder, "checks.xml")
    os.mkfifo(fifo)
    # The read end open first, without waiting: the run's open for writing then never waits,
    # and the report (a few hundred bytes) fits in the pipe.
    reader = os.open(fifo, os.O_RDONLY | os.O_NONBLOCK)
    run_record(fifo)
    data = b""
    while chunk := os.read(reader, 65536):
        data += chunk
    os.close(reader)
    expect(stat.S_ISFIFO(os.lstat(fifo).st_mode), "the FIFO was replaced")
    is_report(data, "the FIFO's reader")
    expect(os.listdir(folder) == ["checks.xml"], f"left beside the FIFO: {os.listdir(folder)}")

    device = device_node(folder, 3, "/dev/null")
    if device:
        run_record(device)
        expect(stat.S_ISCHR(os.lstat(device).st_mode), f"{device} is no device now")

    # A device that takes no byte: the report on standard output is whole, the run fails with
    # the system's reason and the device is left as it was.
    full = device_node(folder, 7, "/dev/full")
    if full:
        result = run(["--check", "--strictness=1", f"--junit={full}", "--only=record", HOSTILE])
        expect(result.returncode == 2, f"--junit={full}: status {result.returncode}, expected 2")
        expect(result.stdout.startswith(b"check record: ok\n1 passed"), f"{result.stdout!r}")
        expect(f'cannot write the JUnit report "{full}": No space left on device'
               in result.stderr.decode(), f"{result.stderr!r}")
        expect(stat.S_ISCHR(os.lstat(full).st_mode), f"{full} is no device now")

    # The run's own descriptor through /proc and /dev/fd, as /dev/stdout names it; a build that
    # replaced it would fail there instead of replacing /dev/stdout itself when run as root.
    for stdout in ("/proc/self/fd/1", "/dev/fd/1"):
        out = run_record(stdout).stdout
        lines, _, document = out.partition(b"<?xml")
        expect(lines.startswith(b"check record: ok"), f"{stdout}: {out[:200]!r}")
        is_report(b"<?xml" + document, stdout)


def device_node(folder, minor, system):
    """The memory device 1:`minor` (3 /dev/null, 7 /dev/full): a node of it made in `folder`
    where the user may make one (root), so that a build that replaced it never replaces the
    system's; the system's own for any other user, who could not replace it."""
    node = os.path.join(folder, os.path.basename(system))
    try:
        os.mknod(node, stat.S_IFCHR | 0o666, os.makedev(1, minor))
        return node
    except OSError:
        return None if os.geteuid() == 0 else "/dev/null"


check_report()
check_refusals()
check_links()
check_not_regular()
for failure in failures:
    print("FAILED:", failure)
sys.exit(1 if failures else 0)
