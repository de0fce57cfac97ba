/*
 * Builds the text in one stack buffer, each write starting where the last ended.
 */
#include "text/FloatText.h"

namespace text {

std::string vectorText(float x, float y, float z) {
  // The literal's six characters are the punctuation; its NUL is spare.
  char buffer[3 * kFloatTextSize + sizeof "{, , }"];
  char* out = buffer;
  *out++ = '{';
  out = floatTextTo(out, x);
  *out++ = ',';
  *out++ = ' ';
  out = floatTextTo(out, y);
  *out++ = ',';
  *out++ = ' ';
  out = floatTextTo(out, z);
  *out++ = '}';
  return std::string(buffer, out);
}

}  // namespace text
