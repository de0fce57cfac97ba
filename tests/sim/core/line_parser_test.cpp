/*
 * Turns console lines into words with parseLine and compares them with tables of expected words,
 * then quotes single words with quoteWord and parses them again to see that nothing is lost on the
 * way.
 */
#include <gtest/gtest.h>

#include "console/LineParser.h"

namespace sim {
namespace {

struct ParseCase {
  const char* line;
  std::vector<std::string> words;
  // Only whether an error was reported is compared, never its text. A line with an unclosed quote
  // must also give no words.
  bool error = false;
};

TEST(LineParser, SplitsAtBlanksAndGroupsQuotedWords) {
  const ParseCase cases[] = {
      {"", {}},
      {"   \t ", {}},
      {"plugin_enabled 1", {"plugin_enabled", "1"}},
      {"  toggle\tcl_goalreplay_pov   0 1  ", {"toggle", "cl_goalreplay_pov", "0", "1"}},
      {R"(bind F1 "echo two words")", {"bind", "F1", "echo two words"}},
      {R"(plugin_bind "")", {"plugin_bind", ""}},
      {R"(a"b c"d)", {"ab cd"}},
      {R"(echo "say \"hi\" \\ now")", {"echo", R"(say "hi" \ now)"}},
      {R"(echo back\slash \n)", {"echo", R"(back\slash)", R"(\n)"}},
      {"# a comment line", {}},
      {"  #indented comment", {}},
      {"echo #not a comment", {"echo", "#not", "a", "comment"}},
      {R"(echo "open)", {}, true},
      {R"(echo "escaped quote at end\")", {}, true},
  };
  for (const ParseCase& c : cases) {
    ParsedLine parsed = parseLine(c.line);
    EXPECT_EQ(parsed.words, c.words) << c.line;
    EXPECT_EQ(!parsed.error.empty(), c.error) << c.line;
  }
}

TEST(LineParser, QuotedWordsReadBackUnchanged) {
  for (const char* word : {"Zero", "", "two words", R"(a "quoted" \ word)", "#hash", "Zero;"}) {
    ParsedLine parsed = parseLine("cmd " + quoteWord(word));
    // Asserted before words[1] is read. The empty word must come back as a word too, not vanish.
    ASSERT_EQ(parsed.words.size(), 2u) << word;
    EXPECT_EQ(parsed.words[1], word);
  }
  // The round trip would also pass if every word were quoted.
  EXPECT_EQ(quoteWord("Zero"), "Zero");
}

}  // namespace
}  // namespace sim
