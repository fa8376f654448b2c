// In sanitized builds a sanitizer's report ends the process with a status of its own, so a
// memory fault or undefined behaviour is never taken for a failed scenario step (status 1) or a
// bad start (status 2). Plain builds compile nothing here.

#include "app/Launch.h"

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_UNDEFINED__)
#define GRAVELIGHT_SANITIZED
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(undefined_behavior_sanitizer)
#define GRAVELIGHT_SANITIZED
#endif
#endif

#ifdef GRAVELIGHT_SANITIZED
namespace {

static_assert(gravelight::kSanitizerReportStatus > 2 && gravelight::kSanitizerReportStatus <= 9,
              "one digit, apart from the runner's own statuses");
// The sanitizers read this before any constructor runs, so it is a constant, not a string built
// at start-up.
constexpr char kOptions[] = {
    'e', 'x', 'i', 't', 'c',
    'o', 'd', 'e', '=', static_cast<char>('0' + gravelight::kSanitizerReportStatus),
    '\0'};

}  // namespace

extern "C" const char* __asan_default_options() {
    return kOptions;
}
extern "C" const char* __ubsan_default_options() {
    return kOptions;
}
#endif
