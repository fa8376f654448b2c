#include "LoopbackServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace engine::testing {
namespace {

constexpr int kPollMilliseconds = 20;

std::string statusText(int status) {
    switch (status) {
        case 200:
            return "OK";
        case 302:
            return "Found";
        case 404:
            return "Not Found";
        default:
            return "Status";
    }
}

// The path of the request line "GET /path HTTP/1.1", once the headers are in.
std::string readRequestPath(int connection) {
    std::string request;
    char buffer[1024];
    while (request.find("\r\n\r\n") == std::string::npos) {
        const ssize_t got = recv(connection, buffer, sizeof buffer, 0);
        if (got <= 0) return {};
        request.append(buffer, static_cast<std::size_t>(got));
    }
    const std::size_t start = request.find(' ');
    const std::size_t end = request.find(' ', start + 1);
    return request.substr(start + 1, end - start - 1);
}

void sendAll(int connection, const std::string& bytes) {
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        const ssize_t wrote =
            send(connection, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (wrote <= 0) return;  // the client gave up, as one over its size limit does
        sent += static_cast<std::size_t>(wrote);
    }
}

}  // namespace

LoopbackServer::LoopbackServer() {
    listener_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    socklen_t length = sizeof address;
    if (listener_ < 0 || bind(listener_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        listen(listener_, 16) != 0 ||
        getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        throw std::runtime_error("the loopback server cannot listen");
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { serve(); });
}

LoopbackServer::~LoopbackServer() {
    stopping_ = true;
    thread_.join();
    for (int connection : stalled_)
        close(connection);
    close(listener_);
}

void LoopbackServer::route(const std::string& path, Reply reply) {
    std::lock_guard lock(routesMutex_);
    routes_[path] = std::move(reply);
}

std::string LoopbackServer::url(std::string_view path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + std::string(path);
}

LoopbackServer::Reply LoopbackServer::replyFor(const std::string& path) {
    std::lock_guard lock(routesMutex_);
    auto found = routes_.find(path);
    return found == routes_.end() ? Reply{404, "no such page", false, ""} : found->second;
}

void LoopbackServer::serve() {
    while (!stopping_) {
        pollfd waiting{listener_, POLLIN, 0};
        if (poll(&waiting, 1, kPollMilliseconds) <= 0) continue;
        const int connection = accept(listener_, nullptr, nullptr);
        if (connection >= 0) answer(connection);
    }
}

void LoopbackServer::answer(int connection) {
    const Reply reply = replyFor(readRequestPath(connection));
    ++served_;
    if (reply.stall) {
        stalled_.push_back(connection);
        return;
    }
    std::string head = "HTTP/1.1 " + std::to_string(reply.status) + " " + statusText(reply.status) +
                       "\r\nContent-Length: " + std::to_string(reply.body.size()) +
                       "\r\nConnection: close\r\n";
    if (!reply.location.empty()) head += "Location: " + reply.location + "\r\n";
    sendAll(connection, head + "\r\n" + reply.body);
    close(connection);
}

}  // namespace engine::testing
