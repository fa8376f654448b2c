#include "app/SanitizerStatus.h"

#ifdef GRAVELIGHT_SANITIZED
namespace {

static_assert(gravelight::kSanitizerReportStatus > 2 && gravelight::kSanitizerReportStatus <= 9,
              "one digit, apart from the runner's own statuses");
// The sanitizers read their options before any constructor runs, so they are a constant, not a
// string built at start-up.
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
