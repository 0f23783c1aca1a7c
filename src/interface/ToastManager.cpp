/*
 * Feeds queued tutorial hints to the toast panel one at a time. newToast only queues; onFrame
 * takes a hint, schedules open, and plays "Close" once game time has passed `time`. The clips
 * answer through isOpen, and the next hint is taken only after they have cleared it.
 */
#include "interface/ToastManager.h"

#include "interface/TutorialManager.h"
#include "platform/animation/Animator.h"
#include "platform/core/Instance.h"
#include "platform/core/Reflection.h"
#include "platform/core/World.h"
#include "platform/ui/Label.h"

engine::Ref<ToastManager> ToastManager::instance;

namespace {

const auto registration = engine::registerComponent<ToastManager>("ToastManager")
                              .field("text", &ToastManager::text)
                              .field("isOpen", &ToastManager::isOpen)
                              .operation("open", &ToastManager::open)
                              .operation("close", &ToastManager::close);

// Long enough that "Close" is not asked for again while its clip runs.
constexpr double kClosing = 1000;

}  // namespace

void ToastManager::onCreate() {
    engine::claimNewestInstance(instance, this);
}

void ToastManager::onDestroy() {
    if (instance.get() == this) instance = nullptr;
}

void ToastManager::onFirstFrame() {
    animator = getComponent<engine::Animator>();
    queue.emplace();
}

void ToastManager::newToast(const std::string& message, double duration, float delay) {
    const TutorialManager* tutorial = TutorialManager::instance.get();
    // With no tutorial manager at all, the hint is still queued.
    if (tutorial && !tutorial->tutorialOn) return;
    if (!queue) queue.emplace();
    queue->push_back({message, duration, delay});
}

void ToastManager::open() {
    if (engine::Animator* a = animator.get()) a->play("Open");
}

void ToastManager::close(bool clearQueue) {
    // Plays no clip itself: a time of 0 has already run out, so onFrame closes an open toast on
    // its next pass.
    time = 0;
    if (clearQueue && queue) queue->clear();
}

void ToastManager::onFrame() {
    const double now = world().clock().time();
    if (isOpen) {
        waiting = false;
        if (time < now) {
            if (engine::Animator* a = animator.get()) a->play("Close");
            time = now + kClosing;
        }
        return;
    }
    if (waiting || !queue || queue->empty()) return;
    // Held until isOpen is seen, or the next frame would take another hint during this one's
    // delay.
    waiting = true;
    const ToastInfo hint = queue->front();
    queue->pop_front();
    if (engine::Label* label = text.get()) label->setText(hint.text);
    // The delay counts because the toast opens that much later: taken at 10 with delay 2 and
    // duration 6, it opens at 12 and is due to close at 18.
    time = now + hint.duration + hint.delay;
    // A close(true) while this waits empties the queue but leaves the opening to come.
    invoke("open", hint.delay);
}

std::optional<std::string> ToastManager::shownText() const {
    if (!isOpen) return std::nullopt;
    const engine::Label* label = text.get();
    return label ? label->text : std::string();
}
