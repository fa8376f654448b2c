// The desktop's transfers, on libcurl's multi interface: they move on without threads of the
// game's own, each frame's input phase driving them. curl reads a file address in the first
// call that sees it.
#include <curl/curl.h>

#include "platform/net/WebRequests.h"

namespace engine {
namespace {

constexpr long kMaxRedirects = 5;

CURLM* multiOf(void* multi) {
    return static_cast<CURLM*>(multi);
}

// The reason of a failed transfer: libcurl's name for the error, and its details when it has any
// ("Timeout was reached (Operation timed out after 300 milliseconds with 0 bytes received)").
std::string transferFailure(CURLcode result, const char* details) {
    std::string reason = curl_easy_strerror(result);
    if (details[0] != '\0') reason += std::string(" (") + details + ")";
    return reason;
}

}  // namespace

void WebRequests::openTransfers() {
    static const bool initialised = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    (void)initialised;
    multi_ = curl_multi_init();
}

void WebRequests::closeTransfers() {
    for (WebRequest* request : active_) {
        curl_multi_remove_handle(multiOf(multi_), request->handle_);
        curl_easy_cleanup(request->handle_);
        request->handle_ = nullptr;
    }
    curl_multi_cleanup(multiOf(multi_));
}

void WebRequests::startTransfer(WebRequest& request, const std::string& scheme,
                                const std::string& url) {
    CURL* easy = curl_easy_init();
    request.handle_ = easy;
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_PRIVATE, &request);
    static_assert(sizeof request.transferError_ >= CURL_ERROR_SIZE);
    request.transferError_[0] = '\0';
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, request.transferError_.data());
    curl_easy_setopt(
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
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &request);
    // The scheme asked for is the only one, also for redirects: an https address never lands on
    // plain http, nor a web address on a local file.
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, scheme.c_str());
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, scheme.c_str());
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, kMaxRedirects);
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(timeoutSeconds_ * 1000.0));
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(request.maxBytes_));
    curl_multi_add_handle(multiOf(multi_), easy);
}

void WebRequests::cancelTransfer(WebRequest& request) {
    curl_multi_remove_handle(multiOf(multi_), request.handle_);
    curl_easy_cleanup(request.handle_);
}

void WebRequests::waitForActivity(int milliseconds) {
    if (active_.empty()) return;
    curl_multi_poll(multiOf(multi_), nullptr, 0, milliseconds, nullptr);
}

void WebRequests::moveTransfers() {
    int running = 0;
    curl_multi_perform(multiOf(multi_), &running);
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(multiOf(multi_), &left)) {
        if (message->msg != CURLMSG_DONE) continue;
        CURL* easy = message->easy_handle;
        WebRequest* request = nullptr;
        curl_easy_getinfo(easy, CURLINFO_PRIVATE, reinterpret_cast<char**>(&request));
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &request->status_);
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
        curl_multi_remove_handle(multiOf(multi_), easy);
        curl_easy_cleanup(easy);
        request->handle_ = nullptr;
        finish(*request, error);
    }
}

}  // namespace engine
