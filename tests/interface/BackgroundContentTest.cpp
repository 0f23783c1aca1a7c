/*
 * Checks the authored Urban and Forest background templates as they stand in the real content; no
 * test steps the engine. The fixture turns a template into a list of layers with their sprite,
 * parallax factor and world bounds, and the tests compare those numbers with the fight camera's
 * view. The list keeps the order of the template's children, which is read as farthest first and
 * nearest last. The seam test goes on from the list to the picture files and compares their pixel
 * columns.
 */
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "interface/BackgroundLayer.h"
#include "platform/core/World.h"
#include "platform/engine/Engine.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/render/SpriteRenderer.h"

namespace {

// The fight camera shows 34 units above and below its centre (at y = -0.7), at most 2400 x 1080
// pixels wide: 151 units. Two tiles leapfrogging under it always cover half a tile beyond it.
constexpr float kViewHalfHeight = 34, kCameraY = -0.7f, kViewWidth = 68.0f * 2400 / 1080;

struct Layer {
    std::string name, sprite;
    float factor = 0, left = 0, right = 0, bottom = 0, top = 0;
};

class Backgrounds : public ::testing::TestWithParam<const char*> {
protected:
    Backgrounds() {
        engine::EngineSettings s;
        s.contentRoot = SIDESTRIKE_SOURCE_CONTENT;
        engine_ = std::make_unique<engine::Engine>(s);
    }
    // Throws where a test body would use an ASSERT, because gtest's ASSERT macros need a function
    // that returns void.
    engine::GameObject& background() {
        engine::GameObject* t =
            engine_->world().loadTemplate(std::string("Prefabs/Backgrounds/") + GetParam());
        if (!t) throw std::runtime_error("no background template");
        return *t;
    }
    std::vector<Layer> layers(engine::GameObject& root) {
        std::vector<Layer> out;
        for (std::size_t i = 0; i < root.childCount(); ++i) {
            engine::GameObject& c = root.child(i);
            const auto* layer = c.getComponent<BackgroundLayer>();
            const auto* sprite = c.getComponent<engine::SpriteRenderer>();
            // A child lacking either part is left out, so a ground that is only a collider does
            // not count towards the four layers.
            if (!layer || !sprite || !sprite->sprite) continue;
            EXPECT_TRUE(layer->isRepeating) << c.name;
            EXPECT_TRUE(layer->isParent) << c.name;
            const auto b = sprite->bounds();
            out.push_back({c.name, sprite->sprite->path, layer->parallaxFactor, b.min.x, b.max.x,
                           b.min.y, b.max.y});
        }
        return out;
    }
    std::unique_ptr<engine::Engine> engine_;
};

TEST_P(Backgrounds, FourLayersFromSkyToGroundCoverEveryScreen) {
    const std::vector<Layer> all = layers(background());
    ASSERT_GE(all.size(), 4u) << "sky, far, middle and near ground";
    for (std::size_t i = 0; i < all.size(); ++i) {
        const Layer& l = all[i];
        EXPECT_GE(l.right - l.left, kViewWidth) << l.name << " would show its edge";
        EXPECT_GE(l.factor, 0) << l.name;
        EXPECT_LT(l.factor, 1) << l.name << ": a layer fixed on the screen never leapfrogs";
        if (i > 0) {
            EXPECT_LT(l.factor, all[i - 1].factor) << l.name << " moves more than the one behind";
        }
    }
    const Layer& near = all.back();
    EXPECT_LE(all.front().bottom, near.top - 4) << "the sky reaches down behind the ground";
    // The view's top is -0.7 + 34 = 33.3, so the sky must reach 35.3; by the same sum the ground
    // must go down to -36.7.
    EXPECT_GE(all.front().top, kCameraY + kViewHalfHeight + 2) << "and above the top of the screen";
    EXPECT_EQ(near.factor, 0) << "the ground the fighters stand on moves with the world";
    EXPECT_GT(near.top, -18) << "the fighters' feet are on it";
    EXPECT_LE(near.bottom, kCameraY - kViewHalfHeight - 2);
}

TEST_P(Backgrounds, TheStreetUnderTheFightersIsSolid) {
    engine::GameObject& root = background();
    bool found = false;
    for (std::size_t i = 0; i < root.childCount(); ++i) {
        engine::GameObject& c = root.child(i);
        const auto* box = c.getComponent<engine::BoxCollider2D>();
        if (!box || box->isTrigger) continue;
        EXPECT_EQ(c.getComponent<BackgroundLayer>(), nullptr) << "a solid ground must not leapfrog";
        // The collider's offset and size are scaled but the object's world position is not: at y =
        // -20 with offset 0, height 4 and scale 1 the top is -20 + 2 = -18.
        const float top = c.position().y + (box->offset.y + box->size.y / 2) * c.lossyScale().y;
        EXPECT_NEAR(top, -18, 0.01f);
        // Without this flag a template with no solid box would pass, since the checks above would
        // never run.
        found = true;
    }
    EXPECT_TRUE(found);
}

// Rows where two pixel columns differ: where a shape's edge crosses between them, or a seam.
int rowsApart(const SDL_Surface& s, int x0, int x1) {
    const auto* px = static_cast<const std::uint8_t*>(s.pixels);
    int rows = 0;
    for (int y = 0; y < s.h; ++y) {
        // Rows are stepped by pitch, which can be larger than the width times 4. The 4 holds only
        // for 32-bit pixels, so the caller converts the surface first.
        const std::uint8_t* a = px + y * s.pitch + x0 * 4;
        const std::uint8_t* b = px + y * s.pitch + x1 * 4;
        for (int c = 0; c < 4; ++c) {
            // The bytes widen to int before the subtraction, so a negative difference is kept for
            // abs. One channel over the limit is enough, and the break keeps a row from counting
            // twice.
            if (std::abs(a[c] - b[c]) > 40) {
                ++rows;
                break;
            }
        }
    }
    return rows;
}

// Each tile's right edge meets its own left edge: across the join the picture changes no more
// than it does between the neighbouring columns on either side, as it would with no join there.
TEST_P(Backgrounds, TilesJoinWithoutASeam) {
    for (const Layer& l : layers(background())) {
        const auto file = std::filesystem::path(SIDESTRIKE_SOURCE_CONTENT) / (l.sprite + ".svg");
        SDL_Surface* raw = IMG_Load(file.string().c_str());
        ASSERT_NE(raw, nullptr) << file;
        SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ABGR8888, 0);
        SDL_FreeSurface(raw);
        ASSERT_NE(s, nullptr);
        const int w = s->w;
        const int inside = std::max(rowsApart(*s, w - 2, w - 1), rowsApart(*s, 0, 1));
        // The allowance grows with the picture's own detail: at 1000 rows high, with 3 rows
        // differing between inner neighbours, the join may differ in 2 * 3 + 10 = 16 rows.
        EXPECT_LE(rowsApart(*s, w - 1, 0), 2 * inside + s->h / 100)
            << l.sprite << ": rows that break at the join";
        SDL_FreeSurface(s);
    }
}

INSTANTIATE_TEST_SUITE_P(Fight, Backgrounds, ::testing::Values("Urban", "Forest"));

}  // namespace
