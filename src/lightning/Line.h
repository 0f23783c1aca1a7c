#pragma once

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"

// One straight piece of a bolt: a start cap, a stretched body and an end cap, three child
// sprites that together draw one thick line from A to B with rounded ends. Sprites are measured
// at 100 pixels per unit with their pivots at the centre.
class Line : public engine::Component {
public:
    engine::Vec2 A;
    engine::Vec2 B;
    float Thickness = 1;  // the height scale of all three sprites
    engine::Ref<engine::GameObject> StartCapChild;
    engine::Ref<engine::GameObject> LineChild;
    engine::Ref<engine::GameObject> EndCapChild;

    void SetColor(engine::Color color);
    // Lays the three sprites out from A, B and Thickness.
    void Draw();
};
