// The frame a check's process hands its verdict over in: what the runner takes for a verdict,
// and the channels it takes for none, whatever bytes the plug-in wrote around or instead of it.
#include <gtest/gtest.h>

#include <string>

#include "Verdict.h"

namespace {

using sim::check::frameOf;
using sim::check::kChannelMax;
using sim::check::kVerdictTextMax;
using sim::check::Outcome;
using sim::check::verdictIn;

const std::string kTag = "0123456789abcdef0123456789abcdef";

TEST(CheckVerdictFrame, AFrameCarriesItsVerdictWhateverTheTextHolds) {
  for (const Outcome& outcome : {Outcome{true, ""}, Outcome{false, "threw hostile"},
                                 Outcome{true, "a text\nwith " + kTag + " end\nits tag inside"},
                                 Outcome{false, std::string("nul \0 byte", 10)}}) {
    SCOPED_TRACE(outcome.text);
    const auto verdict = verdictIn(kTag, frameOf(kTag, outcome));
    ASSERT_TRUE(verdict.has_value());
    EXPECT_EQ(verdict->passed, outcome.passed);
    EXPECT_EQ(verdict->text, outcome.text);
  }
}

TEST(CheckVerdictFrame, AChannelHoldingAnythingButOneFrameOfItsTagHoldsNoVerdict) {
  const std::string failed = frameOf(kTag, {false, "threw hostile"});
  const std::string passed = frameOf(kTag, {true, ""});
  const std::string otherTag = frameOf("fedcba9876543210fedcba9876543210", {true, ""});
  const std::string cases[] = {
      "",
      "ok\n",
      "o",
      "ok\n" + failed,                        // stray bytes before
      passed + "ok\n",                        // and after
      failed + passed,                        // two frames
      otherTag,                               // a frame under a tag of another check's
      failed.substr(0, failed.size() - 1),    // cut short
      kTag + " o 1\nxx\n" + kTag + " end\n",  // a length that is not the text's
      kTag + " o 01\nx\n" + kTag + " end\n",  // a leading zero
      kTag + " o +1\nx\n" + kTag + " end\n",  // a sign
      kTag + " x 1\nx\n" + kTag + " end\n",   // a verdict that is neither
      kTag + " o 1\nx\n" + kTag + " end.\n",  // a closing of another word
      kTag + " o " + std::to_string(kVerdictTextMax + 1) + "\n" +
          std::string(kVerdictTextMax + 1, 'x') + "\n" + kTag + " end\n",  // longer than any
  };
  for (const std::string& channel : cases) {
    SCOPED_TRACE(channel.substr(0, 80));
    EXPECT_FALSE(verdictIn(kTag, channel).has_value());
  }
}

TEST(CheckVerdictFrame, AVerdictTooLongIsCutAndAChannelFilledPastItsRoomHoldsNone) {
  const std::string text(kVerdictTextMax + 10, 'x');
  const auto verdict = verdictIn(kTag, frameOf(kTag, {false, text}));
  ASSERT_TRUE(verdict.has_value());
  EXPECT_EQ(verdict->text, text.substr(0, kVerdictTextMax));

  std::string channel;
  sim::check::appendToChannel(channel, frameOf(kTag, {true, ""}));
  for (int i = 0; i < 3; ++i) sim::check::appendToChannel(channel, std::string(kChannelMax, 'o'));
  EXPECT_EQ(channel.size(), kChannelMax + 1);
  EXPECT_FALSE(verdictIn(kTag, channel).has_value());
}

TEST(CheckVerdictFrame, EachCheckGetsATagOfItsOwn) {
  const std::string first = sim::check::newFrameTag();
  EXPECT_EQ(first.size(), 32u);
  EXPECT_EQ(first.find_first_not_of("0123456789abcdef"), std::string::npos) << first;
  EXPECT_NE(sim::check::newFrameTag(), first);
}

}  // namespace
