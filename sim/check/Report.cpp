/*
 * Collects the results of checks and writes them as text or as JSON. As text, add prints each
 * result at once and finish appends the counts; as JSON, add only stores, and finish writes the
 * whole object in one go. finish must therefore be called once, after the last add.
 */
#include "Report.h"

#include <fmt/format.h>

namespace sim::check {

namespace {

const char* statusName(Status status) {
  switch (status) {
    case Status::Ok:
      return "ok";
    case Status::Failed:
      return "failed";
    case Status::Skipped:
      return "skipped";
  }
  return "?";
}

}  // namespace

std::string jsonString(std::string_view text) {
  std::string json = "\"";
  for (char c : text) {
    // Bytes from 0x80 up would be negative in a signed char and pass for control bytes; unsigned,
    // they are copied unchanged, which keeps UTF-8 intact.
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      json += '\\';
      json += c;
    } else if (c == '\n') {
      json += "\\n";
    } else if (c == '\t') {
      json += "\\t";
    } else if (byte < 0x20 || byte == 0x7f) {
      json += fmt::format("\\u{:04x}", byte);
    } else {
      json += c;
    }
  }
  return json + "\"";
}

void Report::add(Result result) {
  if (!header_.json) {
    // Each line is written whole once its check is over, after anything the plug-in printed.
    std::string line = fmt::format("check {}: ", result.name);
    if (result.status == Status::Ok) {
      line += result.reason.empty() ? "ok" : "ok " + result.reason;
    } else {
      line += fmt::format("{}: {}", result.status == Status::Failed ? "FAILED" : "skipped",
                          result.reason);
    }
    out_ << line << '\n' << std::flush;
  }
  // Moved only here, since the line above still reads the result.
  results_.push_back(std::move(result));
}

bool Report::finish() {
  int counts[3] = {0, 0, 0};
  // Status must number Ok, Failed and Skipped as 0, 1 and 2, the order of the names below.
  for (const Result& result : results_) ++counts[static_cast<int>(result.status)];
  const auto [passed, failed, skipped] = counts;
  if (header_.json) {
    std::string json =
        fmt::format("{{\"plugin\": {}, \"seed\": {}, \"strictness\": {}, \"checks\": [",
                    jsonString(header_.plugin), header_.seed, header_.strictness);
    for (std::size_t i = 0; i < results_.size(); ++i) {
      const Result& r = results_[i];
      json += fmt::format("{}\n  {{\"name\": {}, \"status\": \"{}\", \"reason\": {}, \"ms\": {}}}",
                          i == 0 ? "" : ",", jsonString(r.name), statusName(r.status),
                          jsonString(r.reason), r.ms);
    }
    json += fmt::format(
        "],\n \"summary\": {{\"passed\": {}, \"failed\": {}, \"skipped\": {}, \"ok\": {}}}}}\n",
        passed, failed, skipped, failed == 0 && skipped == 0 ? "true" : "false");
    out_ << json << std::flush;
  } else {
    out_ << passed << " passed, " << failed << " failed";
    if (skipped > 0) out_ << ", " << skipped << " skipped";
    out_ << fmt::format(" (strictness {}, seed {})\n", header_.strictness, header_.seed)
         << std::flush;
  }
  // A skipped check also gives false: 5 passed and 1 skipped is no success.
  return failed == 0 && skipped == 0;
}

}  // namespace sim::check
