// The desktop's web transfers, on libcurl's multi interface: they move on without threads of
// the game's own, each frame's input phase driving them. File addresses are the game's own
// reading (FileTransfers.cpp).
//
// libcurl is loaded when the first web address is fetched, not linked: with the libraries it
// brings, all bound at load, it took about 10 ms of every start, most of a headless one, and a
// run that reads only files (the shipped promotion, every test) never needs it.
#include <curl/curl.h>
#include <dlfcn.h>

#include "platform/net/WebRequests.h"

namespace engine {
namespace {

constexpr long kMaxRedirects = 5;

// The libcurl functions the transfers call.
struct Curl {
    decltype(&curl_global_init) global_init = nullptr;
    decltype(&curl_easy_init) easy_init = nullptr;
    decltype(&curl_easy_setopt) easy_setopt = nullptr;
    decltype(&curl_easy_getinfo) easy_getinfo = nullptr;
    decltype(&curl_easy_cleanup) easy_cleanup = nullptr;
    decltype(&curl_easy_strerror) easy_strerror = nullptr;
    decltype(&curl_multi_init) multi_init = nullptr;
    decltype(&curl_multi_add_handle) multi_add_handle = nullptr;
    decltype(&curl_multi_remove_handle) multi_remove_handle = nullptr;
    decltype(&curl_multi_perform) multi_perform = nullptr;
    decltype(&curl_multi_poll) multi_poll = nullptr;
    decltype(&curl_multi_info_read) multi_info_read = nullptr;
    decltype(&curl_multi_cleanup) multi_cleanup = nullptr;
};

template <class Function>
bool take(void* library, const char* name, Function& out, std::string& error) {
    out = reinterpret_cast<Function>(dlsym(library, name));
    if (!out) error = std::string("libcurl has no ") + name;
    return out != nullptr;
}

Curl loadCurl(std::string& error) {
    Curl curl;
    void* library = dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        error = std::string("cannot load libcurl: ") + dlerror();
        return {};
    }
    const bool complete =
        take(library, "curl_global_init", curl.global_init, error) &&
        take(library, "curl_easy_init", curl.easy_init, error) &&
        take(library, "curl_easy_setopt", curl.easy_setopt, error) &&
        take(library, "curl_easy_getinfo", curl.easy_getinfo, error) &&
        take(library, "curl_easy_cleanup", curl.easy_cleanup, error) &&
        take(library, "curl_easy_strerror", curl.easy_strerror, error) &&
        take(library, "curl_multi_init", curl.multi_init, error) &&
        take(library, "curl_multi_add_handle", curl.multi_add_handle, error) &&
        take(library, "curl_multi_remove_handle", curl.multi_remove_handle, error) &&
        take(library, "curl_multi_perform", curl.multi_perform, error) &&
        take(library, "curl_multi_poll", curl.multi_poll, error) &&
        take(library, "curl_multi_info_read", curl.multi_info_read, error) &&
        take(library, "curl_multi_cleanup", curl.multi_cleanup, error);
    if (!complete || curl.global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
        if (complete) error = "libcurl would not start";
        return {};
    }
    return curl;
}

// libcurl, loaded on first use and kept for the process (curl's global set-up is once a
// process); null, with `error` saying why, when it cannot be loaded.
const Curl* libcurl(std::string& error) {
    static std::string failure;
    static const Curl loaded = loadCurl(failure);
    if (loaded.multi_init) return &loaded;
    error = failure;
    return nullptr;
}

// The loaded library, where a transfer in flight proves it was.
const Curl& curl() {
    std::string unused;
    return *libcurl(unused);
}

CURLM* multiOf(void* multi) {
    return static_cast<CURLM*>(multi);
}

// The reason of a failed transfer: libcurl's name for the error, and its details when it has any
// ("Timeout was reached (Operation timed out after 300 milliseconds with 0 bytes received)").
std::string transferFailure(CURLcode result, const char* details) {
    std::string reason = curl().easy_strerror(result);
    if (details[0] != '\0') reason += std::string(" (") + details + ")";
    return reason;
}

}  // namespace

void WebRequests::openTransfers() {}

