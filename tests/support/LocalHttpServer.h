/*
 * Answers HTTP requests inside the test's own process, with replies chosen by a handler the test
 * supplies. One thread accepts connections and starts another for each, which reads the request
 * head, records its target, asks the handler and plays out the answer. Threads wait in short polls
 * that also watch a stop flag, so the destructor can join them even while a client stays
 * connected. The list of targets is shared with the test's thread under a mutex.
 */
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testsupport {

// What the server does with one request.
struct HttpAnswer {
    enum class Kind { Reply, Silent, Endless, Refuse };
    // The factories below fill these fields by position, so their order matters. Status, body and
    // location are read for Reply alone.
    Kind kind = Kind::Reply;
    int status = 200;
    std::string body;
    std::string location;  // a Location header, for redirects

    static HttpAnswer json(std::string body) { return {Kind::Reply, 200, std::move(body), {}}; }
    // The underscore is needed because a static function cannot share the name of the field
    // `status`.
    static HttpAnswer status_(int status) { return {Kind::Reply, status, "", {}}; }
    static HttpAnswer redirect(std::string to) { return {Kind::Reply, 302, "", std::move(to)}; }
    static HttpAnswer silent() { return {Kind::Silent, 0, "", {}}; }      // reads, never answers
    static HttpAnswer endless() { return {Kind::Endless, 200, "", {}}; }  // a body without end
    static HttpAnswer hangUp() { return {Kind::Refuse, 0, "", {}}; }      // closes at once
};

// A small HTTP/1.0 server on 127.0.0.1 for tests, started by the constructor on a free port and
// stopped by the destructor. Each connection gets its own thread; the handler sees the request
// target ("/path?query") and says how to answer.
class LocalHttpServer {
public:
    using Handler = std::function<HttpAnswer(const std::string& target)>;

    // The handler runs on connection threads, several at once when requests overlap, so state it
    // shares with the test needs its own guard.
    explicit LocalHttpServer(Handler handler) : handler_(std::move(handler)) {
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        const int yes = 1;
        ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Port 0 lets the system pick a free one; getsockname below reads back which it was.
        address.sin_port = 0;
        ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(listener_, 16);
        socklen_t length = sizeof address;
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
        // Started last: the loop needs the listening socket, and by now every member it touches
        // has been constructed.
        acceptor_ = std::thread([this] { acceptLoop(); });
    }
    ~LocalHttpServer() {
        // The order matters. The acceptor is joined first because it alone adds to connections_;
        // after that the list is stable and can be walked. The listener is closed once nobody
        // polls it.
        stopping_ = true;
        acceptor_.join();
        for (std::thread& t : connections_)
            t.join();
        ::close(listener_);
    }
    // Running threads hold `this`, so the object must stay where it is.
    LocalHttpServer(const LocalHttpServer&) = delete;
    LocalHttpServer& operator=(const LocalHttpServer&) = delete;

    int port() const { return port_; }
    std::string base() const { return "http://127.0.0.1:" + std::to_string(port_); }
    // The request targets seen so far.
    std::vector<std::string> targets() {
        // Returns a copy, since connection threads may append while the caller reads.
        std::lock_guard lock(mutex_);
        return targets_;
    }

private:
    // Waits until the socket is ready, or returns false once the server is stopping. The 20 ms
    // timeout bounds how long a quiet socket delays noticing the stop. A hang-up or error also
    // counts as ready, and the recv or send that follows reports it.
    bool wait(int fd, short events) const {
        while (!stopping_) {
            pollfd p{fd, events, 0};
            if (::poll(&p, 1, 20) > 0) return true;
        }
        return false;
    }

    void acceptLoop() {
        while (wait(listener_, POLLIN)) {
            const int fd = ::accept(listener_, nullptr, nullptr);
            if (fd >= 0) connections_.emplace_back([this, fd] { serve(fd); });
        }
    }

    void serve(int fd) {
        std::string request;
        char buffer[4096];
        // A request head may arrive in pieces, so reading goes on until the blank line that ends
        // it.
        while (request.find("\r\n\r\n") == std::string::npos && wait(fd, POLLIN)) {
            const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
            if (n <= 0) break;
            request.append(buffer, static_cast<std::size_t>(n));
        }
        // For "GET /a?b HTTP/1.0", start is 3 and end is 8, so substr(4, 4) gives "/a?b". With no
        // space at all the target is empty.
        const auto start = request.find(' ');
        const auto end = request.find(' ', start + 1);
        const std::string target =
            start == std::string::npos ? "" : request.substr(start + 1, end - start - 1);
        {
            // Recorded before the handler runs, so a client that has its answer will find its
            // target in targets(). The lock is released first, so a slow handler does not hold up
            // readers.
            std::lock_guard lock(mutex_);
            targets_.push_back(target);
        }
        const HttpAnswer answer = handler_(target);
        switch (answer.kind) {
            case HttpAnswer::Kind::Refuse:
                break;
            case HttpAnswer::Kind::Silent:
                // Reads on and drops the data until the client closes or the server stops.
                while (wait(fd, POLLIN)) {
                    if (::recv(fd, buffer, sizeof buffer, 0) <= 0) break;
                }
                break;
            case HttpAnswer::Kind::Endless: {
                // Without a Content-Length the body lasts until the connection closes. An open
                // bracket followed by spaces is JSON that stays unfinished but not yet wrong.
                send(fd, "HTTP/1.0 200 OK\r\nContent-Type: application/json\r\n\r\n[");
                const std::string chunk(4096, ' ');
                while (wait(fd, POLLOUT) && send(fd, chunk)) {
                }
                break;
            }
            case HttpAnswer::Kind::Reply: {
                std::string head = "HTTP/1.0 " + std::to_string(answer.status) + " Answer\r\n" +
                                   "Content-Type: application/json\r\nContent-Length: " +
                                   std::to_string(answer.body.size()) + "\r\n";
                if (!answer.location.empty()) head += "Location: " + answer.location + "\r\n";
                send(fd, head + "\r\n");
                std::size_t sent = 0;
                while (sent < answer.body.size() && wait(fd, POLLOUT)) {
                    // One send may take only part of a large body, so the loop continues from
                    // `sent` and checks for a stop between parts.
                    const ssize_t n = ::send(fd, answer.body.data() + sent,
                                             answer.body.size() - sent, MSG_NOSIGNAL);
                    if (n <= 0) break;
                    sent += static_cast<std::size_t>(n);
                }
                break;
            }
        }
        ::close(fd);
    }

    // True when the whole text was taken. MSG_NOSIGNAL turns a client that hung up into an error
    // return instead of a SIGPIPE that would end the test program.
    static bool send(int fd, const std::string& text) {
        return ::send(fd, text.data(), text.size(), MSG_NOSIGNAL) ==
               static_cast<ssize_t>(text.size());
    }

    Handler handler_;
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    std::thread acceptor_;
    std::vector<std::thread> connections_;  // touched by the acceptor only, until it joined
    std::mutex mutex_;
    std::vector<std::string> targets_;
};

}  // namespace testsupport
