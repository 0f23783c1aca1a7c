#pragma once

#include <memory>

#include "platform/render/Sprite.h"
#include "platform/ui/Widget.h"

namespace engine {

// A picture stretched over its rectangle, or a plain rectangle of its colour when it has no
// sprite. The sprite's pixels are multiplied by the colour.
class Image : public Widget {
public:
    std::shared_ptr<Sprite> sprite;  // shared with everything else showing it; may be null
    // How much of it shows, from the left: 0.6 shows the left 60 percent of the picture (cut, not
    // squeezed). Kept between 0 and 1 when drawn.
    float fillAmount = 1;
    // Fits the sprite inside the rectangle at its own proportions, centred, rather than filling it.
    bool preserveAspect = false;

    void setFillAmount(float amount) { fillAmount = amount; }
    void draw(const WidgetDraw& context) override;
};

}  // namespace engine
