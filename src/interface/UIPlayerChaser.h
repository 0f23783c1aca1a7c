#pragma once

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace engine {
class Camera;
class GameObject;
}  // namespace engine

// Sits on an interface element and keeps the menu's fighter figure (a world object seen by
// `cam`) under it: the figure glides toward the element's x, shifted by `offset`, keeping its
// own height and depth. The figure follows the element, never the reverse.
class UIPlayerChaser : public engine::Component {
public:
    // The newest chaser of the loaded scenes; empty once it goes.
    static engine::Ref<UIPlayerChaser> instance;

    engine::Ref<engine::GameObject> player;
    engine::Ref<engine::Camera> cam;
    // World units to the right of the element: long weapons need room.
    float offset = 0;

protected:
    void onCreate() override;
    void onFrame() override;
};
