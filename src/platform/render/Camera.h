#pragma once

#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace engine {

// An orthographic camera looking along +z from its object's position: it shows `orthographicSize`
// world units above and below its centre, at the screen's aspect. Cameras draw in depth order,
// lowest first, each clearing to its colour if it clears.
class Camera : public Component {
public:
    float orthographicSize = 5;  // half the visible height, world units
    Color backgroundColor{0, 0, 0, 1};
    bool clear = true;
    float depth = 0;
    int cullingMask = -1;  // bit n set: draws layer n; -1 draws every layer

    // The camera tagged "MainCamera", else the one of lowest depth; null if there is none.
    static Camera* main(World& world);

    // Pixels from the bottom-left of the screen.
    Vec3 worldToScreenPoint(Vec3 world) const;
    // worldToScreenPoint's numbers, worked out once for many points.
    struct Projection {
        Vec3 centre;
        float pixelsPerUnit = 1;
        Vec2 screen;
        Vec3 point(Vec3 w) const {
            return {(w.x - centre.x) * pixelsPerUnit + screen.x * 0.5f,
                    (w.y - centre.y) * pixelsPerUnit + screen.y * 0.5f, w.z - centre.z};
        }
    };
    Projection projection() const;
    Vec3 screenToWorldPoint(Vec3 screen) const;  // z of the result: the camera's z + screen.z
    float pixelsPerUnit() const;
    Vec2 screenSize() const;

protected:
    void onCreate() override;
    void onDestroy() override;
};

}  // namespace engine
