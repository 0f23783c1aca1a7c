#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace engine {

// What one request may cost. A reply that breaks any of these is a failed request.
struct HttpLimits {
    long connectSeconds = 15;
    long totalSeconds = 30;  // from the start of the request to its last byte
    std::size_t maxBodyBytes = 64 * 1024;
    long maxRedirects = 5;
    // A file of PEM certificates to trust in place of the system's; empty for the system's.
    std::string extraCertificates;
};

// One request, shared by the client and whoever asked for it. Its status changes only inside
// HttpClient::poll, so it holds still for the rest of a frame.
class HttpRequest {
public:
    enum class Status : unsigned char { Pending, Succeeded, Failed };

    Status status() const { return status_; }
    bool done() const { return status_ != Status::Pending; }
    // The whole body once the request succeeded; empty before and after a failure.
    const std::string& body() const { return body_; }
    // The server's status code once it answered (a failed request may have one: 404, 503), 0
    // while pending and when no server answered.
    long httpStatus() const { return httpStatus_; }

private:
    friend class HttpClient;
    Status status_ = Status::Pending;
    std::string body_;
    long httpStatus_ = 0;
};

// HTTP GETs and POSTs that run beside the frame: each frame the engine polls the client once, which
// moves every transfer as far as it can go without waiting. https certificates and host names are
// verified; a redirect may not leave https; only a 2xx status succeeds. A request nobody holds
// any more is abandoned at the next poll.
class HttpClient {
public:
    explicit HttpClient(HttpLimits limits = {});
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // Applies to requests started afterwards.
    void setLimits(HttpLimits limits) { limits_ = std::move(limits); }
    const HttpLimits& limits() const { return limits_; }

    // Starts a GET of `url` (http or https). A request that cannot start (an empty or
    // malformed address, another scheme) fails at the next poll.
    std::shared_ptr<const HttpRequest> get(const std::string& url);
    // The same for a POST of `body` as JSON (application/json).
    std::shared_ptr<const HttpRequest> postJson(const std::string& url, std::string body);
    // Moves every transfer on without blocking and settles the finished ones.
    void poll();
    std::size_t pending() const { return transfers_.size(); }

private:
    struct Transfer;
    std::shared_ptr<const HttpRequest> start(const std::string& url, const std::string* postBody);
    void finish(Transfer& transfer, bool succeeded);

    HttpLimits limits_;
    // CURLM*, made with the first request; the browser's fetch has no use for it.
    [[maybe_unused]] void* multi_ = nullptr;
    std::vector<std::unique_ptr<Transfer>> transfers_;
    std::vector<std::shared_ptr<HttpRequest>> refused_;  // failed before they started
};

}  // namespace engine
