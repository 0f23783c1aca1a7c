#pragma once

namespace engine {

class World;

// Placeholder until the physics layer lands: steps nothing.
class PhysicsWorld {
public:
    explicit PhysicsWorld(World& world) : world_(world) {}
    void step(double gameSeconds) {
        (void)gameSeconds;
        (void)world_;
    }

private:
    World& world_;
};

}  // namespace engine
