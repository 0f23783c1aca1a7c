/*
 * Drives a background layer in a tiny scene by moving the camera and stepping the engine, then
 * compares positions with sums done by hand. A layer that does not repeat shifts by its parallax
 * factor times the camera's movement. A repeating one replaces its own picture and children with
 * two tiles, and the tile left behind jumps two widths to the other side. The tiles exist only
 * once the layer has been stepped, so the repeating tests step before they look at them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "interface/BackgroundLayer.h"
#include "interface/SceneWorld.h"
#include "platform/render/SpriteRenderer.h"

namespace {

// A camera at x = 0 and one layer of a 10-unit picture (1000 pixels at scale 1) with a decoration
// child, at x = 3 so that a tile placed by the layer's x rather than the world's would show.
class LayerWorld : public scenetest::SceneWorld {
public:
    // The factor and the repeat flag are spliced into the scene text, so they are in place when
    // the layer is loaded rather than changed on a live component.
    LayerWorld(float factor, bool repeating)
        : SceneWorld(R"({"objects": [
            {"name": "Cam", "tag": "MainCamera", "position": [0, 1, -10],
             "components": [{"type": "Camera", "orthographicSize": 5}]},
            {"name": "Layer", "position": [3, 2, 4],
             "components": [
               {"type": "SpriteRenderer", "sprite": "Backgrounds/Strip"},
               {"type": "BackgroundLayer", "parallaxFactor": )" +
                         std::to_string(factor) + R"(, "isRepeating": )" +
                         (repeating ? "true" : "false") + R"(}],
             "children": [{"name": "Lamp", "position": [1, 0, 0]}]}]})",
                     [](testsupport::TempContent& c) {
                         c.write("Backgrounds/Strip.svg",
                                 R"(<svg xmlns="http://www.w3.org/2000/svg" width="1000" )"
                                 R"(height="100"><rect width="1000" height="100" )"
                                 R"(fill="#336699"/></svg>)");
                     }) {}

    engine::GameObject& camera() { return *world().find("Cam"); }
    engine::GameObject& layer() { return *world().find("Layer"); }
    BackgroundLayer& component() { return *layer().getComponent<BackgroundLayer>(); }
    // Valid only for a repeating layer that has built its tiles; otherwise there is no renderer
    // here to follow.
    engine::GameObject& tile(std::size_t i) { return component().spriteRenderers[i]->gameObject(); }
    // The step belongs to the move: the layer reacts to the camera's new position during a frame,
    // so a position read before it would be the old one.
    void moveCameraBy(float dx, float dy) {
        camera().setPosition(camera().position() + engine::Vec3{dx, dy, 0});
        step();
    }
};

TEST(BackgroundLayer, FactorOneKeepsItOnTheScreenAndZeroInTheWorld) {
    LayerWorld onScreen(1, false), inWorld(0, false);
    for (int i = 0; i < 5; ++i) {
        onScreen.moveCameraBy(7, -2);
        inWorld.moveCameraBy(7, -2);
    }
    // Five moves put the camera at (35, -9) and the layer at (38, -8), so the difference is still
    // the starting (3, 1).
    const engine::Vec3 seen = onScreen.layer().position() - onScreen.camera().position();
    EXPECT_FLOAT_EQ(seen.x, 3);
    EXPECT_FLOAT_EQ(seen.y, 1);
    EXPECT_FLOAT_EQ(onScreen.layer().position().z, 4) << "depth is never moved";
    EXPECT_EQ(inWorld.layer().position(), (engine::Vec3{3, 2, 4}));

    LayerWorld half(0.5f, false);
    // Half of the movement (8, 4) is (4, 2), which takes the layer from (3, 2) to (7, 4).
    half.moveCameraBy(8, 4);
    EXPECT_FLOAT_EQ(half.layer().position().x, 7);
    EXPECT_FLOAT_EQ(half.layer().position().y, 4);
}

TEST(BackgroundLayer, ARepeatingLayerBecomesTwoTilesThatCarryItsChildren) {
    LayerWorld w(0, true);
    w.step();
    BackgroundLayer& layer = w.component();
    EXPECT_TRUE(layer.isParent);
    EXPECT_FLOAT_EQ(layer.tileWidth(), 10);
    EXPECT_EQ(w.layer().getComponent<engine::SpriteRenderer>(), nullptr)
        << "only the tiles draw the picture";
    ASSERT_EQ(w.layer().childCount(), 2u) << "the authored child went; the tiles stay";
    for (std::size_t i = 0; i < 2; ++i) {
        engine::GameObject& t = w.tile(i);
        EXPECT_EQ(t.name, "Repeater");
        EXPECT_EQ(t.parent(), &w.layer());
        // The index is cast before the subtraction because an unsigned 0 - 1 would wrap. The tiles
        // stand at x = -10 and 0, not offset by the layer's own x of 3, while y and z are the
        // layer's.
        EXPECT_EQ(t.position(), (engine::Vec3{10.0f * (static_cast<float>(i) - 1), 2, 4}));
        EXPECT_NE(t.findChild("Lamp"), nullptr);
        BackgroundLayer* tileLayer = t.getComponent<BackgroundLayer>();
        ASSERT_NE(tileLayer, nullptr);
        EXPECT_FALSE(tileLayer->isParent);
        EXPECT_EQ(tileLayer->other.get(), layer.spriteRenderers[1 - i].get());
        // A tile never tiles itself: no grandchildren named "Repeater", no tile arrays.
        EXPECT_EQ(t.findChild("Repeater"), nullptr);
        EXPECT_FALSE(tileLayer->spriteRenderers[0]);
    }
}

TEST(BackgroundLayer, TheTileLeftBehindJumpsAheadSoThePictureNeverRunsOut) {
    LayerWorld w(0, true);
    w.step();
    // Camera at 0; tiles at -10 and 0. Past one width beyond the first tile, it leapfrogs.
    w.moveCameraBy(8, 0);
    // The first tile jumps two widths, from -10 to 10, and lands against the second one at 0.
    EXPECT_FLOAT_EQ(w.tile(0).position().x, 10);
    EXPECT_FLOAT_EQ(w.tile(1).position().x, 0);
    w.moveCameraBy(10, 0);  // 18: the second tile, at 0, is now the one behind
    EXPECT_FLOAT_EQ(w.tile(1).position().x, 20);
    // Thirty moves of 3 go from 18 to -72. Each is shorter than a tile, so the tiles have to
    // leapfrog one after the other on the way.
    for (int i = 0; i < 30; ++i)
        w.moveCameraBy(-3, 0);  // back left to -72
    const float a = w.tile(0).position().x, b = w.tile(1).position().x;
    const float cam = w.camera().position().x;
    EXPECT_FLOAT_EQ(std::abs(a - b), 10) << "the two tiles always touch";
    // Both sides come down to the camera lying between the two tile centres; at -72 those are -80
    // and -70, and the picture spans -85 to -65.
    EXPECT_LE(std::min(a, b) - 5, cam - 5) << "the picture covers the view on the left";
    EXPECT_GE(std::max(a, b) + 5, cam + 5) << "and on the right";
}

}  // namespace
