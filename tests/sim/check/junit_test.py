"""--check --junit=FILE as a CI system reads it: the file parsed by an XML parser, one test case
per check run, failures and skips with their reasons, the strictness and seed as properties;
and a run that cannot start, or cannot write the file, leaves none behind.

Usage: junit_test.py SCOREWARP_SIM HOSTILE_PLUGIN WORK_DIR
"""

import os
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
        os.remove(os.path.join(path, entry))
    return path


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
    expect(failure is not None and "onLoad failed: bytes \xff\xfe\xc3( not UTF-8"
           in failure.get("message"), f"failure: {failure is not None and failure.attrib}")
    expect(failure is not None and failure.text == failure.get("message"), "failure text")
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


check_report()
check_refusals()
for failure in failures:
    print("FAILED:", failure)
sys.exit(1 if failures else 0)
