#pragma once

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <thread>

// A small HTTP/1.0 server on a free loopback port, run on a thread of its own for the
// duration of a test. Routes are fixed before start; every request is counted by path.
class TestHttpServer {
  public:
    struct Route {
        int status = 200;
        std::string body;
        std::string location;     // sent as Location for a redirect
        std::string extra_header; // a whole header line without CRLF, or empty
        int slow_ms = 0;          // send the body one byte every slow_ms milliseconds
        bool omit_length = false; // no Content-Length: the body ends when the connection does
    };

    TestHttpServer() = default;
    ~TestHttpServer() { stop(); }
    TestHttpServer(const TestHttpServer &) = delete;
    TestHttpServer &operator=(const TestHttpServer &) = delete;

    void add(const std::string &path, Route route) { routes_[path] = std::move(route); }
    // Binds 127.0.0.1 on a free port and starts serving; false when that fails.
    bool start();
    void stop();
    int port() const { return port_; }
    std::string url(const std::string &path) const;
    int requests(const std::string &path);

  private:
    void serve();
    void answer(int client);

    std::map<std::string, Route> routes_;
    std::map<std::string, int> counts_;
    std::mutex mutex_;
    std::atomic<bool> stopping_{false};
    std::thread thread_;
    int listener_ = -1;
    int port_ = 0;
};

inline TestHttpServer::Route http_route(int status, std::string body, std::string location = {},
                                        std::string extra_header = {}) {
    TestHttpServer::Route route;
    route.status = status;
    route.body = std::move(body);
    route.location = std::move(location);
    route.extra_header = std::move(extra_header);
    return route;
}
