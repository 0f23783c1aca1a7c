#pragma once

#include <cstdint>
#include <limits>

#include "platform/render/QuadBatch.h"
#include "platform/render/RenderSystem.h"

class DemoScript;

// Draws the segments of every live bolt together, as the lightning camera sees them: over the
// main camera's picture and under the interface, where that camera's own pass would put them.
// Hundreds of segments of three sprites each, drawn one by one and sorted among the scene's
// sprites, cost far more than the frame; their renderers are therefore left disabled in the
// line template and read from here.
class LightningLayer : public engine::ScreenLayer {
public:
    explicit LightningLayer(const DemoScript& owner) : owner_(owner) {}
    void drawScreen(engine::DrawList& list, std::uint64_t target, engine::Vec2 screenSize) override;
    int screenOrder() const override { return std::numeric_limits<int>::min(); }

private:
    const DemoScript& owner_;
    engine::QuadBatch batch_;
};
