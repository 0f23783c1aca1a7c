/*
 * Checks where a picture's size and its pixels come from. The header alone gives the size when a
 * sprite is loaded, and decoding waits until the sprite is drawn. The fixture runs a whole engine
 * on a temporary content folder: a test writes a file there, loads it as a sprite, shows it on an
 * object and steps the engine, then looks at the sprite's pixels or at the screen. Later tests
 * cover the size a big picture is rasterised at, decoding beside the frames, broken files, and
 * when pixels are let go.
 */
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/engine/Engine.h"
#include "platform/log/Warn.h"
#include "platform/render/Camera.h"
#include "platform/render/PictureHeader.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/resources/ContentError.h"
#include "support/TempContent.h"

namespace {

namespace fs = std::filesystem;

// The red square is larger than the documents built here, so a drawn picture is red at its centre
// whatever attributes the root has.
std::string svg(const std::string& rootAttributes) {
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" " + rootAttributes +
           "><rect x=\"0\" y=\"0\" width=\"4000\" height=\"4000\" fill=\"#ff0000\"/></svg>";
}

TEST(PictureHeader, ReadsTheSizeAFileDeclares) {
    struct Case {
        std::string bytes;
        bool picture;
        int width, height;
    };
    std::string png = "\x89PNG\r\n\x1a\n";
    // The length is given because the bytes hold zeros, at which a plain literal would end. Width
    // is 0x012c, or 300, and height 0x32, or 50.
    png += std::string("\0\0\0\x0dIHDR\0\0\x01\x2c\0\0\0\x32", 16);
    // Fractions round up, so 30.2 gives 31. A side that is not declared comes from the viewBox
    // unscaled: width 24 with a 12 by 8 box gives 24 by 8, not 24 by 16. A picture with size 0 by
    // 0 is one that was recognised but whose size the header could not tell.
    const Case cases[] = {
        {svg("width=\"40\" height=\"30\""), true, 40, 30},
        {svg("width='40px' height = '30.2px'"), true, 40, 31},
        {svg("viewBox=\"0 0 4000 360\""), true, 4000, 360},
        {svg("viewBox=\"0,0,12,8\" width=\"24\""), true, 24, 8},
        {"<?xml version=\"1.0\"?>\n<!-- drawn by hand -->\n<!DOCTYPE svg>\n" +
             svg("width=\"5\" height=\"6\""),
         true, 5, 6},
        {"\xEF\xBB\xBF" + svg("width=\"5\" height=\"6\""), true, 5, 6},
        {svg("width=\"10mm\" height=\"6\""), true, 0, 0},  // other units: the decoder says
        {svg("stroke-width=\"3\""), true, 0, 0},           // a look-alike name is not the width
        {png, true, 300, 50},
        {"\x89PNG\r\n\x1a\n", false, 0, 0},
        {"<html><svg width=\"4\" height=\"4\"></svg></html>", false, 0, 0},
        {"<svgx width=\"4\" height=\"4\"/>", false, 0, 0},
        {"plain words", false, 0, 0},
        {"", false, 0, 0},
    };
    for (const Case& c : cases) {
        const engine::PictureHeader h = engine::readPictureHeader(c.bytes);
        EXPECT_EQ(h.picture, c.picture) << c.bytes;
        EXPECT_EQ(h.width, c.width) << c.bytes;
        EXPECT_EQ(h.height, c.height) << c.bytes;
    }
}

// The size a sprite has in the world comes from its header alone; the decoder must agree, for
// every picture the game ships.
TEST(PictureHeader, EveryContentPictureDeclaresTheSizeItDecodesTo) {
    int checked = 0;
    for (const auto& entry : fs::recursive_directory_iterator(SIDESTRIKE_SOURCE_CONTENT)) {
        const std::string ext = entry.path().extension().string();
        if (ext != ".svg" && ext != ".png") continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        const engine::PictureHeader h = engine::readPictureHeader(bytes.str());
        // Decodes the whole file independently of the header reader, to have a size to compare
        // with.
        SDL_Surface* decoded = IMG_Load(entry.path().string().c_str());
        ASSERT_TRUE(decoded) << entry.path();
        EXPECT_TRUE(h.picture) << entry.path();
        EXPECT_EQ(h.width, decoded->w) << entry.path();
        EXPECT_EQ(h.height, decoded->h) << entry.path();
        SDL_FreeSurface(decoded);
        ++checked;
    }
    // Without this, a content folder holding no pictures would pass unnoticed.
    EXPECT_GT(checked, 0);
}

// The order of the members matters: settings() reads the content folder while the engine is being
// built, and the world, camera object and camera each come from the member before. Destruction
// runs backwards, so the engine is gone before its folder is.
class Pictures : public ::testing::Test {
protected:
    testsupport::TempContent content;
    engine::Engine engine{settings()};
    engine::World& world = engine.world();
    engine::GameObject& cameraObject = world.createObject("Main Camera");
    engine::Camera& camera = cameraObject.addComponent<engine::Camera>();

