#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace animationtest {

// What animation curves and events reach: a flag, a colour, and operations that write down
// that they were called.
class TestDoor : public engine::Component {
public:
    bool isOpen = false;
    engine::Color tint{1, 1, 1, 1};
    std::vector<std::string> heard;
    std::function<void()> whenKnocked;

    void knock(int times) {
        heard.push_back("knock " + std::to_string(times));
        // A copy, so that the call may destroy this component.
        if (auto f = whenKnocked) f();
    }
    void say(const std::string& words) { heard.push_back("say " + words); }
    void ring() { heard.push_back("ring"); }
};

}  // namespace animationtest
