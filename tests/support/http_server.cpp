/*
 * Plays prepared HTTP answers to a client under test. start opens the listening socket and hands
 * it to one thread, which takes connections one after another until stop. The caller and that
 * thread share the request counters, guarded by the mutex, and an atomic stop flag. A connection
 * gets at most one answer and is then closed.
 */
#include "http_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>

namespace {

bool send_all(int fd, const char *data, size_t size) {
    // send may take only part of the data, so the rest is offered again. MSG_NOSIGNAL turns a
    // client that has hung up into a false result instead of a SIGPIPE that would end the test
    // program.
    while (size > 0) {
        ssize_t sent = send(fd, data, size, MSG_NOSIGNAL);
        if (sent <= 0) return false;
        data += sent;
        size -= static_cast<size_t>(sent);
    }
    return true;
}

const char *reason(int status) {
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

} // namespace

bool TestHttpServer::start() {
    listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listener_ < 0) return false;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel choose; getsockname reads the number back.
    address.sin_port = 0;
    socklen_t length = sizeof address;
    if (bind(listener_, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0 ||
        listen(listener_, 16) != 0 ||
        getsockname(listener_, reinterpret_cast<sockaddr *>(&address), &length) != 0) {
        close(listener_);
        listener_ = -1;
        return false;
    }
    port_ = ntohs(address.sin_port);
    // The socket already listens here, so a client may connect as soon as start returns.
    thread_ = std::thread([this] { serve(); });
    return true;
}

void TestHttpServer::stop() {
    stopping_ = true;
    // Joined before the listener closes, so serve does not poll a closed descriptor.
    if (thread_.joinable()) thread_.join();
    if (listener_ >= 0) close(listener_);
    listener_ = -1;
}

std::string TestHttpServer::url(const std::string &path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

int TestHttpServer::requests(const std::string &path) {
    std::lock_guard<std::mutex> lock(mutex_);
    return counts_[path];
}

void TestHttpServer::serve() {
    while (!stopping_) {
        pollfd p{listener_, POLLIN, 0};
        // The 50 ms limit makes the loop look at the stop flag even when no client comes.
        if (poll(&p, 1, 50) <= 0) continue;
        int client = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0) continue;
        answer(client);
        close(client);
    }
}

void TestHttpServer::answer(int client) {
    std::string request;
    char buffer[1024];
    while (request.find("\r\n\r\n") == std::string::npos && request.size() < 65536) {
        pollfd p{client, POLLIN, 0};
        if (poll(&p, 1, 2000) <= 0) return;
        ssize_t got = recv(client, buffer, sizeof buffer, 0);
        if (got <= 0) return;
        request.append(buffer, static_cast<size_t>(got));
    }
    size_t first_space = request.find(' ');
    size_t second_space = request.find(' ', first_space + 1);
    if (first_space == std::string::npos || second_space == std::string::npos) return;
    // "GET /a?b HTTP/1.1" has spaces at 3 and 8, so the path is the 4 characters from 4, "/a?b": a
    // query is part of the key.
    std::string path = request.substr(first_space + 1, second_space - first_space - 1);
    Route route;
    {
        // The route is copied so that the lock is free again before a slow body is sent. Paths
        // without a route are counted too.
        std::lock_guard<std::mutex> lock(mutex_);
        ++counts_[path];
        auto it = routes_.find(path);
        if (it == routes_.end()) {
            route.status = 404;
            route.body = "not found";
        } else {
            route = it->second;
        }
    }
    std::string head = "HTTP/1.0 " + std::to_string(route.status) + " " + reason(route.status) +
                       "\r\nConnection: close\r\n";
    if (!route.omit_length) head += "Content-Length: " + std::to_string(route.body.size()) + "\r\n";
    if (!route.location.empty()) head += "Location: " + route.location + "\r\n";
    if (!route.extra_header.empty()) head += route.extra_header + "\r\n";
    head += "\r\n";
    if (!send_all(client, head.data(), head.size())) return;
    if (route.slow_ms == 0) {
        send_all(client, route.body.data(), route.body.size());
        return;
    }
    for (char c : route.body) {
        // Testing the flag before each byte keeps stop from waiting for the whole slow body.
        if (stopping_ || !send_all(client, &c, 1)) return;
        usleep(static_cast<useconds_t>(route.slow_ms) * 1000);
    }
}
