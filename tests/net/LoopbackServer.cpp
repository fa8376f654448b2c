#include "LoopbackServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>

namespace engine::testing {
namespace {

// Also about the longest an idle server takes to notice that it should stop.
constexpr int kPollMilliseconds = 20;

std::string statusText(int status) {
    switch (status) {
        case 200:
            return "OK";
        case 302:
            return "Found";
        case 404:
            return "Not Found";
        case 500:
            return "Internal Server Error";
        default:
            return "Status";
    }
}

// The path of the request line "GET /path HTTP/1.1", once the headers are in.
std::string readRequestPath(int connection) {
    std::string request;
    char buffer[1024];
    // One recv may bring only part of the request, so it reads on to the blank line that ends the
    // headers. A client that leaves earlier gives an empty path.
    while (request.find("\r\n\r\n") == std::string::npos) {
        const ssize_t got = recv(connection, buffer, sizeof buffer, 0);
        if (got <= 0) return {};
        request.append(buffer, static_cast<std::size_t>(got));
    }
    // For "GET /apps HTTP/1.1" the spaces are at 3 and 9, so five characters from 4 give "/apps".
    const std::size_t start = request.find(' ');
    const std::size_t end = request.find(' ', start + 1);
    return request.substr(start + 1, end - start - 1);
}

// False once the client has gone, as one over its size limit or past its timeout does.
bool sendAll(int connection, std::string_view bytes) {
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        // send may take fewer bytes than offered, hence the loop. Without MSG_NOSIGNAL, writing to
        // a client that has gone would raise SIGPIPE and end the whole test program.
        const ssize_t wrote =
            send(connection, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (wrote <= 0) return false;
        sent += static_cast<std::size_t>(wrote);
    }
    return true;
}

// A close that sends the peer a reset instead of the orderly end of the stream.
void resetConnection(int connection) {
    // Lingering switched on with a time of zero is what turns the close into a reset.
    const linger abort{1, 0};
    setsockopt(connection, SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
    close(connection);
}

}  // namespace

LoopbackServer::LoopbackServer() {
    listener_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick a free one, and getsockname below reads back which it was.
    address.sin_port = 0;
    socklen_t length = sizeof address;
    if (listener_ < 0 || bind(listener_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        listen(listener_, 16) != 0 ||
        getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        throw std::runtime_error("the loopback server cannot listen");
    port_ = ntohs(address.sin_port);
    // Started last, when the socket listens and the port is known, as the thread uses the listener
    // at once.
    thread_ = std::thread([this] { serve(); });
}

LoopbackServer::~LoopbackServer() {
    stopping_ = true;
    // Joined before the sockets are closed, because the thread still polls the listener and may
    // add to stalled_.
    thread_.join();
    for (int connection : stalled_)
        close(connection);
    close(listener_);
}

LoopbackServer::Fault LoopbackServer::Fault::bytes(std::string raw) {
    Fault fault;
    fault.raw = std::move(raw);
    return fault;
}

LoopbackServer::Fault LoopbackServer::Fault::closedAfter(std::size_t bytes) {
    Fault fault;
    fault.cutAfter = bytes;
    return fault;
}

LoopbackServer::Fault LoopbackServer::Fault::resetAfter(std::size_t bytes) {
    // Cuts the body at the same point as closedAfter; only the way the connection ends differs.
    Fault fault = closedAfter(bytes);
    fault.reset = true;
    return fault;
}

LoopbackServer::Fault LoopbackServer::Fault::drip(int milliseconds) {
    Fault fault;
    fault.dripMilliseconds = milliseconds;
    return fault;
}

void LoopbackServer::route(const std::string& path, Reply reply) {
    route(path, std::move(reply), Fault{});
}

void LoopbackServer::route(const std::string& path, Reply reply, Fault fault) {
    std::lock_guard lock(routesMutex_);
    // A second route for the same path replaces the first.
    routes_[path] = Route{std::move(reply), std::move(fault)};
}

std::string LoopbackServer::url(std::string_view path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + std::string(path);
}

// Returns a copy, so the lock is not held during a slow answer and a later route() cannot change
// one under way.
LoopbackServer::Route LoopbackServer::routeFor(const std::string& path) {
    std::lock_guard lock(routesMutex_);
    auto found = routes_.find(path);
    return found == routes_.end() ? Route{Reply{404, "no such page", false, ""}, Fault{}}
                                  : found->second;
}

void LoopbackServer::serve() {
    while (!stopping_) {
        pollfd waiting{listener_, POLLIN, 0};
        // A timed poll instead of a blocking accept, so that stopping_ is looked at even when no
        // client comes.
        if (poll(&waiting, 1, kPollMilliseconds) <= 0) continue;
        const int connection = accept(listener_, nullptr, nullptr);
        if (connection >= 0) answer(connection);
    }
}

void LoopbackServer::answer(int connection) {
    const auto [reply, fault] = routeFor(readRequestPath(connection));
    ++served_;
    if (reply.stall) {
        // Kept open and unanswered until the destructor closes it, which leaves the client to its
        // own timeout.
        stalled_.push_back(connection);
        return;
    }
    // Raw bytes replace the whole answer, status line and headers included, and the reply is
    // ignored.
    if (!fault.raw.empty()) {
        sendAll(connection, fault.raw);
        close(connection);
        return;
    }
    // Content-Length states the full body even when the fault cuts it, so the client can tell that
    // a short body is incomplete.
    std::string head = "HTTP/1.1 " + std::to_string(reply.status) + " " + statusText(reply.status) +
                       "\r\nContent-Length: " + std::to_string(reply.body.size()) +
                       "\r\nConnection: close\r\n";
    if (!reply.location.empty()) head += "Location: " + reply.location + "\r\n";
    const std::string_view body = std::string_view(reply.body).substr(0, fault.cutAfter);
    if (fault.dripMilliseconds > 0) {
        bool open = sendAll(connection, head + "\r\n");
        // Stops early when the client hangs up or the server is being destroyed, so the destructor
        // need not wait for the rest of the body.
        for (std::size_t n = 0; open && n < body.size() && !stopping_; ++n) {
            std::this_thread::sleep_for(std::chrono::milliseconds(fault.dripMilliseconds));
            open = sendAll(connection, body.substr(n, 1));
        }
    } else {
        sendAll(connection, head + "\r\n" + std::string(body));
    }
    if (fault.reset) {
        resetConnection(connection);
    } else {
        close(connection);
    }
}

}  // namespace engine::testing
