#pragma once

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

class CharacterController;

// Sits on a fighter's rig, beside its animator, and hands the rig's two animation events to the
// fighter that owns the rig: "Hit", where a blow lands, and "HitComplete", where a strike ends.
class RigCommands : public engine::Component {
public:
    void Hit();
    void HitComplete();

protected:
    void onFirstFrame() override;

private:
    engine::Ref<CharacterController> controller;
};
