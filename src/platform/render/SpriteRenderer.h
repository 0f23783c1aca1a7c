#pragma once

#include <memory>

#include "platform/render/Renderer2D.h"
#include "platform/render/Sprite.h"

namespace engine {

// Draws a sprite at its object's transform (rotation, mirroring and scale included), its
// pixels multiplied by `color` (and by the material colour "_Color" where it has one).
class SpriteRenderer : public Renderer2D {
public:
    std::shared_ptr<Sprite> sprite;
    Color color{1, 1, 1, 1};
    // Adds its light to what is behind (times its alpha) rather than covering it: glows stay
    // bright over dark and light pictures alike.
    bool additive = false;
    bool hasMaterialColor = false;
    Color materialColor{1, 1, 1, 1};

    // The material's colour property; "_Color" is the only one, on renderers that have it.
    bool hasColorProperty(std::string_view name) const {
        return hasMaterialColor && name == "_Color";
    }
    void setColorProperty(std::string_view name, Color c);
    Color colorProperty(std::string_view name) const;

    // The world-space box around the drawn sprite (min and max corners); empty without a sprite.
    struct Bounds {
        Vec3 min, max;
        Vec3 center() const { return (min + max) * 0.5f; }
        Vec3 size() const { return max - min; }
    };
    Bounds bounds() const;

    void draw(const DrawContext& context) const override;
};

}  // namespace engine
