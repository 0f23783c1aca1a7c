/*
 * Runs HTTP requests on libcurl's multi interface without blocking the caller. start sets up a
 * Transfer and adds it to the shared multi handle, or puts the request on the refused list; poll
 * then fails the refused ones, drops abandoned ones, lets libcurl work and settles what has ended
 * through finish. The caller and the transfer share the HttpRequest, whose reference count shows
 * whether anybody still waits for it.
 */
#include "platform/net/HttpClient.h"

#include <algorithm>

#include "platform/net/CurlLibrary.h"

namespace engine {

namespace {

CURLM* multiOf(void* multi) {
    return static_cast<CURLM*>(multi);
}

}  // namespace

// libcurl keeps raw pointers to this object and to its sent text, so it must stay at one address
// while the transfer runs; the client therefore holds it by unique_ptr. It has no destructor of
// its own, so whoever drops it must release easy and headers first.
struct HttpClient::Transfer {
    CURL* easy = nullptr;
    std::shared_ptr<HttpRequest> request;
    std::string body;
    std::size_t cap = 0;
    bool overflowed = false;
    std::string sent;               // a POST's body, kept until the transfer ends
    curl_slist* headers = nullptr;  // freed with the transfer

    // Anything past the cap ends the transfer: returning less than was given aborts it.
    static std::size_t write(char* data, std::size_t size, std::size_t count, void* self) {
        auto& t = *static_cast<Transfer*>(self);
        const std::size_t bytes = size * count;
        // The body never grows past the cap, so the subtraction cannot wrap. With a cap of 65536
        // and 60000 bytes held, a chunk of 6000 exceeds the remaining 5536 and is dropped whole.
        if (bytes > t.cap - t.body.size()) {
            t.overflowed = true;
            return 0;
        }
        t.body.append(data, bytes);
        return bytes;
    }
};

HttpClient::HttpClient(HttpLimits limits) : limits_(std::move(limits)) {}

HttpClient::~HttpClient() {
    // Transfers and a multi handle exist only once the library has loaded.
    const CurlLibrary* curl = transfers_.empty() && !multi_ ? nullptr : curlLibrary();
    for (auto& t : transfers_) {
        // libcurl wants each easy handle taken out of the multi handle before it is cleaned up,
        // and the multi handle cleaned up last.
        curl->multi_remove_handle(multiOf(multi_), t->easy);
        curl->easy_cleanup(t->easy);
        if (t->headers) curl->slist_free_all(t->headers);
        // No further poll will come, so a caller still holding the request would otherwise see it
        // pending for good.
        t->request->status_ = HttpRequest::Status::Failed;
    }
    if (multi_) curl->multi_cleanup(multiOf(multi_));
}

std::shared_ptr<const HttpRequest> HttpClient::get(const std::string& url) {
    return start(url, nullptr);
}

std::shared_ptr<const HttpRequest> HttpClient::postJson(const std::string& url, std::string body) {
    return start(url, &body);
}

std::shared_ptr<const HttpRequest> HttpClient::start(const std::string& url,
                                                     const std::string* postBody) {
    auto request = std::make_shared<HttpRequest>();
    const bool https = url.starts_with("https://");
    if (!https && !url.starts_with("http://")) {
        refused_.push_back(request);
        return request;
    }
    const CurlLibrary* curl = curlLibrary();
    // One multi handle serves all requests. It is set only when the library has loaded, so a
    // non-null multi_ on the next line also means curl is not null.
    if (curl && !multi_) multi_ = curl->multi_init();
    CURL* easy = multi_ ? curl->easy_init() : nullptr;
    if (!easy) {
        refused_.push_back(request);
        return request;
    }
    auto transfer = std::make_unique<Transfer>();
    transfer->easy = easy;
    transfer->request = request;
    // Copied, so a later setLimits does not alter a transfer under way.
    transfer->cap = limits_.maxBodyBytes;
    curl->easy_setopt(easy, CURLOPT_URL, url.c_str());
    if (postBody) {
        // CURLOPT_POSTFIELDS stores the pointer without copying, and postJson's body is gone once
        // it returns. The copy must be in place before its address is passed on and stay unchanged
        // afterwards.
        transfer->sent = *postBody;
        transfer->headers = curl->slist_append(nullptr, "Content-Type: application/json");
        curl->easy_setopt(easy, CURLOPT_HTTPHEADER, transfer->headers);
        curl->easy_setopt(easy, CURLOPT_POSTFIELDS, transfer->sent.c_str());
        curl->easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE,
                          static_cast<curl_off_t>(transfer->sent.size()));
        // A redirected POST must not turn into a GET of somewhere else.
        curl->easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
    } else {
        curl->easy_setopt(easy, CURLOPT_HTTPGET, 1L);
        curl->easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    }
    // Keeps libcurl from using signals for its timeouts, which would affect the whole process.
    curl->easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl->easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Transfer::write);
    curl->easy_setopt(easy, CURLOPT_WRITEDATA, transfer.get());
    curl->easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, limits_.connectSeconds);
    curl->easy_setopt(easy, CURLOPT_TIMEOUT, limits_.totalSeconds);
    // Refuses a reply at once when the server announces too large a size; Transfer::write covers
    // replies that announce none.
    curl->easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE,
                      static_cast<curl_off_t>(limits_.maxBodyBytes));
    curl->easy_setopt(easy, CURLOPT_MAXREDIRS, limits_.maxRedirects);
    curl->easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    // Once on https, a redirect to plain http would hand the reply to anyone on the way.
    curl->easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, https ? "https" : "http,https");
    curl->easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl->easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!limits_.extraCertificates.empty())
        curl->easy_setopt(easy, CURLOPT_CAINFO, limits_.extraCertificates.c_str());
    if (curl->multi_add_handle(multiOf(multi_), easy) != CURLM_OK) {
        curl->easy_cleanup(easy);
        if (transfer->headers) curl->slist_free_all(transfer->headers);
        refused_.push_back(request);
        return request;
    }
    transfers_.push_back(std::move(transfer));
    return request;
}

