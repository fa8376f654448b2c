#pragma once

// Whether this build runs under AddressSanitizer or UndefinedBehaviorSanitizer (the asan
// preset), and the exit status their reports end the process with there (SanitizerStatus.cpp):
// one of its own, so a memory fault or undefined behaviour is never taken for a failed scenario
// step (1) or a bad start (2).

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_UNDEFINED__)
#define GRAVELIGHT_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(undefined_behavior_sanitizer)
#define GRAVELIGHT_SANITIZED 1
#endif
#endif

namespace gravelight {

#ifdef GRAVELIGHT_SANITIZED
inline constexpr bool kSanitizedBuild = true;
#else
inline constexpr bool kSanitizedBuild = false;
#endif

inline constexpr int kSanitizerReportStatus = 3;

}  // namespace gravelight
