/*
 * Creates requests, hands them to WebRequests and withdraws them when they are destroyed.
 */
#include "platform/net/WebRequest.h"

#include "platform/net/WebRequests.h"

namespace engine {

std::shared_ptr<WebRequest> WebRequest::get(const std::string& url, std::size_t maxBytes) {
    std::shared_ptr<WebRequest> request(new WebRequest(url, maxBytes));
    WebRequests::current().start(*request);
    return request;
}

void WebRequest::fetch(const std::string& url, std::size_t maxBytes, Done done) {
    std::shared_ptr<WebRequest> request = get(url, maxBytes);
    // Setting the handler after the start is early enough: even a refused request is just queued,
    // and handlers run later, from WebRequests::reportFinished.
    request->onDone_ = std::move(done);
    WebRequests::current().keepUntilDone(std::move(request));
}

WebRequest::~WebRequest() {
    if (owner_) owner_->cancel(*this);
}

}  // namespace engine
