#pragma once

#include <cstdint>
#include <vector>

#include "lightning/LightningLayer.h"
#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"

namespace engine {
class Camera;
}

class BranchLightning;
class LightningBolt;

// The scene's lightning: branch lightnings fired from points of the game's world, and a pool of
// ready bolts for the keyboard demo. Everything it draws lives in the world of its own camera,
// drawn over the main one.
class DemoScript : public engine::Component {
public:
    enum class Mode : std::uint8_t { bolt, branch, moving, text, nodes, burst };

    // The newest one made; empty once it is gone.
    static engine::Ref<DemoScript> instance;

    engine::Ref<engine::GameObject> boltTemplate;
    engine::Ref<engine::GameObject> branchTemplate;
    std::vector<engine::Ref<LightningBolt>> activeBoltsObj;
    std::vector<engine::Ref<LightningBolt>> inactiveBoltsObj;
    int maxBolts = 100;
    engine::Ref<engine::Camera> lightningCam;
    std::vector<engine::Ref<BranchLightning>> branchesObj;
    Mode currentMode = Mode::bolt;
    engine::Vec2 pos1;
    engine::Vec2 pos2;
    // Taken off a game point before it is mapped. The layout sets it for where its fighters'
    // positions are: ours stand on their feet, and a bolt runs between their chests.
    engine::Vec3 gamePointOffset{0, 17.43f, 0};

    // One branch lightning between two points of the game's world.
    void lightningEffect(engine::Vec3 pp1, engine::Vec3 pp2);
    // One bolt of the pool, fired; nothing when the pool is empty.
    void CreatePooledBolt(engine::Vec2 source, engine::Vec2 dest, engine::Color color,
                          float thickness);
    // Where a point of the game's world is drawn in the lightning's world.
    engine::Vec2 toLightningWorld(engine::Vec3 gamePoint) const;

protected:
    void onCreate() override;
    void onFirstFrame() override;
    void onFrame() override;
    void onDestroy() override;

private:
    void readDemoKeys();
    LightningLayer layer_{*this};
};
