#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/ui/ScreenRect.h"

namespace engine {

class Canvas;

// Where an interface element sits inside its parent's rectangle. Authored values count y
// upwards, like the rest of the game: anchors and pivot are fractions from the bottom-left,
// positions and sizes are reference pixels (the canvas scales them to the screen).
//
// The anchors mark a box inside the parent (equal anchors mark a point); sizeDelta is added to
// the box's size, and anchoredPosition places the pivot relative to the point of the box the
// pivot names. The parent is the nearest UiRect above, or the canvas (the whole screen) when the
// parent object is the canvas. An object under a canvas without a UiRect of its own is not laid
// out, and neither it nor anything under it is drawn or touched. The object's transform
// (position, rotation, scale) plays no part in the interface.
class UiRect : public Component {
public:
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition{0, 0};  // reference pixels
    Vec2 sizeDelta{100, 100};     // reference pixels
    // Touches on it do not reach the buttons and scroll views drawn beneath it (everything
    // earlier in hierarchy order), while it is laid out: a modal panel's backdrop. Its own
    // object's handlers and those below it are drawn over it and still take them.
    bool blocksTouches = false;

    // Stretches it over the whole parent.
    void fillParent();

    // Its rectangle in screen pixels inside `parent` (also screen pixels) at `scale` screen
    // pixels per reference pixel.
    ScreenRect layoutIn(const ScreenRect& parent, float scale) const {
        return layoutIn(parent, {scale, scale}, {1, 1});
    }
    // `scale` is screen pixels per reference pixel along x and y (the canvas's scale times the
    // scales of the objects above); `own` is this object's scale, which sizes its rectangle
    // about its pivot, as it does everything below it.
    ScreenRect layoutIn(const ScreenRect& parent, Vec2 scale, Vec2 own) const;
    // An object's scale as the interface uses it: x and y, mirroring ignored.
    static Vec2 ownScale(const GameObject& object);

    // The rectangle the canvas laid out last, from its latest frame or drawing; empty before.
    const ScreenRect& screenRect() const { return screenRect_; }
    // Its rectangle now, laid out from its canvas down (for code between frames); empty when it is
    // not under an active canvas through an unbroken line of UiRects.
    ScreenRect currentScreenRect() const;

private:
    friend class Canvas;
    ScreenRect screenRect_;
};

}  // namespace engine
