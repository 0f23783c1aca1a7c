#include "platform/input/Input.h"

#include <algorithm>

namespace engine {

bool Input::anyKeyDown() const {
    return std::any_of(keys_.begin(), keys_.end(), [](bool k) { return k; });
}

void Input::queueTap(Vec2 position, int id) {
    queuedTouches_.push_back({id, TouchPhase::Began, position});
    nextFrameTouches_.push_back({id, TouchPhase::Ended, position});
}

void Input::beginFrame() {
    keys_.fill(false);
    for (Key k : queuedKeys_)
        keys_[static_cast<std::size_t>(k)] = true;
    queuedKeys_.clear();

    std::erase_if(touches_, [](const Touch& t) { return t.phase == TouchPhase::Ended; });
    for (Touch& t : touches_)
        t.phase = TouchPhase::Stationary;
    for (const Touch& q : queuedTouches_) {
        auto it = std::find_if(touches_.begin(), touches_.end(),
                               [&](const Touch& t) { return t.id == q.id; });
        if (it == touches_.end()) {
            touches_.push_back(q);
        } else {
            *it = q;
        }
    }
    queuedTouches_.swap(nextFrameTouches_);
    nextFrameTouches_.clear();
}

}  // namespace engine
