// The text of a float and of a vector, as the coordinates line and the trace write them.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

#include "text/FloatText.h"

namespace {

TEST(FloatText, WritesTheShortestDigitsKeepingAFractionalZeroOnWholeNumbers) {
  const float inf = std::numeric_limits<float>::infinity();
  struct Row {
    float value;
    const char* text;
  };
  for (const Row& row : {
           Row{0.0f, "0.0"},
           Row{-0.0f, "-0.0"},
           Row{3.0f, "3.0"},
           Row{-10.5f, "-10.5"},
           Row{1999.0f, "1999.0"},
           Row{321.3875f, "321.3875"},
           Row{0.1f, "0.1"},
           Row{0.0001f, "0.0001"},
           Row{1.5e-05f, "1.5e-05"},
           Row{1e15f, "1000000000000000.0"},
           Row{1e16f, "1e+16"},
           Row{123456789.0f, "123456790.0"},
           // The quick path for few decimals, and either side of it.
           Row{0.00125f, "0.00125"},
           Row{0.001f, "0.001"},
           Row{0.000999f, "0.000999"},
           Row{0.5f, "0.5"},
           Row{-92.75f, "-92.75"},
           Row{8388607.5f, "8388607.5"},
           Row{0.1234567f, "0.1234567"},
           Row{1.00000012f, "1.0000001"},
           // Either side of the quick path for whole numbers below 2^24.
           Row{-16777215.0f, "-16777215.0"},
           Row{16777216.0f, "16777216.0"},
           Row{16777218.0f, "16777218.0"},
           Row{inf, "inf"},
           Row{-inf, "-inf"},
           Row{std::numeric_limits<float>::quiet_NaN(), "nan"},
       }) {
    EXPECT_EQ(text::floatText(row.value), row.text) << row.text;
  }
}

// Each coordinate by floatText's rule, the longest texts included, so that the three always
// fit; any type with float members x, y and z is written the same way.
TEST(FloatText, VectorsAreWrittenInBracesWithEachCoordinateAsAFloat) {
  struct Point {
    float x;
    float y;
    float z;
  };
  const float least = std::numeric_limits<float>::min();
  const float most = std::numeric_limits<float>::max();
  struct Row {
    Point point;
    const char* text;
  };
  for (const Row& row : {
           Row{{0.0f, -5120.0f, 92.75f}, "{0.0, -5120.0, 92.75}"},
           Row{{-least, -most, -1.2345678e15f},
               "{-1.1754944e-38, -3.4028235e+38, -1234567800000000.0}"},
           Row{{std::numeric_limits<float>::quiet_NaN(), -std::numeric_limits<float>::infinity(),
                0.1234567f},
               "{nan, -inf, 0.1234567}"},
       }) {
    EXPECT_EQ(text::vectorText(row.point), row.text) << row.text;
    EXPECT_EQ(text::vectorText(row.point.x, row.point.y, row.point.z), row.text) << row.text;
  }
}

std::string quick(float value) {
  char text[text::kFloatTextSize];
  const char* const end = text::detail::fewDecimalsFloatTextTo(text, value);
  return end == nullptr ? "(none)" : std::string(text, static_cast<std::size_t>(end - text));
}

std::string general(float value) {
  char text[text::kFloatTextSize];
  const char* const end = text::detail::shortestFloatTextTo(text, value);
  return std::string(text, static_cast<std::size_t>(end - text));
}

// The quick path for values with few decimals must write exactly what the general rule writes,
// wherever it answers. Every float in its range was checked once; this walks a spread of them
// (every 997th bit pattern, both signs) and the shapes near its edges.
TEST(FloatText, QuickPathForFewDecimalsAgreesWithTheGeneralRule) {
  const auto bitsOf = [](float value) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
  };
  std::uint64_t answered = 0;
  for (std::uint32_t bits = bitsOf(0.0009f); bits <= bitsOf(16777216.0f); bits += 997) {
    float value = 0;
    std::memcpy(&value, &bits, sizeof value);
    for (const float signed_value : {value, -value}) {
      const std::string fast = quick(signed_value);
      if (fast == "(none)") continue;
      ++answered;
      ASSERT_EQ(fast, general(signed_value)) << "bits " << bits;
    }
  }
  EXPECT_GT(answered, 100000u);
  // Typical coordinates take it; powers of two and values past its range do not.
  EXPECT_EQ(quick(321.3875f), "321.3875");
  EXPECT_EQ(quick(-10.5f), "-10.5");
  EXPECT_EQ(quick(0.1f), "0.1");
  for (const float value : {0.5f, 0.25f, 0.0009f, 16777216.0f}) {
    EXPECT_EQ(quick(value), "(none)") << value;
  }
}

}  // namespace
