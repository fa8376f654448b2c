#include "platform/net/WebRequests.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>

#include "platform/core/FileRead.h"

namespace engine {
namespace {

constexpr long kMaxRedirects = 5;

CURLM* multiOf(void* multi) {
    return static_cast<CURLM*>(multi);
}

std::string schemeOf(const std::string& url) {
    const std::size_t colon = url.find(':');
    if (colon == std::string::npos) return {};
    std::string scheme = url.substr(0, colon);
    std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return scheme;
}

// The reason of a failed transfer: libcurl's name for the error, and its details when it has any
// ("Timeout was reached (Operation timed out after 300 milliseconds with 0 bytes received)").
std::string transferFailure(CURLcode result, const char* details) {
    std::string reason = curl_easy_strerror(result);
    if (details[0] != '\0') reason += std::string(" (") + details + ")";
    return reason;
}

bool isFetchableScheme(const std::string& scheme) {
    return scheme == "http" || scheme == "https" || scheme == "file";
}

// "file:promo/list.txt", a file address with no "//", names a file of the content folder; the
// scenes' default addresses use it so they hold on any machine the game is unpacked on.
std::string resolved(const std::string& url) {
    if (schemeOf(url) != "file" || url.compare(5, 2, "//") == 0) return url;
    const Engine* engine = Engine::currentOrNull();
    const std::filesystem::path content =
        engine ? engine->contentDir() : std::filesystem::path(GRAVELIGHT_CONTENT_DIR);
    return "file://" + std::filesystem::absolute(content).string() + "/" + url.substr(5);
}

}  // namespace

WebRequests::WebRequests() {
    static const bool initialised = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    (void)initialised;
    multi_ = curl_multi_init();
}

WebRequests::~WebRequests() {
    for (WebRequest* request : active_) {
        curl_multi_remove_handle(multiOf(multi_), request->handle_);
        curl_easy_cleanup(request->handle_);
        request->handle_ = nullptr;
        request->owner_ = nullptr;
    }
    for (WebRequest* request : finished_)
        request->owner_ = nullptr;
    kept_.clear();
    curl_multi_cleanup(multiOf(multi_));
}

WebRequests& WebRequests::current() {
    return Engine::current().ensureSystem<WebRequests>();
}

void WebRequests::start(WebRequest& request) {
    request.owner_ = this;
    const std::string scheme = schemeOf(request.url_);
    if (!isFetchableScheme(scheme)) {
        finish(request, "cannot fetch " + request.url_ + ": only http, https and file addresses");
        return;
    }
    const std::string url = resolved(request.url_);
    // curl opens a local file itself, and a pipe there would hold the frame until a writer came.
    std::string reason;
    if (scheme == "file" && url.starts_with("file://") &&
        checkRegularFile(url.substr(7), reason) == FileFault::NotRegular) {
        finish(request, "cannot fetch " + request.url_ + ": " + reason);
        return;
    }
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
    active_.push_back(&request);
}

void WebRequests::cancel(WebRequest& request) {
    if (request.handle_) {
        curl_multi_remove_handle(multiOf(multi_), request.handle_);
        curl_easy_cleanup(request.handle_);
        request.handle_ = nullptr;
    }
    std::erase(active_, &request);
    std::erase(finished_, &request);
    request.owner_ = nullptr;
}

void WebRequests::keepUntilDone(std::shared_ptr<WebRequest> request) {
    if (!request->done()) kept_.push_back(std::move(request));
}

void WebRequests::finish(WebRequest& request, const std::string& error) {
    request.error_ = error;
    std::erase(active_, &request);
    finished_.push_back(&request);
}

void WebRequests::input() {
    if (!active_.empty()) {
        int running = 0;
        curl_multi_perform(multiOf(multi_), &running);
        collectFinished();
    }
    reportFinished();
}

void WebRequests::waitForActivity(int milliseconds) {
    if (active_.empty()) return;
    curl_multi_poll(multiOf(multi_), nullptr, 0, milliseconds, nullptr);
}

void WebRequests::collectFinished() {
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
        if (!error.empty()) request->body_.clear();
        curl_multi_remove_handle(multiOf(multi_), easy);
        curl_easy_cleanup(easy);
        request->handle_ = nullptr;
        finish(*request, error);
    }
}

void WebRequests::reportFinished() {
    // A handler may drop other requests, or start new ones, which report from the next frame.
    const std::vector<WebRequest*> reporting = finished_;
    for (WebRequest* request : reporting) {
        if (std::find(finished_.begin(), finished_.end(), request) == finished_.end()) continue;
        std::erase(finished_, request);
        request->done_ = true;
        if (request->onDone_) request->onDone_(*request);
    }
    std::erase_if(kept_,
                  [](const std::shared_ptr<WebRequest>& request) { return request->done(); });
}

}  // namespace engine
