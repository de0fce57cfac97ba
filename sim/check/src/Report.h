#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace sim::check {

enum class Status { Ok, Failed, Skipped };

// How one check ended: for Ok `reason` holds the check's note, if any (reported as its note,
// apart from the reasons of the others). The report writes the text with its control characters
// escaped as the console escapes them (in lines, JSON and JUnit alike), so that a text of the
// plug-in's quoted in it cannot break its line.
struct Result {
  std::string name;
  Status status;
  std::string reason;
  long long ms;
  std::uint64_t seed = 0;  // the seed of the pass it ran in
  // For a failed check, the command line that repeats it alone; written as it is.
  std::string repeat;
  std::vector<std::string> frames = {};  // a crash's frames in the plug-in (Outcome's)
};

// The report of one --check run, as lines written while the checks run, or as one JSON object
// written at the end; and, when asked for, a JUnit XML file written at the end, whole or not at
// all.
class Report {
 public:
  struct Header {
    std::string plugin;
    std::uint64_t seed;
    int strictness;
    bool json;
    std::string junit;  // the JUnit file's path; empty for none
    int repeat = 1;     // how many passes the run makes, the seed counting up from `seed`
    bool randomise = false;
  };
  // `out` must outlive the report.
  Report(std::ostream& out, Header header) : out_(out), header_(std::move(header)) {}
  // Records a check's result; as a line, it is written now.
  void add(Result result);
  // Writes the summary line, or the whole JSON object, then the JUnit file. True when every
  // check passed. Throws Error when the JUnit file cannot be written (nothing is left of it).
  bool finish();

 private:
  std::string json(int passed, int failed, int skipped) const;

  std::ostream& out_;
  Header header_;
  std::vector<Result> results_;
};

// The check's name as the report shows it: with ` [seed S]` after it when the run repeats, so
// that the passes' lines tell apart.
std::string shownName(const Report::Header& header, const Result& result);

// `text` as a JSON string, quotes included, always valid UTF-8: well-formed UTF-8 characters as
// they are, control characters escaped, and each byte that is no part of a UTF-8 character as
// `\u00XX` of its value (the character Latin-1 gives that byte).
std::string jsonString(std::string_view text);

// The length of the UTF-8 character at `at` in `text`: 1 for ASCII, 2 to 4 for a well-formed
// sequence (no overlong form, no surrogate, nothing past U+10FFFF), 0 for a byte that starts
// none.
std::size_t utf8Length(std::string_view text, std::size_t at);

// The format of the JSON report: raised whenever a field changes meaning or goes.
inline constexpr int kJsonFormat = 2;

}  // namespace sim::check
