#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>

#include "app/Bot.h"
#include "app/GameInfo.h"
#include "economy/EconomyManager.h"
#include "economy/SocialManager.h"
#include "interface/UIManager.h"
#include "interface/UIScreen.h"
#include "match/CharacterController.h"
#include "match/GameManager.h"
#include "match/MasterGenerator.h"
#include "match/NpcGenerator.h"
#include "platform/core/World.h"
#include "platform/engine/Engine.h"
#include "platform/input/Input.h"
#include "platform/prefs/Prefs.h"
#include "platform/services/GameServices.h"
#include "platform/services/OpenUri.h"
#include "platform/ui/Button.h"
#include "support/StatePrinters.h"

namespace e2e {

namespace fs = std::filesystem;

// A folder of the test's own, removed afterwards; the store of a "device" lives in it, so two
// sessions over the same folder are two launches of the game on one phone.
class Device {
public:
    Device() { fs::create_directories(dir); }
    ~Device() {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    Device(const Device&) = delete;
    Device& operator=(const Device&) = delete;
    fs::path prefsFile() const { return dir / "prefs.sqlite"; }

    fs::path dir =
        fs::temp_directory_path() / ("sidestrike-game-" + std::to_string(std::random_device{}()));
};

// A copy of the real content that a test may change, removed afterwards.
class ContentCopy {
public:
    ContentCopy() { fs::copy(SIDESTRIKE_SOURCE_CONTENT, root, fs::copy_options::recursive); }
    ~ContentCopy() {
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    ContentCopy(const ContentCopy&) = delete;
    ContentCopy& operator=(const ContentCopy&) = delete;

    fs::path root = fs::temp_directory_path() /
                    ("sidestrike-content-" + std::to_string(std::random_device{}()));
};

// One launch of the real game, headless, on the real content: the menu scene is loaded as the
// executable loads it, and the test plays through the game's own controls.
class GameSession {
public:
    // `opened` sees the store before the game does (a test hook goes in there). The screen is
    // `width` by `height` pixels; each frame lasts `frameTime` seconds.
    explicit GameSession(const Device& device, std::uint64_t seed = 1,
                         fs::path content = SIDESTRIKE_SOURCE_CONTENT,
                         const std::function<void(engine::Prefs&)>& opened = {}, int width = 1280,
                         int height = 720, double frameTime = 1.0 / 60.0) {
        std::string message;
        prefs = engine::Prefs::open(device.prefsFile(), message);
        if (opened) opened(*prefs);
        // A launch of the program: one sign-in to come, the boards beside the saves.
        SocialManager::isFistRun = true;
        engine::clearOpenedUris();
        services = std::make_unique<engine::GameServices>(
            engine::GameServices::fileBeside(device.prefsFile()));
        engine::EngineSettings s;
        s.contentRoot = std::move(content);
        s.seed = seed;
        s.prefs = prefs.get();
        s.services = services.get();
        s.app = sidestrike::gameInfo();
        s.width = width;
        s.height = height;
        s.fixedFrameTime = frameTime;
        engine = std::make_unique<engine::Engine>(s);
        engine->setDrawing(false);  // nobody looks; the tests read the game's state
        world().validateContent();
        world().loadSceneNow("scenes/menu", engine::LoadMode::Alone, 0);
        frames(2);
    }

    engine::World& world() { return engine->world(); }
    engine::Input& input() { return engine->input(); }
    GameManager& game() { return *GameManager::instance; }
    UIManager& ui() { return *UIManager::instance; }
    CharacterController* player() { return CharacterController::player.get(); }
    std::string screen() {
        const UIScreen* s =
            UIManager::instance ? UIManager::instance->currentScreen.get() : nullptr;
        return s ? s->gameObject().name : "";
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            if (bot) bot->act(world(), input());
            engine->step();
        }
    }
    // Steps until `done` holds; false if it did not within `limit` frames.
    bool until(const std::function<bool()>& done, int limit = 3600) {
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            frames(1);
        }
        return done();
    }

    // Clicks the button of the current screen whose first call is `operation`, as a finger would.
    bool press(const std::string& operation) {
        const UIScreen* s =
            UIManager::instance ? UIManager::instance->currentScreen.get() : nullptr;
        if (!s) return false;
        for (engine::Button* b : s->gameObject().getComponentsInChildren<engine::Button>()) {
            if (b->onClick.bound() && b->onClick.calls.front().operation == operation) {
                b->click();
                return true;
            }
        }
        return false;
    }

    // From the menu to a run in play.
    bool startRun() {
        if (!until([&] {
                return screen() == "MainScreen" || screen() == "GameOverScreen" ||
                       screen() == "RatePopup";
            }))
            return false;
        // After the thirteenth run the rating prompt comes over the game-over screen: LATER.
        if (screen() == "RatePopup") {
            if (!until([&] { return UIManager::instance->currentScreen->isOpen; })) return false;
            if (!press("pressedNo")) return false;
            if (!until([&] { return screen() == "GameOverScreen"; })) return false;
        }
        if (!until([&] { return UIManager::instance->currentScreen->isOpen; })) return false;
        if (!press("loadGame")) return false;
        return until([&] { return game().state() == GameState::Playing && player(); });
    }

    // The living enemies of one side (+1 the left spawner's, -1 the right one's).
    std::vector<CharacterController*> enemies(int side) {
        std::vector<CharacterController*> out;
        CharacterController* p = player();
        NpcGenerator* g = p ? (side > 0 ? p->leftGenerator : p->rightGenerator).get() : nullptr;
        if (!g) return out;
        for (const auto& r : g->npcs()) {
            if (r) out.push_back(r.get());
        }
        return out;
    }
    // The distance from the player to the nearest living enemy of one side.
    float nearest(int side) {
        float best = 1e9f;
        for (CharacterController* e : enemies(side)) {
            best = std::min(
                best, std::abs(e->gameObject().position().x - player()->gameObject().position().x));
        }
        return best;
    }

    std::unique_ptr<engine::Prefs> prefs;
    std::unique_ptr<engine::GameServices> services;
    std::unique_ptr<engine::Engine> engine;
    std::optional<sidestrike::Bot> bot;
};

}  // namespace e2e
