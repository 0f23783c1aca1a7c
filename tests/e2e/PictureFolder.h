#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "e2e/GameSession.h"

namespace e2e {

// Pictures of the game as a player sees it, for a person to look at: written only when
// SIDESTRIKE_PICTURES names a folder, skipped otherwise.
class PictureTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* folder = std::getenv("SIDESTRIKE_PICTURES");
        if (!folder || !*folder) GTEST_SKIP() << "SIDESTRIKE_PICTURES names no folder";
        out = folder;
        std::filesystem::create_directories(out);
    }
    // Draws one frame and saves it as `name`.png.
    void shoot(GameSession& s, const std::string& name) {
        s.engine->setDrawing(true);
        s.frames(1);
        s.engine->setDrawing(false);
        std::string error;
        EXPECT_TRUE(s.engine->render().saveScreenshot(out / (name + ".png"), error)) << error;
    }
    std::filesystem::path out;
};

}  // namespace e2e
