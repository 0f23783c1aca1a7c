/*
 * Silences library chatter by two routes: SDL's log goes to a function that drops it, and text
 * written straight to stderr goes to /dev/null while a QuietStderr lives.
 */
#include "platform/engine/SystemMessages.h"

#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

namespace engine {

namespace {

bool shown = false;

void dropMessage(void*, int, SDL_LogPriority, const char*) {}

}  // namespace

void showSystemMessages(bool show) {
    shown = show;
    if (show) {
        SDL_LogSetOutputFunction(nullptr, nullptr);  // back to SDL's own output
        SDL_LogResetPriorities();
        SDL_LogSetAllPriority(SDL_LOG_PRIORITY_INFO);
    } else {
        SDL_LogSetOutputFunction(dropMessage, nullptr);
    }
}

bool systemMessagesShown() {
    return shown;
}

QuietStderr::QuietStderr() {
    if (shown) return;
    std::fflush(stderr);
    const int nowhere = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (nowhere < 0) return;
    saved_ = dup(STDERR_FILENO);
    // If the switch fails, saved_ goes back to -1, so the destructor has nothing to restore.
    if (saved_ >= 0 && dup2(nowhere, STDERR_FILENO) < 0) {
        close(saved_);
        saved_ = -1;
    }
    close(nowhere);
}

QuietStderr::~QuietStderr() {
    if (saved_ < 0) return;
    // Flushed first, so text buffered while quiet does not reach the restored stream.
    std::fflush(stderr);
    dup2(saved_, STDERR_FILENO);
    close(saved_);
}

}  // namespace engine
