#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "Report.h"

namespace sim::check {

// The run's results as a JUnit XML document, which CI systems read: one test suite with the
// strictness, seed, plug-in and the tool's version as properties, and one test case per check
// with its time; a failed check holds a `failure` with its reason, a skipped one `skipped` with
// why, and a passed check's note is its `system-out`. Every text is valid UTF-8 and XML 1.0:
// a byte that is no part of a UTF-8 character is the character of its value.
std::string junitXml(const Report::Header& header, const std::vector<Result>& results);

// Refuses, before anything runs, a JUnit path no file can be written at, as
// requireWritableFile (core/WholeFile.h) does: `cannot write the JUnit report "PATH": REASON`.
void requireWritable(const std::string& path);

// Writes `text` as the file at `path` with writeWholeFile: whole or not at all, a symbolic link
// kept and its target replaced, a FIFO or a device written as it is. Throws as above.
void writeWhole(const std::string& path, std::string_view text);

}  // namespace sim::check
