/*
 * Checks that a frame like the last one is recorded and compared but not sent to the renderer, and
 * that leaving it out does not alter the picture. framesDrawn() counts the recorded frames,
 * framesRedrawn() the sent ones, and lastFrameUnchanged() tells whether the last was left unsent.
 * Tests that change the world call settle() first, so that the next frame sent comes from their
 * own change. The DrawList tests check the recording itself: its replay against plain SDL calls,
 * and the life of a texture it refers to.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/DrawList.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/RenderTarget.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/UiRect.h"

using engine::Color;
using engine::GameObject;
using engine::Vec3;

namespace {

// Takes whole rows, with their padding if there is some, so two results are comparable only for
// surfaces of the same layout. The pitch is widened before the product so that it cannot overflow
// an int.
std::vector<std::uint8_t> bytesOf(const SDL_Surface* s) {
    const auto* p = static_cast<const std::uint8_t*>(s->pixels);
    return {p, p + static_cast<std::ptrdiff_t>(s->pitch) * s->h};
}

// A small world of every kind of drawing: sprites upright and turned, a line, and an interface of
// an image and a label.
class StillFrame : public ::testing::Test {
protected:
    // Members are initialised from the top down, and sprite() and widget() are called while that
    // goes on: world must stand above the sprites, and canvasObject above the widgets it is the
    // parent of.
    engine::Engine engine{engine::EngineSettings{}};
    engine::World& world = engine.world();
    engine::RenderSystem& render = world.render();
    GameObject& cameraObject = world.createObject("Main Camera");
    engine::Camera& camera = cameraObject.addComponent<engine::Camera>();
    engine::SpriteRenderer& upright = sprite("upright", {1, 0, 0, 1}, {-2, 1, 0});
    engine::SpriteRenderer& turned = sprite("turned", {0, 1, 0, 1}, {2, -1, 0});
    engine::LineRenderer& line = world.createObject("line").addComponent<engine::LineRenderer>();
    GameObject& canvasObject = world.createObject("Canvas");
    engine::Canvas& canvas = canvasObject.addComponent<engine::Canvas>();
    engine::CanvasGroup& group = canvasObject.addComponent<engine::CanvasGroup>();
    engine::Image& image = widget<engine::Image>("image", {-300, 200});
    engine::Label& label = widget<engine::Label>("label", {300, 200});

    void SetUp() override {
        cameraObject.tag = "MainCamera";
        camera.orthographicSize = 3.6f;  // 100 pixels per unit
        camera.backgroundColor = {0.1f, 0.1f, 0.2f, 1};
        turned.gameObject().setEulerAngles({0, 0, 30});
        line.points = {{-3, -2, 0}, {0, -2.5f, 0}, {3, -2, 0}};
        line.width = 0.1f;
        line.color = {1, 1, 0, 1};
        image.color = {0, 0, 1, 1};
        label.text = "Souls 120";
    }

    engine::SpriteRenderer& sprite(const char* name, Color color, Vec3 at) {
        GameObject& o = world.createObject(name);
        o.setPosition(at);
        auto& r = o.addComponent<engine::SpriteRenderer>();
        r.sprite = engine::Sprite::solid(40, 24, {1, 1, 1, 1});
        r.color = color;
        return r;
    }
    template <class W>
    W& widget(const char* name, engine::Vec2 at) {
        GameObject& o = world.createObject(name, &canvasObject);
        auto& rect = o.addComponent<engine::UiRect>();
        rect.anchoredPosition = at;
        rect.sizeDelta = {200, 60};
        return o.addComponent<W>();
    }
    std::vector<std::uint8_t> pixels() const { return bytesOf(render.target().surface()); }
    // Steps until a frame goes unsent; false if none does within a few frames.
    bool settle() {
        // After a fresh start two frames are sent and the third is alike, so five steps leave some
        // room.
        for (int i = 0; i < 5; ++i) {
            engine.step();
            if (render.lastFrameUnchanged()) return true;
        }
        return false;
    }
};

TEST_F(StillFrame, AnUnchangedFrameIsNotSentAgainAndItsPixelsStay) {
    engine.step();
    const std::vector<std::uint8_t> picture = pixels();
    // The second frame starts from the state the first left the renderer in, not SDL's
    // defaults, so it is sent too; from there on the frames are alike.
    engine.step();
    const std::uint64_t sent = render.framesRedrawn();
    EXPECT_EQ(sent, 2u);
    for (int i = 0; i < 30; ++i)
        engine.step();
    EXPECT_EQ(render.framesRedrawn(), sent) << "thirty frames like the second";
    EXPECT_EQ(render.framesDrawn(), 32u) << "each was still recorded and compared";
    EXPECT_TRUE(render.lastFrameUnchanged());
    EXPECT_EQ(pixels(), picture);

    render.redrawNextFrame();
    engine.step();
    EXPECT_EQ(render.framesRedrawn(), sent + 1) << "a redraw asked for is drawn";
    EXPECT_EQ(pixels(), picture) << "into the very same pixels";
    engine.step();
    EXPECT_EQ(render.framesRedrawn(), sent + 1) << "and only once";
}

TEST_F(StillFrame, AnythingThatChangesAPixelIsDrawnTheFrameItChanges) {
    // The changes pile up and are not undone, so each must differ from the state the earlier ones
    // left, and turned is of no use to a case after the one that switches it off. What counts is
    // what is to be drawn, not how it looks: a new sprite of the same white must be sent too.
    const struct {
        const char* what;
        std::function<void()> change;
    } cases[] = {
        {"a sprite's colour", [&] { upright.color.g = 0.5f; }},
        {"a sprite's opacity", [&] { turned.color.a = 0.5f; }},
        {"a sprite drawn additively", [&] { upright.additive = true; }},
        {"a sprite moved by a pixel",
         [&] {
             upright.gameObject().setPosition({-1.99f, 1, 0});
         }},
        {"a sprite mirrored",
         [&] {
             upright.gameObject().setLocalEulerAngles({0, 180, 0});
         }},
        {"a sprite turned a little further",
         [&] {
             turned.gameObject().setEulerAngles({0, 0, 31});
         }},
        {"a sprite's pixels decoded again", [&] { upright.sprite->releasePixels(); }},
        {"a new picture of the same look",
         [&] {
             upright.sprite = engine::Sprite::solid(40, 24, {1, 1, 1, 1});
         }},
        {"a renderer switched off", [&] { turned.setEnabled(false); }},
        {"a line's colour",
         [&] {
             line.color = {1, 0, 1, 1};
         }},
        {"a label's text", [&] { label.text = "Souls 121"; }},
        {"a label's colour",
         [&] {
             label.color = {1, 0.8f, 0.2f, 1};
         }},
        {"a button's press tint",
         [&] {
             image.tint = {0.7f, 0.7f, 0.7f, 1};
         }},
        {"an image's fill", [&] { image.fillAmount = 0.5f; }},
        {"a canvas group fading", [&] { group.alpha = 0.9f; }},
        {"the camera's background",
         [&] {
             camera.backgroundColor = {0.2f, 0.1f, 0.1f, 1};
         }},
        {"the camera moved",
         [&] {
             cameraObject.setPosition({0.05f, 0, 0});
         }},
    };
    // Without this the frames sent after a fresh start would be counted as the first change.
    ASSERT_TRUE(settle());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::uint64_t sent = render.framesRedrawn();
        c.change();
        engine.step();
        EXPECT_EQ(render.framesRedrawn(), sent + 1);
        // Each change must settle before the next case reads its count, or a leftover redraw would
        // be blamed on the wrong case.
        EXPECT_TRUE(settle()) << "the new picture holds still in turn";
    }
}

// The picture of a frame left unsent is the one a fresh drawing of it gives: a world creeping by a
// hair a frame (a pause slows it to a ten-thousandth) lands on the same pixels until it reaches the
// next one, and then it is drawn.
TEST_F(StillFrame, AFrameLeftUnsentHasThePixelsADrawingOfItGives) {
    ASSERT_TRUE(settle());
    int unsent = 0;
    for (int i = 0; i < 120; ++i) {
        // 0.0004 units is 0.04 pixels a frame. The camera follows at half that speed, so on the
        // screen upright moves 0.02 pixels a frame to the right and 0.04 down, about 2.4 and 4.8
        // pixels by frame 119. Frame 0 is the settled picture itself.
        const float creep = 0.0004f * static_cast<float>(i);
        upright.gameObject().setPosition({-2 + creep, 1 - creep, 0});
        turned.gameObject().setEulerAngles({0, 0, 30 + creep});
        cameraObject.setPosition({creep * 0.5f, 0, 0});
        engine.step();
        if (!render.lastFrameUnchanged()) continue;
        ++unsent;
        const std::vector<std::uint8_t> kept = pixels();
        // draw() is called without a step, so the world stands still and both pictures show the
        // same moment.
        render.redrawNextFrame();
        render.draw();
        ASSERT_EQ(kept, pixels()) << "frame " << i;
    }
    EXPECT_GT(unsent, 60) << "a creep of a twenty-fifth of a pixel a frame";
    EXPECT_LT(unsent, 120) << "and yet it moves";
}

// Replayed, a frame is the same calls with the same numbers: fractional, off the image, mirrored.
TEST(DrawList, ARecordedFrameDrawsWhatDrawingStraightToSdlDraws) {
    constexpr int kSize = 200;
    engine::RenderTarget direct = engine::RenderTarget::offscreen(kSize, kSize);
    engine::RenderTarget listed = engine::RenderTarget::offscreen(kSize, kSize);
    // 7 texels of 4 bytes make rows of 28 bytes, which need no padding, so all 35 can be filled as
    // one run.
    SDL_Surface* pixels = SDL_CreateRGBSurfaceWithFormat(0, 7, 5, 32, SDL_PIXELFORMAT_ABGR8888);
    auto* texels = static_cast<std::uint32_t*>(pixels->pixels);
    // Each texel gets its own colour, so a flipped copy looks different. From i = 26 the product
    // passes 24 bits and spills into the alpha byte; the OR with 0xFF000000 keeps that byte full.
    for (int i = 0; i < 35; ++i)
        texels[i] = 0xFF000000u | static_cast<std::uint32_t>(i * 0x0A0B07);
    // Rectangle i is drawn with flip i. The second starts off the image at two edges, the third
    // runs over the right one (150.999 + 60.5 = 211.499 of 200), and the fourth is only 0.6 pixels
    // wide.
    const SDL_FRect rects[] = {{10.3f, 20.7f, 40.6f, 30.2f},
                               {-5.8f, -3.4f, 21.9f, 18.5f},
                               {150.999f, 170.001f, 60.5f, 9.999f},
                               {99.5f, 0.49f, 0.6f, 40.4f}};
    const SDL_RendererFlip flips[] = {
        SDL_FLIP_NONE, SDL_FLIP_HORIZONTAL, SDL_FLIP_VERTICAL,
        static_cast<SDL_RendererFlip>(SDL_FLIP_HORIZONTAL | SDL_FLIP_VERTICAL)};
    SDL_Vertex triangle[3] = {{{12.7f, 150.2f}, {255, 255, 255, 200}, {0, 1}},
                              {{-9.3f, 120.9f}, {200, 255, 100, 255}, {1, 1}},
                              {{80.5f, 199.6f}, {255, 90, 255, 255}, {0.5f, 0}}};
    const int order[3] = {0, 1, 2};
    // With a null list the calls go straight to SDL; otherwise the same calls are recorded first.
    // The clear and its colour stay outside the list in both runs, so both start from the same
    // image.
    const auto draw = [&](SDL_Renderer* r, engine::DrawList* list) {
        // A texture belongs to one renderer, so each run makes its own from the shared surface.
        SDL_Texture* t = engine::createTexture(r, pixels);
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        SDL_SetTextureAlphaMod(t, 220);
        SDL_SetRenderDrawColor(r, 30, 40, 50, 255);
        SDL_RenderClear(r);
        if (list) list->begin(r, 1, nullptr, kSize, kSize);
        for (int i = 0; i < 4; ++i) {
            if (list)
                list->copyExF(t, nullptr, &rects[i], 0, flips[i]);
            else
                SDL_RenderCopyExF(r, t, nullptr, &rects[i], 0, nullptr, flips[i]);
        }
        if (list)
            list->geometry(t, triangle, 3, order, 3);
        else
            SDL_RenderGeometry(r, t, triangle, 3, order, 3);
        // The order matters: end() sends the recorded calls, which refer to t, the flush puts them
        // onto the surface that bytesOf() reads later, and only then may t be destroyed.
        if (list) list->end(true);
        SDL_RenderFlush(r);
        SDL_DestroyTexture(t);
    };
    engine::DrawList list;
    draw(direct.renderer(), nullptr);
    draw(listed.renderer(), &list);
    EXPECT_EQ(bytesOf(direct.surface()), bytesOf(listed.surface()));
    SDL_FreeSurface(pixels);
}

// A big picture drawn at two sizes in one frame is rasterised again for the larger one; the
// texture the smaller drawing recorded must live until the frame has been sent.
TEST(DrawList, ATextureReplacedWhileAFrameIsRecordedLivesUntilItIsSent) {
    engine::Engine engine{engine::EngineSettings{}};
    engine::World& world = engine.world();
    GameObject& eye = world.createObject("Main Camera");
    eye.tag = "MainCamera";
    eye.addComponent<engine::Camera>().orthographicSize = 3.6f;
    const auto big = engine::Sprite::load(std::string(SIDESTRIKE_SOURCE_CONTENT) +
                                          "/Backgrounds/UrbanMiddle.svg");
    // At 100 pixels per unit the drawings need 0.2 and 0.6 of the picture's own width, so a
    // texture made for the first is too small for the second.
    for (const float scale : {0.2f, 0.6f}) {
        GameObject& o = world.createObject("background");
        o.setLocalScale({scale, scale, 1});
        auto& r = o.addComponent<engine::SpriteRenderer>();
        r.sprite = big;
        r.sortingOrder = scale < 0.5f ? 0 : 1;  // the small one first
    }
    engine.step();
    // The 0.9 leaves a tenth of slack: the width must pass 0.54 of the file's own, well above the
    // 0.2 that the first drawing needs.
    EXPECT_GT(big->textureWidth(), 0.6f * 0.9f * static_cast<float>(big->width()))
        << "rasterised for the larger drawing";
    EXPECT_EQ(world.render().framesRedrawn(), 1u);
}

}  // namespace
