#include "platform/net/HttpClient.h"

#include <algorithm>
#include <cstring>

#include <emscripten/fetch.h>

// The browser's HttpClient: the same GETs through the page's own fetch, which runs them beside
// the frame and reports to callbacks between frames. The browser verifies certificates, follows
// redirects and refuses https pages' plain-http requests by itself; the body cap and the total
// time are ours to keep.
namespace engine {

struct HttpClient::Transfer {
    emscripten_fetch_t* fetch = nullptr;
    std::shared_ptr<HttpRequest> request;
    std::size_t cap = 0;
    bool ended = false;
    bool succeeded = false;
    bool overflowed = false;
    long status = 0;
    std::string sent;  // a POST's body, read by the fetch until it ends

    static Transfer* of(emscripten_fetch_t* f) { return static_cast<Transfer*>(f->userData); }

    // The callbacks only take note; the fetch is closed in poll, never inside its own callback
    // (closing a fetch that is not done calls its error callback again).
    static void onSuccess(emscripten_fetch_t* f) {
        if (Transfer* t = of(f)) {
            t->ended = true;
            t->status = f->status;
            t->succeeded = f->status >= 200 && f->status < 300;
        }
    }
    static void onError(emscripten_fetch_t* f) {
        if (Transfer* t = of(f)) {
            t->ended = true;
            t->status = f->status;
        }
    }
    static void onProgress(emscripten_fetch_t* f) {
        Transfer* t = of(f);
        if (t && (f->totalBytes > t->cap || f->dataOffset + f->numBytes > t->cap))
            t->overflowed = true;
    }
};

HttpClient::HttpClient(HttpLimits limits) : limits_(std::move(limits)) {}

HttpClient::~HttpClient() {
    for (auto& t : transfers_) {
        t->request->status_ = HttpRequest::Status::Failed;
        // This browser library writes into a fetch until its request ends, even after a close:
        // a fetch still running is left to end on its own, told that nobody listens.
        if (t->ended)
            emscripten_fetch_close(t->fetch);
        else
            t->fetch->userData = nullptr;
    }
}

std::shared_ptr<const HttpRequest> HttpClient::get(const std::string& url) {
    return start(url, nullptr);
}

std::shared_ptr<const HttpRequest> HttpClient::postJson(const std::string& url, std::string body) {
    return start(url, &body);
}

std::shared_ptr<const HttpRequest> HttpClient::start(const std::string& url,
                                                     const std::string* postBody) {
    static const char* const kJsonHeaders[] = {"Content-Type", "application/json", nullptr};
    auto request = std::make_shared<HttpRequest>();
    if (!url.starts_with("https://") && !url.starts_with("http://")) {
        refused_.push_back(request);
        return request;
    }
    auto transfer = std::make_unique<Transfer>();
    transfer->request = request;
    transfer->cap = limits_.maxBodyBytes;
    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    std::strcpy(attr.requestMethod, postBody ? "POST" : "GET");
    if (postBody) {
        transfer->sent = *postBody;
        attr.requestData = transfer->sent.data();
        attr.requestDataSize = transfer->sent.size();
        attr.requestHeaders = kJsonHeaders;
    }
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
    attr.timeoutMSecs = static_cast<unsigned long>(limits_.totalSeconds) * 1000;
    attr.userData = transfer.get();
    attr.onsuccess = &Transfer::onSuccess;
    attr.onerror = &Transfer::onError;
    attr.onprogress = &Transfer::onProgress;
    transfer->fetch = emscripten_fetch(&attr, url.c_str());
    if (!transfer->fetch) {
        refused_.push_back(request);
        return request;
    }
    transfers_.push_back(std::move(transfer));
    return request;
}

void HttpClient::finish(Transfer& t, bool succeeded) {
    if (!t.request->done()) t.request->httpStatus_ = t.status;
    if (t.request->done()) {
        // Already failed while the fetch ran on (abandoned, or past the cap).
    } else if (succeeded && t.fetch->numBytes <= t.cap) {
        t.request->body_.assign(t.fetch->data, static_cast<std::size_t>(t.fetch->numBytes));
        t.request->status_ = HttpRequest::Status::Succeeded;
    } else {
        t.request->status_ = HttpRequest::Status::Failed;
    }
    emscripten_fetch_close(t.fetch);
    t.fetch = nullptr;
}

void HttpClient::poll() {
    for (auto& r : refused_)
        r->status_ = HttpRequest::Status::Failed;
    refused_.clear();
    for (auto& t : transfers_) {
        if (t->ended) {
            finish(*t, t->succeeded && !t->overflowed);
        } else if (!t->request->done() && (t->request.use_count() == 1 || t->overflowed)) {
            // Failed now; the fetch itself runs on until it ends and is closed then.
            t->request->status_ = HttpRequest::Status::Failed;
        }
    }
    std::erase_if(transfers_, [](const auto& t) { return t->fetch == nullptr; });
}

}  // namespace engine
