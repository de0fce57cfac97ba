#pragma once

#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

namespace pluginsdk {

// Room for any float's text as floatTextTo writes it ("-1.17549435e-38" and the like).
inline constexpr std::size_t kFloatTextSize = 32;

// Writes the text of `value` into `out` (at least kFloatTextSize chars) and returns the end of
// what it wrote: the shortest digits that read back as the same float, in fixed notation for
// decimal exponents -4 to 15 (a whole number keeps ".0": 3.0, -0.0, 123456790.0), in exponent
// notation otherwise (1.5e-05, 1e+16); "inf", "-inf", "nan". The same with every compiler and
// fmt release; allocates nothing.
inline char* floatTextTo(char* out, float value) {
  const auto put = [&out](std::string_view text) {
    std::memcpy(out, text.data(), text.size());
    out += text.size();
  };
  if (std::isnan(value)) {
    put(std::signbit(value) ? "-nan" : "nan");
    return out;
  }
  if (std::isinf(value)) {
    put(value < 0 ? "-inf" : "inf");
    return out;
  }
  // A whole number below 2^24: every such number is a float, so its shortest digits are its
  // own (common for coordinates, and much quicker than the general case below).
  if (std::abs(value) < 16777216.0f && value == static_cast<float>(static_cast<int>(value))) {
    if (std::signbit(value)) *out++ = '-';
    out = std::to_chars(out, out + 8, std::abs(static_cast<int>(value))).ptr;
    put(".0");
    return out;
  }

  // Shortest round-trip digits in exponent form: [-]d[.ddd]e(+|-)XX.
  char buffer[kFloatTextSize];
  const auto written =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
  const std::string_view scientific(buffer, static_cast<std::size_t>(written.ptr - buffer));
  const std::size_t e = scientific.find('e');
  int exponent = 0;
  std::string_view exponentText = scientific.substr(e + 1);
  if (exponentText.front() == '+') exponentText.remove_prefix(1);
  std::from_chars(exponentText.data(), exponentText.data() + exponentText.size(), exponent);

  char digitBuffer[kFloatTextSize] = {};
  std::size_t count = 0;
  for (const char c : scientific.substr(0, e)) {
    if (c == '-') {
      *out++ = c;
    } else if (c != '.') {
      digitBuffer[count++] = c;
    }
  }
  const std::string_view digits(digitBuffer, count);

  if (exponent < -4 || exponent > 15) {
    *out++ = digits.front();
    if (digits.size() > 1) {
      *out++ = '.';
      put(digits.substr(1));
    }
    const int magnitude = std::abs(exponent);
    put(exponent < 0 ? "e-" : "e+");
    if (magnitude < 10) *out++ = '0';
    out = std::to_chars(out, out + 4, magnitude).ptr;
  } else if (exponent < 0) {
    put("0.");
    for (int i = -exponent - 1; i > 0; --i) *out++ = '0';
    put(digits);
  } else {
    const std::size_t whole = static_cast<std::size_t>(exponent) + 1;
    if (digits.size() <= whole) {
      put(digits);
      for (std::size_t i = digits.size(); i < whole; ++i) *out++ = '0';
      put(".0");
    } else {
      put(digits.substr(0, whole));
      *out++ = '.';
      put(digits.substr(whole));
    }
  }
  return out;
}

// floatTextTo's text as a string.
inline std::string floatText(float value) {
  char buffer[kFloatTextSize];
  return std::string(buffer, floatTextTo(buffer, value));
}

}  // namespace pluginsdk
