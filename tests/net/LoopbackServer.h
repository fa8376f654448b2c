#pragma once

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace engine::testing {

// A small HTTP server on 127.0.0.1 for the tests' web requests: each path answers with the
// status, body and headers given, or stalls (the connection stays open, silent, until the server
// goes). Anything else is a 404. One request per connection.
class LoopbackServer {
public:
    struct Reply {
        int status = 200;
        std::string body;
        bool stall = false;
        std::string location;  // sent as the Location header when set
    };

    LoopbackServer();
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    void route(const std::string& path, Reply reply);
    // The address of `path` on this server.
    std::string url(std::string_view path) const;
    int requestsServed() const { return served_; }

private:
    void serve();
    void answer(int connection);
    Reply replyFor(const std::string& path);

    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    std::atomic<int> served_{0};
    std::mutex routesMutex_;
    std::map<std::string, Reply> routes_;
    std::vector<int> stalled_;
    std::thread thread_;
};

}  // namespace engine::testing
