// The web build's transfers: a file address is read in the first input phase that sees it, as
// curl does on the desktop, so a run that reads only files hears back in the same frames on
// both; http and https go through the browser's fetch, whose answer arrives between frames and
// is reported at the next frame boundary.
#include <emscripten/fetch.h>

#include <cstring>

#include "platform/net/WebRequests.h"

namespace engine {

void WebRequests::openTransfers() {}

void WebRequests::closeTransfers() {
    for (WebRequest* request : active_) {
        if (request->handle_ && !isFileTransfer(*request)) cancelTransfer(*request);
        request->handle_ = nullptr;
    }
}

bool WebRequests::startTransfer(WebRequest& request, const std::string& scheme,
                                const std::string& url) {
    if (startFileTransfer(request, scheme, url)) return true;
    emscripten_fetch_attr_t attributes;
    emscripten_fetch_attr_init(&attributes);
    std::strcpy(attributes.requestMethod, "GET");
    attributes.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
    attributes.timeoutMSecs = static_cast<unsigned long>(timeoutSeconds_ * 1000.0);
    attributes.userData = &request;
    const auto done = [](emscripten_fetch_t* fetch) {
        auto* request = static_cast<WebRequest*>(fetch->userData);
        if (!request || !request->owner_) return;  // cancelled
        request->status_ = fetch->status;
        std::string error;
        if (fetch->numBytes > request->maxBytes_) {
            error = request->url_ + ": the response is over " + std::to_string(request->maxBytes_) +
                    " bytes";
        } else if (fetch->status == 0) {
            error = request->url_ + ": the fetch failed (" + fetch->statusText + ")";
        } else if (fetch->status >= 400) {
            error = request->url_ + ": HTTP status " + std::to_string(fetch->status);
        } else {
            request->body_.assign(fetch->data, static_cast<std::size_t>(fetch->numBytes));
        }
        request->handle_ = nullptr;
        emscripten_fetch_close(fetch);
        request->owner_->finish(*request, error);
    };
    attributes.onsuccess = done;
    attributes.onerror = done;
    request.handle_ = emscripten_fetch(&attributes, url.c_str());
    return true;
}

void WebRequests::cancelTransfer(WebRequest& request) {
    if (isFileTransfer(request)) return;
    auto* fetch = static_cast<emscripten_fetch_t*>(request.handle_);
    fetch->userData = nullptr;
    emscripten_fetch_close(fetch);
}

void WebRequests::waitForActivity(int /*milliseconds*/) {}

void WebRequests::moveTransfers() {
    readFileTransfers();
}

}  // namespace engine
