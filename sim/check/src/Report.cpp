#include "Report.h"

#include <fmt/format.h>

#include "JUnit.h"
#include "text/Escape.h"

#ifndef SCOREWARP_VERSION
#error "SCOREWARP_VERSION must be defined by the build (the version of the CMake project)"
#endif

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

// The seeds of the run's passes, for its summary.
std::string seeds(const Report::Header& header) {
  if (header.repeat <= 1) return fmt::format("seed {}", header.seed);
  return fmt::format("seeds {} to {}", header.seed,
                     header.seed + static_cast<std::uint64_t>(header.repeat - 1));
}

}  // namespace

std::string shownName(const Report::Header& header, const Result& result) {
  if (header.repeat <= 1) return result.name;
  return fmt::format("{} [seed {}]", result.name, result.seed);
}

std::size_t utf8Length(std::string_view text, std::size_t at) {
  const auto byteAt = [&](std::size_t i) {
    return at + i < text.size() ? static_cast<unsigned char>(text[at + i]) : 0u;
  };
  const unsigned lead = byteAt(0);
  if (lead < 0x80) return 1;
  std::size_t length = 0;
  unsigned low = 0x80;  // the bounds of the second byte, narrower after some leads
  unsigned high = 0xbf;
  if (lead >= 0xc2 && lead <= 0xdf) {
    length = 2;
  } else if (lead >= 0xe0 && lead <= 0xef) {
    length = 3;
    if (lead == 0xe0) low = 0xa0;
    if (lead == 0xed) high = 0x9f;
  } else if (lead >= 0xf0 && lead <= 0xf4) {
    length = 4;
    if (lead == 0xf0) low = 0x90;
    if (lead == 0xf4) high = 0x8f;
  } else {
    return 0;
  }
  if (byteAt(1) < low || byteAt(1) > high) return 0;
  for (std::size_t i = 2; i < length; ++i) {
    if (byteAt(i) < 0x80 || byteAt(i) > 0xbf) return 0;
  }
  return length;
}

std::string jsonString(std::string_view text) {
  std::string json = "\"";
  for (std::size_t at = 0; at < text.size();) {
    const char c = text[at];
    const auto byte = static_cast<unsigned char>(c);
    if (const std::size_t length = utf8Length(text, at); length > 1) {
      json.append(text.substr(at, length));
      at += length;
      continue;
    }
    if (c == '"' || c == '\\') {
      json += '\\';
      json += c;
    } else if (c == '\n') {
      json += "\\n";
    } else if (c == '\t') {
      json += "\\t";
    } else if (byte < 0x20 || byte >= 0x7f) {
      // Controls, and each byte that begins no UTF-8 character: the character of that number.
      json += fmt::format("\\u{:04x}", byte);
    } else {
      json += c;
    }
    ++at;
  }
  return json + "\"";
}

void Report::add(Result result) {
  // The reason may quote the plug-in's texts: written out as the console writes them, no line
  // break or control character of theirs can start a line that reads as another check's.
  result.reason = text::escaped(result.reason);
  if (!header_.json) {
    // Each line is written whole once its check is over, after anything the plug-in printed.
    std::string line = fmt::format("check {}: ", shownName(header_, result));
    if (result.status == Status::Ok) {
      line += result.reason.empty() ? "ok" : fmt::format("ok ({})", result.reason);
    } else {
      line += fmt::format("{}: {}", result.status == Status::Failed ? "FAILED" : "skipped",
                          result.reason);
    }
    // A crash's frames, a line each: the plug-in's names, escaped as the reason is.
    for (const std::string& frame : result.frames) line += "\n    at " + text::escaped(frame);
    // The command is a shell's line as it is: the path in it is quoted for a shell instead.
    if (!result.repeat.empty()) line += fmt::format("\n  repeat: {}", result.repeat);
    out_ << line << '\n' << std::flush;
  }
  results_.push_back(std::move(result));
}

bool Report::finish() {
  int counts[3] = {0, 0, 0};
  for (const Result& result : results_) ++counts[static_cast<int>(result.status)];
  const auto [passed, failed, skipped] = counts;
  if (header_.json) {
    out_ << json(passed, failed, skipped) << std::flush;
  } else {
    // Counted by fmt, not the stream, whose locale a plug-in may have changed.
    out_ << fmt::format("{} passed, {} failed", passed, failed)
         << (skipped > 0 ? fmt::format(", {} skipped", skipped) : std::string())
         << fmt::format(" (strictness {}, {}{})\n", header_.strictness, seeds(header_),
                        header_.randomise ? ", in random order" : "")
         << std::flush;
  }
  if (!header_.junit.empty()) writeWhole(header_.junit, junitXml(header_, results_));
  return failed == 0 && skipped == 0;
}

std::string Report::json(int passed, int failed, int skipped) const {
  std::string json = fmt::format(
      "{{\"format\": {}, \"tool\": \"scorewarp-sim\", \"version\": \"{}\", \"plugin\": {}, "
      "\"seed\": {}, \"strictness\": {}, \"checks\": [",
      kJsonFormat, SCOREWARP_VERSION, jsonString(header_.plugin), header_.seed, header_.strictness);
  for (std::size_t i = 0; i < results_.size(); ++i) {
    const Result& r = results_[i];
    // A passed check's text is a note about what it did, the others' the reason they did not.
    std::string frames;
    for (const std::string& frame : r.frames) {
      frames += (frames.empty() ? "" : ", ") + jsonString(frame);
    }
    json += fmt::format("{}\n  {{\"name\": {}, \"status\": \"{}\", \"{}\": {}, \"ms\": {}{}{}{}}}",
                        i == 0 ? "" : ",", jsonString(r.name), statusName(r.status),
                        r.status == Status::Ok ? "note" : "reason", jsonString(r.reason), r.ms,
                        header_.repeat > 1 ? fmt::format(", \"seed\": {}", r.seed) : std::string(),
                        r.repeat.empty() ? std::string() : ", \"repeat\": " + jsonString(r.repeat),
                        r.frames.empty() ? std::string() : ", \"frames\": [" + frames + "]");
  }
  return json + fmt::format(
                    "],\n \"summary\": {{\"passed\": {}, \"failed\": {}, \"skipped\": {}, "
                    "\"ok\": {}}}}}\n",
                    passed, failed, skipped, failed == 0 && skipped == 0 ? "true" : "false");
}

}  // namespace sim::check
