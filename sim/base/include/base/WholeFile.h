#pragma once

#include <string>
#include <string_view>

namespace sim {

// The one way the host writes a file the user named (a JUnit report, a screenshot): whole or
// not at all, and without replacing what is not an ordinary file.
//
// - A regular file, or a name where there is none yet, gets the bytes in a new file beside it
//   (".NAME.PID.N.tmp" in the same folder, made by this process alone), renamed over it once
//   every byte is written: a failure or a crash on the way leaves the file as it was and
//   nothing beside it. The replaced file's permissions carry over.
// - A symbolic link stays one: the links are followed to the name they end in (which need not
//   exist yet), and that file is written as above, in its own folder.
// - Anything else (a FIFO, a character or block device such as /dev/null, or one of the
//   process's own descriptors: /dev/stdout, /dev/fd/N, /proc/self/fd/N) is opened as it is,
//   neither created, replaced nor truncated, and the bytes are written at its end.
// - A folder is refused ("it is a directory").
//
// On Windows, where those kinds of file do not apply, every name is written as a regular file
// is, through a new file beside it renamed over it.
//
// Each failure throws sim::Error `cannot write WHAT "PATH": REASON` (`cannot write "PATH":
// REASON` when `what` is empty), REASON the system's, and leaves no file behind.

// Tells, before the work whose result it will hold, whether `path` can be written as above:
// its folder takes a new file (one is made and removed again), it is no folder, and a file
// already there may be written. Throws as above; leaves nothing behind.
void requireWritableFile(const std::string& path, std::string_view what);

// Writes `bytes` to `path` as above.
void writeWholeFile(const std::string& path, std::string_view bytes, std::string_view what);

}  // namespace sim