void WebRequests::closeTransfers() {
    for (WebRequest* request : active_) {
        if (request->handle_ && !isFileTransfer(*request)) cancelTransfer(*request);
        request->handle_ = nullptr;
    }
    if (multi_) curl().multi_cleanup(multiOf(multi_));
}

bool WebRequests::startTransfer(WebRequest& request, const std::string& scheme,
                                const std::string& url) {
    if (startFileTransfer(request, scheme, url)) return true;
    std::string error;
    if (!libcurl(error)) {
        finish(request, "cannot fetch " + request.url_ + ": " + error);
        return false;
    }
    if (!multi_) multi_ = curl().multi_init();
    CURL* easy = curl().easy_init();
    request.handle_ = easy;
    curl().easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl().easy_setopt(easy, CURLOPT_PRIVATE, &request);
    static_assert(sizeof request.transferError_ >= CURL_ERROR_SIZE);
    request.transferError_[0] = '\0';
    curl().easy_setopt(easy, CURLOPT_ERRORBUFFER, request.transferError_.data());
    curl().easy_setopt(
        easy, CURLOPT_WRITEFUNCTION,
        +[](char* data, std::size_t size, std::size_t count, void* target) {
            auto* owner = static_cast<WebRequest*>(target);
            const std::size_t bytes = size * count;
            if (owner->body_.size() + bytes > owner->maxBytes_) {
                owner->overLimit_ = true;
                return std::size_t{0};  // ends the transfer with a write error
            }
            owner->body_.append(data, bytes);
            return bytes;
        });
    curl().easy_setopt(easy, CURLOPT_WRITEDATA, &request);
    // The scheme asked for is the only one, also for redirects: an https address never lands on
    // plain http, nor a web address on a local file.
    curl().easy_setopt(easy, CURLOPT_PROTOCOLS_STR, scheme.c_str());
    curl().easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, scheme.c_str());
    curl().easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl().easy_setopt(easy, CURLOPT_MAXREDIRS, kMaxRedirects);
    curl().easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(timeoutSeconds_ * 1000.0));
    curl().easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl().easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(request.maxBytes_));
    curl().multi_add_handle(multiOf(multi_), easy);
    return true;
}

void WebRequests::cancelTransfer(WebRequest& request) {
    if (isFileTransfer(request)) return;
    curl().multi_remove_handle(multiOf(multi_), request.handle_);
    curl().easy_cleanup(request.handle_);
}

void WebRequests::waitForActivity(int milliseconds) {
    if (active_.empty() || !multi_) return;
    curl().multi_poll(multiOf(multi_), nullptr, 0, milliseconds, nullptr);
}

void WebRequests::moveTransfers() {
    readFileTransfers();
    if (!multi_) return;
    int running = 0;
    curl().multi_perform(multiOf(multi_), &running);
    int left = 0;
    while (CURLMsg* message = curl().multi_info_read(multiOf(multi_), &left)) {
        if (message->msg != CURLMSG_DONE) continue;
        CURL* easy = message->easy_handle;
        WebRequest* request = nullptr;
        curl().easy_getinfo(easy, CURLINFO_PRIVATE, reinterpret_cast<char**>(&request));
        curl().easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &request->status_);
        std::string error;
        if (request->overLimit_ || message->data.result == CURLE_FILESIZE_EXCEEDED) {
            error = request->url_ + ": the response is over " + std::to_string(request->maxBytes_) +
                    " bytes";
        } else if (message->data.result == CURLE_UNSUPPORTED_PROTOCOL && request->status_ >= 300 &&
                   request->status_ < 400) {
            // The address's own scheme was checked before it started: this is a redirect. The
            // same error with no redirect status is a server that does not speak HTTP at all.
            error = request->url_ + ": refused a redirect to another scheme";
        } else if (message->data.result != CURLE_OK) {
            error = request->url_ + ": " +
                    transferFailure(message->data.result, request->transferError_.data());
        } else if (request->status_ >= 400) {
            error = request->url_ + ": HTTP status " + std::to_string(request->status_);
        }
        curl().multi_remove_handle(multiOf(multi_), easy);
        curl().easy_cleanup(easy);
        request->handle_ = nullptr;
        finish(*request, error);
    }
}

}  // namespace engine
