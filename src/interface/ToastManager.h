#pragma once

#include <deque>
#include <optional>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace engine {
class Animator;
class Label;
}  // namespace engine

// One queued hint.
struct ToastInfo {
    std::string text;
    double duration = 0;  // seconds the toast stays open
    float delay = 0;      // seconds between taking it from the queue and opening the toast
};

// Shows the tutorial hints one at a time in the toast panel: each waits for its delay, opens,
// stays for its duration and closes, and then the next one follows. All in game time.
class ToastManager : public engine::Component {
public:
    // The newest manager created, while it lives.
    static engine::Ref<ToastManager> instance;

    engine::Ref<engine::Label> text;
    bool isOpen = false;   // set by the panel's "Open" and "Close" clips
    bool waiting = false;  // a hint is taken and its toast has not opened yet
    std::optional<std::deque<ToastInfo>> queue;
    double time = 0;  // game time at which the open toast is to close

    void newToast(const std::string& message, double duration, float delay);
    void open();
    void close(bool clearQueue);

    // The text of the open toast, or none (for the trace).
    std::optional<std::string> shownText() const;

protected:
    void onCreate() override;
    void onFirstFrame() override;
    void onFrame() override;
    void onDestroy() override;

private:
    engine::Ref<engine::Animator> animator;
};
