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
// status, body and headers given, or misbehaves: it stalls (the connection stays open, silent,
// until the server goes), sends bytes of its own instead of an HTTP answer, closes or resets the
// connection part-way through the body, or lets the body trickle out a byte at a time. Anything
// else is a 404. One request per connection, answered one after the other.
class LoopbackServer {
public:
    struct Reply {
        int status = 200;
        std::string body;
        bool stall = false;
        std::string location;  // sent as the Location header when set
    };

    // How an answer goes wrong on the way; none by default.
    struct Fault {
        // Sent as they are in place of the answer when set: garbage, or a head of its own.
        std::string raw;
        // The connection ends after this much of the body, closed, or reset when `reset` is set.
        std::size_t cutAfter = std::string::npos;
        bool reset = false;
        // The body goes out a byte at a time, this many milliseconds apart.
        int dripMilliseconds = 0;

        static Fault bytes(std::string raw);
        static Fault closedAfter(std::size_t bytes);
        static Fault resetAfter(std::size_t bytes);
        static Fault drip(int milliseconds);
    };

    LoopbackServer();
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    void route(const std::string& path, Reply reply);
    void route(const std::string& path, Reply reply, Fault fault);
    // The address of `path` on this server.
    std::string url(std::string_view path) const;
    int requestsServed() const { return served_; }

private:
    void serve();
    void answer(int connection);
    struct Route {
        Reply reply;
        Fault fault;
    };
    Route routeFor(const std::string& path);

    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    std::atomic<int> served_{0};
    std::mutex routesMutex_;
    std::map<std::string, Route> routes_;
    std::vector<int> stalled_;
    std::thread thread_;
};

}  // namespace engine::testing
