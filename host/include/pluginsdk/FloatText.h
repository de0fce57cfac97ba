#pragma once

// The float layout lives in text/ (text/FloatText.h); these are the names the benchmarks still
// use for it.
#include "text/FloatText.h"

namespace pluginsdk {

using text::floatText;
using text::floatTextTo;
using text::kFloatTextSize;

namespace detail {
using text::detail::fewDecimalsFloatTextTo;
using text::detail::shortestFloatTextTo;
}  // namespace detail

}  // namespace pluginsdk
