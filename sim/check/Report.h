#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace sim::check {

enum class Status { Ok, Failed, Skipped };

// How one check ended: for Ok `reason` holds the check's note, if any.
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

// `text` as a JSON string, quotes included.
std::string jsonString(std::string_view text);

}  // namespace sim::check
