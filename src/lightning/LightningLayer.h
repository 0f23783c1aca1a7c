#pragma once

#include <cstdint>

#include "platform/render/QuadBatch.h"
#include "platform/render/RenderSystem.h"

class DemoScript;

// Draws the segments of every live bolt together, as the lightning camera sees them: over the
// main camera's picture and the camera's flash and tint (a canvas ordered below kScreenOrder),
// and under the interface.
// Hundreds of segments of three sprites each, drawn one by one and sorted among the scene's
// sprites, cost far more than the frame; their renderers are therefore left disabled in the
// line template and read from here.
class LightningLayer : public engine::ScreenLayer {
public:
    explicit LightningLayer(const DemoScript& owner) : owner_(owner) {}
    void drawScreen(engine::DrawList& list, std::uint64_t target, engine::Vec2 screenSize) override;
    // Below every canvas of order 0 and up, above the camera effects' canvas.
    static constexpr int kScreenOrder = -1000;
    int screenOrder() const override { return kScreenOrder; }

private:
    const DemoScript& owner_;
    engine::QuadBatch batch_;
};
