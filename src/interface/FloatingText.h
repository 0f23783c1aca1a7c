#pragma once

#include <cstdint>
#include <deque>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace engine {
class Label;
}

// One of the pop-up labels or pictures of the game screen ("+6 SOULS", "MISSED!", the block
// and power pictures): it grows in, lingers for one second of game time and shrinks away.
class FloatingText : public engine::Component {
public:
    bool isImage = false;  // the slot shows a picture of its own instead of a text
    double lifeTime = 0;   // game time (seconds) until which it stays up
    bool active = false;   // it is animating
    float scale = 1;       // the full size it grows to

    void init(const std::string& newText);

    // How many times the slot has been started, and the texts of the latest starts (newest
    // last, a few kept): the trace of a run reports what each frame put up.
    std::uint64_t starts = 0;
    std::deque<std::string> recentTexts;

protected:
    void onFirstFrame() override;
    void onFrame() override;

private:
    void takeLabel();
    engine::Ref<engine::Label> text;
};
