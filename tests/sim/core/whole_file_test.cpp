// The host's one writer of whole files (JUnit reports, screenshots) on each kind of file a
// user may name: regular files replaced whole, links kept, FIFOs, devices and the process's
// own descriptors written as they are, and refusals that leave nothing behind. POSIX.
#include "base/WholeFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "base/Error.h"

namespace {

namespace fs = std::filesystem;

fs::path scratchFolder(const std::string& name) {
  const fs::path folder =
      fs::path(testing::TempDir()) / ("whole_file_" + std::to_string(getpid()) + "_" + name);
  fs::remove_all(folder);
  fs::create_directories(folder);
  return folder;
}

std::string readFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

std::set<std::string> entries(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

// A node of the character device `major`:`minor` made in `folder` where the user may make one
// (root), so that a writer that replaced it never replaces the system's; the system's own
// `fallback` for any other user, who could not replace it; empty when neither is safe.
std::string deviceNode(const fs::path& folder, unsigned major, unsigned minor,
                       const std::string& fallback) {
  const fs::path node = folder / fs::path(fallback).filename();
  if (mknod(node.c_str(), S_IFCHR | 0666, makedev(major, minor)) == 0) return node.string();
  return geteuid() == 0 ? std::string() : fallback;
}

// The error writeWholeFile throws, or "" when it writes.
std::string writeError(const std::string& path, const std::string& bytes,
                       std::string_view what = "") {
  try {
    sim::writeWholeFile(path, bytes, what);
  } catch (const sim::Error& e) {
    return e.what();
  }
  return {};
}

std::string probeError(const std::string& path) {
  try {
    sim::requireWritableFile(path, "");
  } catch (const sim::Error& e) {
    return e.what();
  }
  return {};
}

TEST(WholeFile, ARegularFileIsReplacedWholeWithItsModeAndALinkStaysALinkToItsNewFile) {
  const fs::path folder = scratchFolder("links");
  fs::create_directory(folder / "real");
  const fs::path file = folder / "real" / "report.xml";
  std::ofstream(file) << "an older and longer report";
  fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  fs::create_symlink("real/report.xml", folder / "inner.xml");
  fs::create_symlink(folder / "inner.xml", folder / "outer.xml");
  fs::create_symlink("new.xml", folder / "dangling.xml");

  for (const char* name : {"real/report.xml", "outer.xml", "dangling.xml"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(probeError((folder / name).string()), "");
    EXPECT_EQ(writeError((folder / name).string(), std::string("written through ") + name), "");
  }
  EXPECT_EQ(readFile(file), "written through outer.xml");
  EXPECT_EQ(readFile(folder / "new.xml"), "written through dangling.xml");
  EXPECT_EQ(fs::status(file).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  for (const char* link : {"inner.xml", "outer.xml", "dangling.xml"}) {
    EXPECT_TRUE(fs::is_symlink(folder / link)) << link << " was replaced by a file";
  }
  EXPECT_EQ(entries(folder),
            (std::set<std::string>{"dangling.xml", "inner.xml", "new.xml", "outer.xml", "real"}));
  EXPECT_EQ(entries(folder / "real"), std::set<std::string>{"report.xml"});
  fs::remove_all(folder);
}

TEST(WholeFile, AFifoADeviceAndTheProcesssDescriptorsAreWrittenAsTheyAreNeverReplaced) {
  const fs::path folder = scratchFolder("direct");
  // A FIFO whose reader is there first: the writer's open does not wait.
  const fs::path fifo = folder / "fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  EXPECT_EQ(probeError(fifo.string()), "");
  EXPECT_EQ(writeError(fifo.string(), "through the pipe"), "");
  char got[64] = {};
  EXPECT_EQ(read(reader, got, sizeof got), 16);
  EXPECT_EQ(std::string(got), "through the pipe");
  close(reader);
  EXPECT_TRUE(fs::is_fifo(fs::symlink_status(fifo)));

  const std::string null = deviceNode(folder, 1, 3, "/dev/null");
  if (!null.empty()) {
    EXPECT_EQ(writeError(null, "gone"), "");
    EXPECT_TRUE(fs::is_character_file(fs::symlink_status(null))) << null << " was replaced";
  }

  // A regular file open on a descriptor, as standard output redirected to a file is: reached
  // through /proc and /dev/fd, it keeps what it holds and its inode, the bytes at its end.
  const fs::path output = folder / "output.txt";
  std::ofstream(output) << "lines before\n";
  const int fd = open(output.c_str(), O_WRONLY | O_APPEND);
  ASSERT_GE(fd, 0);
  struct stat before {};
  fstat(fd, &before);
  for (const std::string prefix : {"/proc/self/fd/", "/dev/fd/"}) {
    EXPECT_EQ(writeError(prefix + std::to_string(fd), "report\n"), "") << prefix;
  }
  struct stat after {};
  stat(output.c_str(), &after);
  close(fd);
  EXPECT_EQ(readFile(output), "lines before\nreport\nreport\n");
  EXPECT_EQ(after.st_ino, before.st_ino) << "the descriptor's file was replaced";
  EXPECT_EQ(entries(folder).count("output.txt"), 1u);
  EXPECT_EQ(entries(folder).size(), null.starts_with(folder.string()) ? 3u : 2u);
  fs::remove_all(folder);
}

TEST(WholeFile, APathThatCannotBeWrittenIsRefusedNamingItAndTheSystemsReasonLeavingNothing) {
  const fs::path folder = scratchFolder("refused");
  std::ofstream(folder / "file") << "kept";
  fs::create_symlink("loop.b", folder / "loop.a");
  fs::create_symlink("loop.a", folder / "loop.b");
  const std::set<std::string> before = entries(folder);
  struct Refusal {
    std::string path;
    const char* reason;
  };
  const Refusal refusals[] = {
      {folder.string(), "it is a directory"},
      {(folder / "missing" / "x.png").string(), "No such file or directory"},
      {(folder / "file" / "x.png").string(), "Not a directory"},
      {(folder / "loop.a").string(), "Too many levels of symbolic links"},
  };
  for (const Refusal& refusal : refusals) {
    SCOPED_TRACE(refusal.path);
    const std::string message = "cannot write \"" + refusal.path + "\": " + refusal.reason;
    EXPECT_EQ(probeError(refusal.path), message);
    EXPECT_EQ(writeError(refusal.path, "bytes"), message);
    EXPECT_EQ(entries(folder), before);
  }
  EXPECT_EQ(writeError(folder.string(), "", "the JUnit report"),
            "cannot write the JUnit report \"" + folder.string() + "\": it is a directory");
  // A device that refuses the bytes: the write fails with its reason, and it stays a device.
  const std::string full = deviceNode(folder, 1, 7, "/dev/full");
  if (!full.empty()) {
    EXPECT_EQ(writeError(full, "bytes"), "cannot write \"" + full + "\": No space left on device");
    EXPECT_TRUE(fs::is_character_file(fs::symlink_status(full)));
  }
  EXPECT_EQ(readFile(folder / "file"), "kept");
  fs::remove_all(folder);
}

}  // namespace
