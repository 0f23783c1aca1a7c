/*
 * Sends each distinct warning once, to the newest living WarningCapture or else to stderr.
 * Captures form a chain through outer_, with its head in the one shared Channel, whose mutex
 * guards every change to it.
 */
#include "platform/log/Warn.h"

#include <cstdio>
#include <mutex>

namespace engine {

namespace {

// Warnings are rare; one lock keeps a warning from another thread whole.
struct Channel {
    std::mutex mutex;
    std::string prefix;
    std::set<std::pair<std::string, std::string>> printed;
    WarningCapture* capture = nullptr;
};

// Built on first use, so a warning raised while other globals are being set up finds it ready.
Channel& channel() {
    static Channel c;
    return c;
}

}  // namespace

void warn(std::string_view where, std::string_view message) {
    Channel& c = channel();
    const std::lock_guard lock(c.mutex);
    std::pair<std::string, std::string> key{where, message};
    if (WarningCapture* capture = c.capture) {
        // The set takes a copy, leaving the key free to be moved into the list. A captured warning
        // is not marked as printed, so it can still print once captures end.
        if (capture->seen_.insert(key).second)
            capture->warnings_.push_back({std::move(key.first), std::move(key.second)});
        return;
    }
    if (!c.printed.insert(std::move(key)).second) return;
    // A string_view need not end in a null, hence the explicit length.
    std::fprintf(stderr, "%s%.*s\n", c.prefix.c_str(), static_cast<int>(message.size()),
                 message.data());
    std::fflush(stderr);
}

void setWarningPrefix(std::string prefix) {
    Channel& c = channel();
    const std::lock_guard lock(c.mutex);
    c.prefix = std::move(prefix);
}

WarningCapture::WarningCapture() {
    Channel& c = channel();
    const std::lock_guard lock(c.mutex);
    outer_ = c.capture;
    c.capture = this;
}

WarningCapture::~WarningCapture() {
    Channel& c = channel();
    const std::lock_guard lock(c.mutex);
    // Captures end in the reverse order of their start, as scopes do.
    c.capture = outer_;
}

int WarningCapture::count(std::string_view text) const {
    int n = 0;
    for (const Warning& w : warnings_) {
        if (w.message.find(text) != std::string::npos) ++n;
    }
    return n;
}

}  // namespace engine
