#pragma once

// How the plug-in and its hosts write a float: one layout, the same with every compiler and
// fmt release, for the coordinates line the plug-in logs and for the values a trace shows.

#include <charconv>
#include <cmath>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace text {

// Room for any float's text as floatTextTo writes it ("-1.17549435e-38" and the like).
inline constexpr std::size_t kFloatTextSize = 32;

namespace detail {

// 2^24: every whole number below it is a float, and every float at or above it is whole.
inline constexpr float kWholeFloatLimit = 16777216.0f;

// Copies `text` to `out` and returns the end of the copy.
inline char* copyText(char* out, std::string_view text) {
  std::memcpy(out, text.data(), text.size());
  return out + text.size();
}

// The general rule, for any finite value that is not a whole number below 2^24: the shortest
// round-trip digits from std::to_chars, laid out in fixed or exponent notation.
inline char* shortestFloatTextTo(char* out, float value) {
  const auto put = [&out](std::string_view text) { out = copyText(out, text); };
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

// The same text, found without to_chars, for a value of magnitude 0.001 to 2^24 that is no
// power of two and reads back from at most 8 decimals (the common shape of a coordinate:
// 321.3875, -10.5, 0.1). Returns null for any other value.
//
// Why it agrees with the general rule: with k <= 8 decimals, value * 10^k is exact in a double
// (24 + 24 bits), and so are the nearest whole number m to it, their distance, and half a unit
// in the last place of `value` times 10^k. The number m / 10^k reads back as `value` exactly
// when that distance is below the half unit, or equal to it with `value`'s last bit even (ties
// go to even). The fewest decimals that read back are the fewest digits, and the nearest such
// number is the one the general rule picks. Powers of two, whose unit below is half the one
// above, and ties between two nearest numbers are left to the general rule.
inline char* fewDecimalsFloatTextTo(char* out, float value) {
  const float magnitude = std::abs(value);
  if (!(magnitude >= 0.001f && magnitude < kWholeFloatLimit)) return nullptr;
  std::uint32_t bits = 0;
  std::memcpy(&bits, &magnitude, sizeof bits);
  if ((bits & 0x7fffffu) == 0) return nullptr;
  // Half a unit in the last place, 2^(exponent - 24), as a double built from the float's own
  // exponent field (biased by 127 in a float, 1023 in a double).
  const std::uint64_t halfBits = static_cast<std::uint64_t>((bits >> 23) - 127 - 24 + 1023) << 52;
  double half = 0;
  std::memcpy(&half, &halfBits, sizeof half);
  const double exact = magnitude;
  double scaled = exact;
  std::int64_t power = 1;
  for (int decimals = 1; decimals <= 8; ++decimals) {
    power *= 10;
    scaled *= 10.0;
    half *= 10.0;
    // Signed: the conversions to and from a double are then single instructions.
    auto m = static_cast<std::int64_t>(scaled);
    double distance = scaled - static_cast<double>(m);
    if (distance > 0.5) {
      ++m;
      distance = 1.0 - distance;
    } else if (distance == 0.5) {
      return nullptr;
    }
    if (distance > half || (distance == half && (bits & 1u) != 0)) continue;

    // m / 10^k, written as the whole part of `value` (m is never rounded up to the next
    // whole number: that m would end in a zero, and k - 1 decimals would have read back), a
    // point, and m's last k digits.
    if (std::signbit(value)) *out++ = '-';
    const auto whole = static_cast<std::uint32_t>(magnitude);
    out = std::to_chars(out, out + 8, whole).ptr;
    *out++ = '.';
    // The fraction's k digits, zeros in front, two at a time from the right.
    auto fraction = static_cast<std::uint32_t>(m - static_cast<std::int64_t>(whole) * power);
    int i = decimals;
    for (; i >= 2; i -= 2) {
      const std::uint32_t pair = fraction % 100;
      fraction /= 100;
      out[i - 1] = static_cast<char>('0' + pair % 10);
      out[i - 2] = static_cast<char>('0' + pair / 10);
    }
    if (i == 1) out[0] = static_cast<char>('0' + fraction);
    return out + decimals;
  }
  return nullptr;
}

}  // namespace detail

// Writes the text of `value` into `out` (at least kFloatTextSize chars) and returns the end of
// what it wrote: the shortest digits that read back as the same float, in fixed notation for
// decimal exponents -4 to 15 (a whole number keeps ".0": 3.0, -0.0, 123456790.0), in exponent
// notation otherwise (1.5e-05, 1e+16); "inf", "-inf", "nan". The same with every compiler and
// fmt release; allocates nothing.
inline char* floatTextTo(char* out, float value) {
  if (std::isnan(value)) return detail::copyText(out, std::signbit(value) ? "-nan" : "nan");
  if (std::isinf(value)) return detail::copyText(out, value < 0 ? "-inf" : "inf");
  // A whole number below 2^24: every such number is a float, so its shortest digits are its
  // own (common for coordinates, and much quicker than the general case below).
  if (std::abs(value) < detail::kWholeFloatLimit &&
      value == static_cast<float>(static_cast<int>(value))) {
    if (std::signbit(value)) *out++ = '-';
    out = std::to_chars(out, out + 8, std::abs(static_cast<int>(value))).ptr;
    *out++ = '.';
    *out++ = '0';
    return out;
  }
  if (char* end = detail::fewDecimalsFloatTextTo(out, value)) return end;
  return detail::shortestFloatTextTo(out, value);
}

// floatTextTo's text as a string.
inline std::string floatText(float value) {
  char buffer[kFloatTextSize];
  return std::string(buffer, floatTextTo(buffer, value));
}

// `{x, y, z}` with each coordinate as floatTextTo writes it.
std::string vectorText(float x, float y, float z);

// The same for any point with float coordinates x, y and z, such as the SDK's Vector.
template <class Point>
requires requires(const Point& point) {
  { point.x } -> std::convertible_to<float>;
  { point.y } -> std::convertible_to<float>;
  { point.z } -> std::convertible_to<float>;
}
std::string vectorText(const Point& point) { return vectorText(point.x, point.y, point.z); }

}  // namespace text