// Releases the curl side and settles the request. The null easy handle marks the transfer for
// removal at the end of poll, so the vector is not changed while poll walks it.
void HttpClient::finish(Transfer& t, bool succeeded) {
    const CurlLibrary* curl = curlLibrary();
    curl->multi_remove_handle(multiOf(multi_), t.easy);
    curl->easy_cleanup(t.easy);
    t.easy = nullptr;
    if (t.headers) curl->slist_free_all(t.headers);
    t.headers = nullptr;
    if (succeeded) {
        t.request->body_ = std::move(t.body);
        t.request->status_ = HttpRequest::Status::Succeeded;
    } else {
        t.request->status_ = HttpRequest::Status::Failed;
    }
}

void HttpClient::poll() {
    for (auto& r : refused_)
        r->status_ = HttpRequest::Status::Failed;
    refused_.clear();
    if (transfers_.empty()) return;
    // Nobody waits for these any more.
    for (auto& t : transfers_) {
        // A count of 1 means the transfer's own pointer is the last one left.
        if (t->request.use_count() == 1) finish(*t, false);
    }
    const CurlLibrary* curl = curlLibrary();
    int running = 0;
    curl->multi_perform(multiOf(multi_), &running);
    int left = 0;
    while (CURLMsg* message = curl->multi_info_read(multiOf(multi_), &left)) {
        if (message->msg != CURLMSG_DONE) continue;
        const auto found = std::find_if(transfers_.begin(), transfers_.end(),
                                        [&](auto& t) { return t->easy == message->easy_handle; });
        if (found == transfers_.end()) continue;
        Transfer& t = **found;
        long status = 0;
        curl->easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
        // Recorded for failures too; it stays 0 when no response arrived.
        t.request->httpStatus_ = status;
        // libcurl reports CURLE_OK for a 404, and for the 302 of a POST whose redirect is not
        // followed, so the status range has to be tested as well. The result is read before
        // finish, because removing the handle invalidates the message.
        const bool ok =
            message->data.result == CURLE_OK && !t.overflowed && status >= 200 && status < 300;
        finish(t, ok);
    }
    std::erase_if(transfers_, [](const auto& t) { return t->easy == nullptr; });
}

}  // namespace engine
