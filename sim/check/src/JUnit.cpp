#include "JUnit.h"

#include <fmt/format.h>

#include <string_view>

#include "base/WholeFile.h"
#include "text/Escape.h"

#ifndef SCOREWARP_VERSION
#error "SCOREWARP_VERSION must be defined by the build (the version of the CMake project)"
#endif

namespace sim::check {

namespace {

// How a message about the file names it.
constexpr std::string_view kWhat = "the JUnit report";

// `text` as XML character data or an attribute value: the markup characters as entities, and
// each byte that begins no UTF-8 character, or one XML does not allow, as the character
// reference of the byte's value. Control characters are expected escaped already.
std::string xmlText(std::string_view text) {
  std::string xml;
  for (std::size_t at = 0; at < text.size();) {
    const auto byte = static_cast<unsigned char>(text[at]);
    const std::size_t length = utf8Length(text, at);
    // U+FFFE and U+FFFF are no XML characters.
    const bool allowed = length != 3 || text.substr(at, 2) != "\xef\xbf" ||
                         static_cast<unsigned char>(text[at + 2]) < 0xbe;
    // ASCII (length 1) and a byte that starts no character (length 0) fall through to the switch,
    // which takes one byte at a time. U+FFFE, the bytes ef bf be, goes there too and becomes three
    // references, since bf and be start no character either.
    if (length > 1 && allowed) {
      xml.append(text.substr(at, length));
      at += length;
      continue;
    }
    switch (text[at]) {
      case '&':
        xml += "&amp;";
        break;
      case '<':
        xml += "&lt;";
        break;
      case '>':
        xml += "&gt;";
        break;
      case '"':
        xml += "&quot;";
        break;
      default:
        if (byte >= 0x20 && byte < 0x7f) {
          xml += text[at];
        } else if (byte >= 0x80) {
          xml += fmt::format("&#x{:x};", byte);
        } else {
          // A control character XML 1.0 has no reference for: written as the console does.
          xml += text::escaped(text.substr(at, 1));
        }
    }
    ++at;
  }
  return xml;
}

// The remainder is padded to three digits: 1005 ms gives 1.005, where an unpadded one would read
// 1.5.
std::string seconds(long long ms) { return fmt::format("{}.{:03}", ms / 1000, ms % 1000); }

// A crash's frames under the failure's reason, a line each.
std::string framesText(const std::vector<std::string>& frames) {
  std::string text;
  for (const std::string& frame : frames) text += "\n    at " + xmlText(text::escaped(frame));
  return text;
}

std::string testCase(const Report::Header& header, const Result& r) {
  std::string xml =
      fmt::format(R"(    <testcase name="{}" classname="scorewarp-sim.check" time="{}")",
                  xmlText(shownName(header, r)), seconds(r.ms));
  const std::string text = xmlText(r.reason);
  switch (r.status) {
    case Status::Ok:
      if (text.empty()) return xml + "/>\n";
      return xml + fmt::format(">\n      <system-out>{}</system-out>\n    </testcase>\n", text);
    case Status::Failed:
      // The line that repeats the check goes beside the failure, for whoever reads the CI's log.
      return xml +
             fmt::format(">\n      <failure message=\"{}\">{}{}</failure>\n{}    </testcase>\n",
                         text, text, framesText(r.frames),
                         r.repeat.empty() ? std::string()
                                          : fmt::format("      <system-out>repeat: "
                                                        "{}</system-out>\n",
                                                        xmlText(r.repeat)));
    case Status::Skipped:
      return xml + fmt::format(">\n      <skipped message=\"{}\"/>\n    </testcase>\n", text);
  }
  return xml + "/>\n";
}

}  // namespace

std::string junitXml(const Report::Header& header, const std::vector<Result>& results) {
  int failures = 0;
  int skipped = 0;
  long long ms = 0;
  std::string cases;
  for (const Result& r : results) {
    failures += r.status == Status::Failed ? 1 : 0;
    skipped += r.status == Status::Skipped ? 1 : 0;
    ms += r.ms;
    cases += testCase(header, r);
  }
  const std::string suite = fmt::format(
      R"(name="scorewarp-sim --check" tests="{}" failures="{}" errors="0" skipped="{}" time="{}")",
      results.size(), failures, skipped, seconds(ms));
  return fmt::format(
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<testsuites {}>\n"
      "  <testsuite {}>\n"
      "    <properties>\n"
      "      <property name=\"strictness\" value=\"{}\"/>\n"
      "      <property name=\"seed\" value=\"{}\"/>\n"
      "      <property name=\"plugin\" value=\"{}\"/>\n"
      "      <property name=\"version\" value=\"{}\"/>\n"
      "    </properties>\n"
      "{}"
      "  </testsuite>\n"
      "</testsuites>\n",
      suite, suite, header.strictness, header.seed, xmlText(text::escaped(header.plugin)),
      SCOREWARP_VERSION, cases);
}

void requireWritable(const std::string& path) { requireWritableFile(path, kWhat); }

void writeWhole(const std::string& path, std::string_view text) {
  writeWholeFile(path, text, kWhat);
}

}  // namespace sim::check
