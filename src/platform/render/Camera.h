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
    Vec3 screenToWorldPoint(Vec3 screen) const;  // z of the result: the camera's z + screen.z
    float pixelsPerUnit() const;
    Vec2 screenSize() const;

protected:
    void onCreate() override;
    void onDestroy() override;
};

}  // namespace engine
