#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace sim::check {

enum class Status { Ok, Failed, Skipped };

// How one check ended: for Ok `reason` holds the check's note, if any. The report writes the
// reason with its control characters escaped as the console escapes them (both in lines and in
// JSON), so that a text of the plug-in's quoted in it cannot break its line.
struct Result {
  std::string name;
  Status status;
  std::string reason;
  long long ms;
};

// The report of one --check run, as lines written while the checks run, or as one JSON object
// written at the end.
class Report {
 public:
  struct Header {
    std::string plugin;
    std::uint64_t seed;
    int strictness;
    bool json;
  };
  // `out` must outlive the report.
  Report(std::ostream& out, Header header) : out_(out), header_(std::move(header)) {}
  // Records a check's result; as a line, it is written now.
  void add(Result result);
  // Writes the summary line, or the whole JSON object. True when every check passed.
  bool finish();

 private:
  std::ostream& out_;
  Header header_;
  std::vector<Result> results_;
};

// `text` as a JSON string, quotes included, always valid UTF-8: well-formed UTF-8 characters as
// they are, control characters escaped, and each byte that is no part of a UTF-8 character as
// `\u00XX` of its value (the character Latin-1 gives that byte).
std::string jsonString(std::string_view text);

}  // namespace sim::check