    engine::EngineSettings settings() {
        engine::EngineSettings s;
        s.contentRoot = content.root();
        return s;
    }
    // This is half the height of the view: 7.2 units over 720 pixels.
    void SetUp() override { camera.orthographicSize = 3.6f; }  // 100 pixels per unit

    // At scale 1 a pixel of the file covers one pixel of the screen. The renderer is returned so
    // that a test can rescale, hide or destroy its object later.
    engine::SpriteRenderer& show(const std::shared_ptr<engine::Sprite>& sprite, float scale = 1) {
        engine::GameObject& o = world.createObject("picture");
        o.setLocalScale({scale, scale, 1});
        auto& r = o.addComponent<engine::SpriteRenderer>();
        r.sprite = sprite;
        return r;
    }
};

TEST_F(Pictures, LoadingDecodesNothingAndTheFirstDrawDecodesOnce) {
    content.write("Small.svg", svg("width=\"40\" height=\"20\""));
    const auto sprite = world.resources().load<engine::Sprite>("Small");
    ASSERT_TRUE(sprite);
    // 40 pixels at 100 to the unit make 0.4, known here before a single pixel is decoded.
    EXPECT_EQ(sprite->size().x, 0.4f);
    EXPECT_EQ(sprite->size().y, 0.2f);
    EXPECT_FALSE(sprite->hasPixels());

    show(sprite);
    engine.step();
    ASSERT_TRUE(sprite->hasPixels());
    EXPECT_EQ(sprite->pixelBytes(), 40u * 20u * 4u);
    // The middle of the 1280 by 720 screen, which the picture covers.
    EXPECT_NEAR(world.render().pixel(640, 360).r, 1, 0.01f);

    // Pixels let go come back from the file at the next draw.
    sprite->releasePixels();
    EXPECT_FALSE(sprite->hasPixels());
    engine.step();
    EXPECT_TRUE(sprite->hasPixels());
    EXPECT_NEAR(world.render().pixel(640, 360).r, 1, 0.01f);
}

TEST_F(Pictures, ABigPictureDrawnSmallIsRasterisedSmallAndKeepsItsWorldSize) {
    content.write("Wide.svg", svg("width=\"4000\" height=\"400\" viewBox=\"0 0 10 10\""));
    const auto sprite = world.resources().load<engine::Sprite>("Wide");
    ASSERT_TRUE(sprite);
    engine::SpriteRenderer& r = show(sprite, 0.25f);
    engine.step();
    // 4000 pixels at scale 0.25 need 1000.
    EXPECT_EQ(sprite->textureWidth(), 1000) << "drawn at a quarter of its own size";
    EXPECT_EQ(sprite->size().x, 40.0f);
    EXPECT_NEAR(r.bounds().size().x, 10.0f, 1e-4f) << "the world size is the file's own";

    // Drawn larger later, it is rasterised again at the new size; never above its own.
    r.gameObject().setLocalScale({0.6f, 0.6f, 1});
    engine.step();
    // Scale 0.6 needs 2400 pixels, and the picture gets 2500: the rasterised size may lie somewhat
    // above the need.
    EXPECT_EQ(sprite->textureWidth(), 2500);
    r.gameObject().setLocalScale({3, 3, 1});
    engine.step();
    // Scale 3 would ask for 12000, so the file's own width is the limit.
    EXPECT_EQ(sprite->textureWidth(), 4000);
}

// In a window a big picture is rasterised beside the frames: they go on without it, and it is
// drawn, at the size asked for, once it is ready.
TEST_F(Pictures, InAWindowABigPictureComesBesideTheFrames) {
    // The setting is static and outlasts the test, so a destructor turns it off, even when a
    // failed ASSERT returns early.
    struct Aside {
        Aside() { engine::Sprite::decodeBigPicturesAside(true); }
        ~Aside() { engine::Sprite::decodeBigPicturesAside(false); }
    } aside;
    content.write("Wide.svg", svg("width=\"4000\" height=\"400\" viewBox=\"0 0 10 10\""));
    const auto sprite = world.resources().load<engine::Sprite>("Wide");
    ASSERT_TRUE(sprite);
    show(sprite, 0.25f);
    int frames = 0;
    // Stops as soon as the pixels arrive. The pauses give the decoding time, about two seconds in
    // all if it never finishes, and then the assertion below fails.
    for (; frames < 400 && !sprite->hasPixels(); ++frames) {
        engine.step();
        if (!sprite->hasPixels()) SDL_Delay(5);
    }
    ASSERT_TRUE(sprite->hasPixels()) << "it came within " << frames << " frames";
    EXPECT_EQ(sprite->textureWidth(), 1000) << "drawn at a quarter of its own size";
}

TEST_F(Pictures, AFileThatIsNoPictureStopsTheLoadAndAnUndecodableOneDrawsNothing) {
    content.write("Words.svg", "not a picture at all");
    EXPECT_THROW(world.resources().load<engine::Sprite>("Words"), engine::ContentError);

    // The header declares 8 by 8 and nothing follows it, so loading succeeds and the failure comes
    // at the first draw.
    content.write("Broken.png",
                  std::string("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\0\x08\0\0\0\x08", 24));
    const auto broken = world.resources().load<engine::Sprite>("Broken");
    ASSERT_TRUE(broken);
    EXPECT_EQ(broken->width(), 8);
    show(broken);
    engine::WarningCapture warnings;
    engine.step();
    // The second frame meets the same broken picture and must not warn again.
    engine.step();
    EXPECT_FALSE(broken->hasPixels());
    EXPECT_EQ(warnings.warnings().size(), 1u) << "said once";
    EXPECT_EQ(warnings.count("Broken.png: cannot be decoded"), 1);
}

TEST_F(Pictures, ASceneLoadLetsGoOfWhatNoObjectHoldsAndLowMemoryOfWhatIsNotOnTheScreen) {
    content.write("A.svg", svg("width=\"20\" height=\"20\""));
    content.write("B.svg", svg("width=\"20\" height=\"20\""));
    content.write("scenes/empty.json", R"({"objects": []})");
    // These two pointers stay alive to the end of the test, so it is the objects in the world that
    // decide what is kept, not whether someone still points to the sprite.
    const auto a = world.resources().load<engine::Sprite>("A");
    const auto b = world.resources().load<engine::Sprite>("B");
    engine::SpriteRenderer& shownA = show(a);
    engine::SpriteRenderer& shownB = show(b);
    engine.step();
    ASSERT_TRUE(a->hasPixels());
    ASSERT_TRUE(b->hasPixels());

    // A goes with its object; B's object is hidden but still there.
    world.destroy(shownA.gameObject());
    shownB.gameObject().setActive(false);
    // Loaded on top, the empty scene leaves B's object in the world.
    world.loadSceneFile("scenes/empty", engine::LoadMode::OnTop);
    engine.step();
    engine.step();
    EXPECT_FALSE(a->hasPixels()) << "nothing holds it after the load";
    EXPECT_TRUE(b->hasPixels()) << "held by a live object, it stays while memory allows";

    // The event is only queued here; the next step handles it.
    engine.input().queueAppEvent(engine::AppEvent::LowMemory);
    engine.step();
    EXPECT_FALSE(b->hasPixels()) << "not on the screen";
    shownB.gameObject().setActive(true);
    engine.step();
    EXPECT_TRUE(b->hasPixels()) << "decoded again when shown again";
}

}  // namespace
