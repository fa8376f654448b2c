/*
 * Runs downloads from start to report. start() checks the address and either begins a transfer,
 * listed in active_, or fails the request at once; finish() moves a request to finished_, and
 * input() advances the transfers and then reports what has finished. Both lists hold plain
 * pointers, so a request must leave them through cancel() before it dies; kept_ owns those started
 * by fetch().
 */
#include "platform/net/WebRequests.h"

#include <algorithm>
#include <cctype>

#include "platform/core/FileRead.h"

namespace engine {
namespace {

std::string schemeOf(const std::string& url) {
    const std::size_t colon = url.find(':');
    // No colon gives an empty scheme, which start() refuses. Lower-casing lets "HTTP:" pass as
    // http.
    if (colon == std::string::npos) return {};
    std::string scheme = url.substr(0, colon);
    std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return scheme;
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
    openTransfers();
}

WebRequests::~WebRequests() {
    closeTransfers();
    // Requests can outlive this system through references held elsewhere. With owner_ cleared
    // their destructors no longer call cancel() here, and this has to happen before kept_ lets go
    // of its own.
    for (WebRequest* request : active_)
        request->owner_ = nullptr;
    for (WebRequest* request : finished_)
        request->owner_ = nullptr;
    kept_.clear();
}

WebRequests& WebRequests::current() {
    return Engine::current().ensureSystem<WebRequests>();
}

void WebRequests::start(WebRequest& request) {
    // Set before the early failures below, so that a refused request dropped before its report is
    // still taken off finished_.
    request.owner_ = this;
    const std::string scheme = schemeOf(request.url_);
    if (!isFetchableScheme(scheme)) {
        finish(request, "cannot fetch " + request.url_ + ": only http, https and file addresses");
        return;
    }
    const std::string url = resolved(request.url_);
    // A pipe named by a file address would hold the frame until a writer came.
    std::string reason;
    // Only a file that is not a regular one is refused here; other faults, such as a missing file,
    // are left to the transfer to report.
    if (scheme == "file" && url.starts_with("file://") &&
        checkRegularFile(url.substr(7), reason) == FileFault::NotRegular) {
        finish(request, "cannot fetch " + request.url_ + ": " + reason);
        return;
    }
    if (startTransfer(request, scheme, url)) active_.push_back(&request);
}

void WebRequests::cancel(WebRequest& request) {
    // The transfer is stopped before the pointers are dropped, while the request it writes to
    // still exists.
    if (request.handle_) {
        cancelTransfer(request);
        request.handle_ = nullptr;
    }
    std::erase(active_, &request);
    std::erase(finished_, &request);
    request.owner_ = nullptr;
}

void WebRequests::keepUntilDone(std::shared_ptr<WebRequest> request) {
    if (!request->done()) kept_.push_back(std::move(request));
}

// An empty error means success. A failure drops the partial body, and done() stays false until
// reportFinished, so no handler runs from inside a transfer or start().
void WebRequests::finish(WebRequest& request, const std::string& error) {
    request.error_ = error;
    if (!error.empty()) request.body_.clear();
    std::erase(active_, &request);
    finished_.push_back(&request);
}

void WebRequests::input() {
    // Transfers move first, so one that ends now reports in this same frame. Requests refused at
    // the start report even when nothing is active.
    if (!active_.empty()) moveTransfers();
    reportFinished();
}

void WebRequests::reportFinished() {
    // A handler may drop other requests, or start new ones, which report from the next frame.
    const std::vector<WebRequest*> reporting = finished_;
    for (WebRequest* request : reporting) {
        // The copied pointer may be dead: if the first handler drops the last reference to the
        // second request, its destructor removes it from finished_, and it is skipped here without
        // being touched.
        if (std::find(finished_.begin(), finished_.end(), request) == finished_.end()) continue;
        // Taken off the list and marked done before the handler runs, so the handler sees
        // succeeded() and done() in their final state.
        std::erase(finished_, request);
        request->done_ = true;
        if (request->onDone_) request->onDone_(*request);
    }
    // Released after the loop, so a kept request outlives its own handler.
    std::erase_if(kept_,
                  [](const std::shared_ptr<WebRequest>& request) { return request->done(); });
}

}  // namespace engine
