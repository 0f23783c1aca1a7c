#pragma once

#include <vector>

#include "platform/core/BlockRecycler.h"
#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"

class LightningBolt;

// A main bolt and three to five shorter ones that split off it, tilted alternately to either
// side. Each is a fresh copy of the bolt template with five segments, destroyed when it has
// faded; the branch lightning is complete when none is left.
class BranchLightning : public engine::Component {
public:
    engine::RecycledVector<engine::Ref<LightningBolt>> boltsObj;  // the main bolt first
    engine::Vec2 Start;
    engine::Vec2 End;

    bool IsComplete() const { return boltsObj.empty(); }
    void Initialize(engine::Vec2 start, engine::Vec2 end, const engine::GameObject& boltTemplate);
    void UpdateBranch();
    void Draw();

private:
    LightningBolt* addBolt(const engine::GameObject& boltTemplate, engine::Vec2 from,
                           engine::Vec2 to);
};
