#pragma once

#include "platform/core/Handle.h"
#include "platform/ui/OperationBinding.h"
#include "platform/ui/PointerHandler.h"

namespace engine {

class UiRect;

// A horizontal strip the player drags sideways: its own UiRect is the window, `content` (a
// UiRect under it) the strip that moves. A touch that begins on the window and travels farther
// than dragThreshold takes the content along (and cancels the presses of the buttons on the
// strip); let go, the content coasts and slows down. It stays within its bounds: a content wider
// than the window covers the window, a narrower one keeps to its left edge. Dragged past them it
// gives way less and less, and springs back once let go.
//
// onMoved is called on every move of the content: by a drag, by coasting, by springing back, by
// setContentPosition, and (at the next frame) by any other change of the content's
// anchoredPosition.x.
class ScrollView : public PointerHandler {
public:
    Ref<UiRect> content;
    bool inertia = true;
    // The share of its speed the content keeps after coasting for one second.
    float decelerationRate = 0.135f;
    // How long, in seconds, the content takes to spring back inside its bounds; 0 keeps it
    // strictly inside them.
    float elasticity = 0.1f;
    float dragThreshold = 10;  // reference pixels
    bool clip = true;          // shows what is under it only inside its own rectangle
    OperationBinding onMoved;

    // The content's anchoredPosition.x, reference pixels; 0 without content.
    float contentPosition() const;
    // Moves the content; calls onMoved when it moved.
    void setContentPosition(float x);
    // 0 with the content's left edge on the window's, 1 with its right edge on the window's.
    float normalizedPosition() const;
    void setNormalizedPosition(float position);
    float velocity() const { return velocity_; }  // reference pixels per second
    bool dragging() const { return dragging_; }
    // Stops coasting and springing.
    void stopMovement() { velocity_ = 0; }

    void handlePointers(const PointerFrame& frame) override;

protected:
    void onDisable() override;

private:
    // Where the content may stand, as values of its anchoredPosition.x, reference pixels.
    struct Bounds {
        float lowest = 0;   // its right edge on the window's (or its left, when narrower)
        float highest = 0;  // its left edge on the window's
        float window = 0;   // the window's width
        // How far `x` is to move to be back inside: 0 inside.
        float overshoot(float x) const {
            return x > highest ? highest - x : x < lowest ? lowest - x : 0.0f;
        }
    };
    Bounds bounds() const;
    void drag(const PointerFrame& frame, float pointerX);
    void coast(float dt);
    void noticeOutsideMoves();

    int touch_ = -1;  // the touch that began on the window, or -1
    bool dragging_ = false;
    float pointerStart_ = 0;  // screen pixels
    float contentStart_ = 0;  // reference pixels
    float velocity_ = 0;
    float lastPosition_ = 0;  // where it was at the last onMoved
    bool seen_ = false;       // lastPosition_ holds something
};

}  // namespace engine
