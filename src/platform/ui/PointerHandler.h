#pragma once

#include <span>
#include <vector>

#include "platform/core/Component.h"
#include "platform/input/Input.h"
#include "platform/ui/ScreenRect.h"

namespace engine {

// One frame's touches as a widget that reacts to them sees them.
struct PointerFrame {
    const std::vector<Touch>& touches;  // this frame's, untouched: the game reads them too
    ScreenRect hitArea;        // where touches count: its rect, cut by the scroll views above
    bool interactable = true;  // false under a canvas group that is not interactable
    float screenHeight = 0;    // pixels, to turn touches over into screen rows
    float scale = 1;           // screen pixels per reference pixel
    float deltaTime = 0;       // unscaled seconds, so that menus work while the game is paused
    // The touch-blocking rects drawn over this widget: a touch on one of them is not on it.
    std::span<const ScreenRect> coveredBy{};

    Vec2 toScreen(const Touch& t) const { return ScreenRect::fromTouch(t.position, screenHeight); }
    bool hits(const Touch& t) const {
        const Vec2 p = toScreen(t);
        if (!hitArea.contains(p)) return false;
        for (const ScreenRect& cover : coveredBy) {
            if (cover.contains(p)) return false;
        }
        return true;
    }
};

// A widget that follows touches: a button, a scroll view. Its canvas calls it once per frame,
// in hierarchy order, while it is active and enabled. It never takes a touch away from anyone.
class PointerHandler : public Component {
public:
    virtual void handlePointers(const PointerFrame& frame) = 0;
};

}  // namespace engine
