#pragma once

#include <memory>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/net/WebRequest.h"

namespace engine {

// The web requests of the running engine, on libcurl's multi interface: transfers move on
// without threads of the game's own, and finished ones are reported by the frame hook, at the
// start of the frame after they finished at the earliest. A file address is read in the frame
// hook that first sees it, so a run that only reads files hears back in the same frames every
// time.
class WebRequests : public System {
public:
    static constexpr double kDefaultTimeoutSeconds = 10.0;

    WebRequests();
    ~WebRequests() override;
    WebRequests(const WebRequests&) = delete;
    WebRequests& operator=(const WebRequests&) = delete;

    static WebRequests& current();

    static constexpr SystemOrder order = SystemOrder::Net;

    // The input phase, at the frame boundary: moves the transfers on and reports those that
    // finished.
    void input() override;

    // How long a transfer may take in all, connecting included. Tests shorten it to see a stalled
    // server end in a failure without waiting ten seconds.
    void setTimeoutSeconds(double seconds) { timeoutSeconds_ = seconds; }
    double timeoutSeconds() const { return timeoutSeconds_; }
    // Waits at most `milliseconds` for network activity: for tests and benchmarks that run frames
    // until a loopback server has answered, so they do not spin.
    void waitForActivity(int milliseconds);
    std::size_t inFlight() const { return active_.size(); }

    void start(WebRequest& request);
    void cancel(WebRequest& request);
    void keepUntilDone(std::shared_ptr<WebRequest> request);

private:
    void finish(WebRequest& request, const std::string& error);
    void reportFinished();

    // The transfers themselves, on libcurl on the desktop (WebTransfers.cpp) and on the
    // browser's fetch in the web build (web/WebTransfers.cpp): `url` is checked and resolved,
    // of `scheme`; each transfer ends in finish().
    void openTransfers();
    void closeTransfers();
    // False when the request could not start and is finished already.
    bool startTransfer(WebRequest& request, const std::string& scheme, const std::string& url);
    void cancelTransfer(WebRequest& request);
    void moveTransfers();
    // File addresses, which the game reads itself on every build (FileTransfers.cpp), in the
    // first input phase that sees them: a run that reads only files hears back in the same
    // frames everywhere, and needs no network library.
    bool startFileTransfer(WebRequest& request, const std::string& scheme, const std::string& url);
    static bool isFileTransfer(const WebRequest& request);
    void readFileTransfers();

    void* multi_ = nullptr;
    double timeoutSeconds_ = kDefaultTimeoutSeconds;
    std::vector<WebRequest*> active_;
    std::vector<WebRequest*> finished_;
    std::vector<std::shared_ptr<WebRequest>> kept_;
};

}  // namespace engine
