/*
 * Turns events queued at any time into one steady snapshot per frame. Keys and app events last a
 * single frame, while touches live on from frame to frame until they end.
 */
#include "platform/input/Input.h"

#include <algorithm>

namespace engine {

bool Input::anyKeyDown() const {
    return std::any_of(keys_.begin(), keys_.end(), [](bool k) { return k; });
}

void Input::queueTap(Vec2 position, int id) {
    queuedTouches_.push_back({id, TouchPhase::Began, position});
    queuedTouches_.push_back({id, TouchPhase::Ended, position});
}

void Input::beginFrame() {
    keys_.fill(false);
    for (Key k : queuedKeys_)
        keys_[static_cast<std::size_t>(k)] = true;
    queuedKeys_.clear();
    app_ = queuedApp_;
    queuedApp_.fill(false);

    // Ended touches go before the rest turn stationary; in the other order their phase would be
    // overwritten and they would stay forever.
    std::erase_if(touches_, [](const Touch& t) { return t.phase == TouchPhase::Ended; });
    for (Touch& t : touches_)
        t.phase = TouchPhase::Stationary;
    // Events carried over from the last frame come first, in the order they happened.
    pending_.swap(carried_);
    carried_.clear();
    // Only new events are shifted; carried ones already were, in the frame they arrived.
    for (Touch& t : queuedTouches_)
        t.position = t.position - pictureOrigin_;
    pending_.insert(pending_.end(), queuedTouches_.begin(), queuedTouches_.end());
    queuedTouches_.clear();
    changed_.clear();
    for (const Touch& q : pending_) {
        // Began, Moved and Ended queued together for one finger therefore take three frames, in
        // order, while other fingers are not held up.
        if (std::find(changed_.begin(), changed_.end(), q.id) != changed_.end()) {
            carried_.push_back(q);
            continue;
        }
        auto it = std::find_if(touches_.begin(), touches_.end(),
                               [&](const Touch& t) { return t.id == q.id; });
        if (it == touches_.end()) {
            touches_.push_back(q);
        } else {
            *it = q;
        }
        changed_.push_back(q.id);
    }
    pending_.clear();
}

}  // namespace engine
