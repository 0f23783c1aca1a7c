#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdint>
#include <cstdlib>

#include "platform/engine/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/DrawList.h"
#include "platform/render/QuadBatch.h"
#include "platform/render/RenderTarget.h"
#include "platform/render/SpriteRenderer.h"

namespace {

// The camera maps into the engine's own screen size.
constexpr int kWidth = 1280, kHeight = 720;

// Draws the batch of `renderers` into a fresh grey image, filled by the batch itself or by SDL.
engine::RenderTarget drawn(const std::vector<engine::SpriteRenderer*>& renderers,
                           const engine::Camera& camera, bool filled) {
    engine::RenderTarget target = engine::RenderTarget::offscreen(kWidth, kHeight);
    SDL_Renderer* r = target.renderer();
    SDL_SetRenderDrawColor(r, 40, 40, 40, 255);
    SDL_RenderClear(r);
    engine::DrawList list;
    list.begin(r, target.generation(), target.surface(), kWidth, kHeight);
    const engine::DrawContext ctx{&list, target.generation(), &camera, kWidth, kHeight};
    engine::QuadBatch batch;
    for (const engine::SpriteRenderer* s : renderers)
        batch.add(*s, ctx);
    batch.draw(ctx, filled ? target.surface() : nullptr);
    list.end(true);
    SDL_RenderFlush(r);
    return target;
}

std::uint32_t at(const engine::RenderTarget& t, int x, int y) {
    const SDL_Surface* s = t.surface();
    return static_cast<const std::uint32_t*>(s->pixels)[y * s->pitch / 4 + x];
}

}  // namespace

// The batch's own fill of additive sprites gives SDL's picture: turned, stretched, tinted and
// partly off the image.
TEST(QuadBatch, FilledAdditiveSpritesMatchSdlsGeometry) {
    engine::Engine engine{engine::EngineSettings{}};
    engine::World& world = engine.world();
    engine::GameObject& eye = world.createObject("Camera");
    auto& camera = eye.addComponent<engine::Camera>();
    camera.orthographicSize = 3.6f;  // 100 pixels per unit
    // Lopsided pictures, so that a mirrored or upside-down fill shows.
    const std::string content = SIDESTRIKE_SOURCE_CONTENT;
    const auto cap = engine::Sprite::load(content + "/Lightning/Cap.svg");
    const auto arc = engine::Sprite::load(content + "/Effects/Sweep.svg");
    const struct {
        engine::Vec3 at;
        float degrees;
        engine::Vec3 scale;
        engine::Color color;
        const std::shared_ptr<engine::Sprite>& sprite;
    } sprites[] = {{{0, 0, 0}, 30, {3, 1.5f, 1}, {1, 1, 1, 1}, cap},
                   {{0.2f, 0.1f, 0}, -75, {2, 1, 1}, {0.9f, 0.5f, 0.2f, 0.6f}, cap},
                   {{6.2f, -3.3f, 0}, 200, {4, 2, 1}, {0.3f, 0.8f, 1, 0.9f}, cap},
                   {{-3, 1.5f, 0}, 10, {0.6f, 0.5f, 1}, {1, 1, 1, 0.8f}, arc}};
    std::vector<engine::SpriteRenderer*> renderers;
    for (const auto& s : sprites) {
        engine::GameObject& o = world.createObject("sprite");
        o.setPosition(s.at);
        o.setEulerAngles({0, 0, s.degrees});
        o.setLocalScale(s.scale);
        auto& r = o.addComponent<engine::SpriteRenderer>();
        r.sprite = s.sprite;
        r.color = s.color;
        r.additive = true;
        renderers.push_back(&r);
    }
    // Where the light lands and how much of it: SDL rounds its corners to whole pixels and
    // truncates its blend, so single pixels at the texture's steps differ, but a flipped,
    // shifted or mistinted fill moves these far.
    struct Light {
        double total = 0, x = 0, y = 0;
        long lit = 0;
    };
    const auto measure = [&](const engine::RenderTarget& t) {
        Light l;
        const std::uint32_t background = at(t, 0, 0);
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                const std::uint32_t p = at(t, x, y);
                if (p == background) continue;
                ++l.lit;
                double added = 0;
                for (int shift = 0; shift < 24; shift += 8)
                    added += static_cast<double>(((p >> shift) & 0xFF)) - 40;
                l.total += added;
                l.x += added * x;
                l.y += added * y;
            }
        }
        l.x /= l.total;
        l.y /= l.total;
        return l;
    };
    // One at a time: SDL's truncating blend gives a faint or tinted picture a little less light
    // than ours, which would move a common centre between pictures far apart.
    for (std::size_t i = 0; i < renderers.size(); ++i) {
        SCOPED_TRACE("sprite " + std::to_string(i));
        const Light ours = measure(drawn({renderers[i]}, camera, true));
        const Light sdl = measure(drawn({renderers[i]}, camera, false));
        ASSERT_GT(sdl.lit, 1000);
        EXPECT_NEAR(static_cast<double>(ours.lit), static_cast<double>(sdl.lit), sdl.lit * 0.05);
        EXPECT_NEAR(ours.total, sdl.total, sdl.total * 0.15);
        EXPECT_NEAR(ours.x, sdl.x, 1.5);
        EXPECT_NEAR(ours.y, sdl.y, 1.5);
    }
}
