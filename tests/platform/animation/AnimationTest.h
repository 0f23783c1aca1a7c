#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>

#include "TestDoor.h"
#include "platform/animation/AnimationSystem.h"
#include "platform/animation/Animator.h"
#include "platform/engine/Engine.h"

namespace animationtest {

// A world of its own with a content folder of its own, removed afterwards.
class AnimationTest : public ::testing::Test {
protected:
    AnimationTest() {
        std::random_device rd;
        root_ = std::filesystem::temp_directory_path() /
                ("sidestrike-animation-" + std::to_string(rd()) + std::to_string(rd()));
        std::filesystem::create_directories(root_);
        engine::EngineSettings s;
        s.contentRoot = root_;
        engine_ = std::make_unique<engine::Engine>(s);
    }
    ~AnimationTest() override {
        engine_.reset();
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }

    engine::World& world() { return engine_->world(); }
    engine::Engine& engine() { return *engine_; }

    // Writes `text` at content path `path` (with its extension).
    void write(const std::string& path, const std::string& text) const {
        const auto file = root_ / path;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << text;
    }

    // An animator on `object` playing the controller at content path `controller`.
    engine::Animator& animate(engine::GameObject& object, const std::string& controller) {
        auto& a = object.addComponent<engine::Animator>();
        a.controller = world().resources().load<engine::AnimatorController>(controller);
        EXPECT_TRUE(a.controller) << controller;
        return a;
    }

    // Runs frames of `frame` seconds until `seconds` have passed; the last one may be shorter.
    void run(double seconds, double frame = 1.0 / 60) {
        while (seconds > 1e-12) {
            const double step = std::min(frame, seconds);
            engine_->step(step);
            seconds -= step;
        }
    }

private:
    std::filesystem::path root_;
    std::unique_ptr<engine::Engine> engine_;
};

}  // namespace animationtest
