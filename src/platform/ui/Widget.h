#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/ui/ScreenRect.h"

namespace engine {

class DrawList;

// What a widget needs to draw itself once.
struct WidgetDraw {
    DrawList* list = nullptr;  // where it draws; its renderer makes textures
    std::uint64_t target = 0;  // the drawing target's generation, for textures
    ScreenRect rect;           // the widget's UiRect, screen pixels
    float alpha = 1;           // what the canvas groups above multiply into its opacity
    float scale = 1;           // screen pixels per reference pixel
    // The canvas's own part of `scale`, without the objects' scales above the widget; 0 when
    // the two are one (a widget drawn outside a canvas).
    float canvasScale = 0;
    // The object's own turn, degrees counter-clockwise about the rect's centre: layout ignores
    // it, an image draws turned by it (a spinning decoration).
    float angle = 0;
};

// Something a canvas draws on the rectangle of its object's UiRect: an image, a label. A canvas
// draws its widgets in hierarchy order, depth first (a later sibling covers an earlier one), and
// within one object in the order of its components; disabled ones are skipped.
class Widget : public Component {
public:
    Color color{1, 1, 1, 1};
    // Multiplies the colour without touching the authored one: a button's pressed look. Not
    // authored.
    Color tint{1, 1, 1, 1};

    // The colour it draws with: its colour times its tint, its opacity times `alpha`.
    Color drawnColor(float alpha) const {
        return {color.r * tint.r, color.g * tint.g, color.b * tint.b, color.a * tint.a * alpha};
    }

    virtual void draw(const WidgetDraw& context) = 0;
};

}  // namespace engine
