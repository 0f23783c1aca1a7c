#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"
#include "platform/render/RenderSystem.h"
#include "platform/ui/FocusNavigator.h"
#include "platform/ui/ScreenRect.h"

namespace engine {

class PointerHandler;

// The root of a piece of interface, drawn over every camera. Everything under it is laid out in
// reference pixels and scaled to the screen by
//
//   scale = min(screenWidth / referenceWidth, screenHeight / referenceHeight)
//
// so the whole reference area always fits: a wider screen than the reference gains room at the
// sides, a taller one above and below, and elements anchored to an edge keep to that edge. With a
// 1280 by 720 reference, a 4:3 screen of 1024 by 768 scales by 0.8 and a 21:9 one of 2520 by
// 1080 by 1.5. The canvas's own rectangle is the whole screen.
//
// Each frame (in the every-frame phase) it lays out its tree and hands this frame's touches to
// its buttons and scroll views; at drawing it lays out again and draws its widgets. Canvases
// draw in sortingOrder, lowest first (equals in the order they were made). A canvas under
// another canvas is drawn and touched by itself, not by the outer one.
class Canvas : public Component, public ScreenLayer {
public:
    Vec2 referenceResolution{1280, 720};  // reference pixels
    int sortingOrder = 0;

    static float scaleFor(Vec2 screen, Vec2 reference);
    // Screen pixels per reference pixel on the current screen.
    float scale() const;
    ScreenRect screenRect() const;

    // Called by the render system, canvases in sortingOrder.
    void drawScreen(DrawList& list, std::uint64_t target, Vec2 screenSize) override;
    int screenOrder() const override { return sortingOrder; }
    // Lays out and draws this canvas's tree.
    void drawTree(DrawList& list, std::uint64_t target, Vec2 screenSize);
    // Its menus' keyboard and gamepad focus.
    const FocusNavigator& focus() const { return focus_; }

protected:
    void onCreate() override;
    void onDestroy() override;
    void onFrame() override;

private:
    struct Place;
    // Visits the objects this canvas owns, parents first, with what each inherits. The objects
    // are laid out on the way unless `layOut` is false, when the walk goes by the latest layout.
    template <class F>
    void walk(GameObject& object, const Place& parent, bool root, bool layOut, F& visit);

    struct Handler {
        Ref<PointerHandler> handler;
        ScreenRect hitArea;
        bool interactable;
        std::size_t coveredFrom;  // the blockers from this index on are drawn over it
    };
    std::vector<Handler> handlers_;  // kept between frames so that steady frames allocate nothing
    std::vector<ScreenRect> blockers_;  // the touch-blocking rects, in drawing order; likewise
    FocusNavigator focus_;
};

}  // namespace engine
