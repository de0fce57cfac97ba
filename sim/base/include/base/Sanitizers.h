#pragma once

// SCOREWARP_SANITIZED is defined in a build with AddressSanitizer, whose own handlers report a
// crash better than the host's: there the host's crash handlers and signal stacks stay out.
#if defined(__SANITIZE_ADDRESS__)
#define SCOREWARP_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SCOREWARP_SANITIZED 1
#endif
#endif
