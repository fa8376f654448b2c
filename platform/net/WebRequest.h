#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>

namespace engine {

class WebRequests;

// One download of a text or a picture by address: http, https or file. It starts when made and
// reports on the main loop at a frame boundary (see WebRequests): done() turns true and the
// completion handler, if any, runs. A response over the size limit, an HTTP error status, a
// redirect to another scheme, an address of another scheme and a transfer past the timeout all
// end it as a failure with the reason in error(). Dropping the last reference to a request in
// flight cancels it.
class WebRequest {
public:
    static constexpr std::size_t kTextLimit = 1u << 20;   // 1 MiB
    static constexpr std::size_t kImageLimit = 4u << 20;  // 4 MiB

    using Done = std::function<void(const WebRequest& request)>;

    // Starts a download of `url`, keeping at most `maxBytes` of body.
    static std::shared_ptr<WebRequest> get(const std::string& url,
                                           std::size_t maxBytes = kTextLimit);
    // The same, held by the web requests until it has reported to `done`.
    static void fetch(const std::string& url, std::size_t maxBytes, Done done);

    ~WebRequest();
    WebRequest(const WebRequest&) = delete;
    WebRequest& operator=(const WebRequest&) = delete;

    const std::string& url() const { return url_; }
    bool done() const { return done_; }
    bool succeeded() const { return done_ && error_.empty(); }
    // The body, complete once the request succeeded.
    const std::string& text() const { return body_; }
    // Why it failed, naming the address; empty while in flight and on success.
    const std::string& error() const { return error_; }
    long status() const { return status_; }

private:
    friend class WebRequests;
    WebRequest(std::string url, std::size_t maxBytes) : url_(std::move(url)), maxBytes_(maxBytes) {}

    std::string url_;
    std::size_t maxBytes_;
    std::string body_;
    std::string error_;
    long status_ = 0;
    bool done_ = false;
    bool overLimit_ = false;
    void* handle_ = nullptr;                 // the transfer, while in flight
    std::array<char, 256> transferError_{};  // the transfer's own words for what went wrong
    Done onDone_;
    WebRequests* owner_ = nullptr;
};

}  // namespace engine
