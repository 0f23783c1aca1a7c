/*
 * Builds a complete small game for interface tests: a temporary content folder with made-up
 * sounds, the game's real UI clips and one scene, and an engine running on top of it. The
 * constructor does all the set-up in a fixed order, from store to content to engine to scene, so a
 * test can ask for a manager at once. The managers are reached through their own static instances
 * and the scene text wires them to each other by object path. Tests then move time on with run()
 * and count sounds with startsOn().
 */
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "app/GameInfo.h"
#include "interface/AudioManager.h"
#include "interface/CameraManager.h"
#include "interface/ToastManager.h"
#include "interface/TutorialManager.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/World.h"
#include "platform/engine/Engine.h"
#include "platform/prefs/Prefs.h"
#include "support/TempContent.h"

namespace presentationtest {

// The audio, camera, toast and tutorial managers as the menu has them, over an in-memory store
// that the test may fill first, with short recipes for clips and the game's own toast clips.
class PresentationWorld {
public:
    // The callback fills the store before the engine exists, so whatever the managers read while
    // the scene loads is already there. Values put in `store` after construction come too late for
    // that.
    explicit PresentationWorld(const std::function<void(engine::Prefs&)>& before = {})
        : store(engine::Prefs::inMemory()) {
        if (before) before(*store);
        // These names must cover each "Sounds/..." path that scene() gives to the AudioManager. A
        // clip added there needs its name here too, or the path leads to no file.
        for (const char* name :
             {"button", "scroll", "menu", "game", "boss", "starting", "ending", "shield",
              "lightning", "drain", "slow", "spider1", "spider2", "spiderDeath", "emptyHit",
              "purchase", "refused", "reward", "bestScore"})
            content.write(std::string("Sounds/") + name + ".sound",
                          "wave sine\nfreq 440\nlength 0.5\nvolume 0.5\n");
        const auto clips = content.root() / "Animations/UI";
        // The recursive copy creates just the last folder of its target, so the parent
        // "Animations" has to be made first.
        std::filesystem::create_directories(clips);
        std::filesystem::copy(std::filesystem::path(SIDESTRIKE_SOURCE_CONTENT) / "Animations/UI",
                              clips, std::filesystem::copy_options::recursive);
        content.write("scenes/menu.json", scene());
        engine::EngineSettings s;
        s.contentRoot = content.root();
        // The engine gets a bare pointer; this object keeps the ownership of the store.
        s.prefs = store.get();
        s.app = sidestrike::gameInfo();
        engine = std::make_unique<engine::Engine>(s);
        world().loadSceneNow("scenes/menu", engine::LoadMode::Alone, 0);
        // One frame passes before the constructor returns, so tests begin with a scene that has
        // already been stepped.
        engine->step();
    }

    engine::World& world() { return engine->world(); }
    // These accessors dereference static instances, which belong to the whole process and not to
    // this object. They are meant for use while the scene made here is loaded.
    AudioManager& audio() { return *AudioManager::instance; }
    CameraManager& camera() { return *CameraManager::instance; }
    ToastManager& toasts() { return *ToastManager::instance; }
    TutorialManager& tutorial() { return *TutorialManager::instance; }
    engine::AudioSource& music() { return *audio().soundtrackSource; }

    // Turns seconds into frames at 60 a second, rounded to the nearest: 0.5 s gives 30 frames,
    // 0.01 s gives 1, and 0.008 s gives none.
    void run(double seconds) {
        const int frames = static_cast<int>(seconds * 60 + 0.5);
        for (int i = 0; i < frames; ++i)
            engine->step();
    }
    // How many clips the audio manager started on `source` since `from` (a count of starts).
    int startsOn(const std::string& source, std::uint64_t from) {
        // `from` is a value of audio().starts read earlier, so the difference is how many clips
        // started since. The newest entries are at the end of the list, so the loop begins that
        // many from the end: with 8 entries and 2 fresh starts it looks at indexes 6 and 7. If
        // more clips started than the list holds, the minimum keeps the index from going below
        // zero, and the starts no longer listed are not counted.
        int n = 0;
        const auto& recent = audio().recentStarts;
        const std::uint64_t fresh = audio().starts - from;
        for (std::size_t i = recent.size() - std::min<std::size_t>(fresh, recent.size());
             i < recent.size(); ++i)
            n += recent[i].source == source ? 1 : 0;
        return n;
    }

    // The order of these three matters: members are destroyed from last to first, so the engine
    // goes while its store and its content folder still exist.
    testsupport::TempContent content;
    std::unique_ptr<engine::Prefs> store;
    std::unique_ptr<engine::Engine> engine;

private:
    static std::string scene() {
        // Anchors at the parent's corners with no extra size make the rectangle fill its parent.
        const std::string rect = R"({"type": "UiRect", "anchorMin": [0, 0], "anchorMax": [1, 1],
                                     "sizeDelta": [0, 0]})";
        // A pair of components with SWITCH as a placeholder for the object's own name; sw() fills
        // it in.
        const std::string toggler = [&] {
            return std::string(R"({"type": "Toggler", "animator": "Canvas/SWITCH"},
                {"type": "Animator", "controller": "Animations/UI/Toggler", "realTime": true})");
        }();
        // Makes one switch object. It works on a copy of the template, so the placeholder is still
        // there for the next call, and the 6 is the length of "SWITCH". For "Sound" the animator
        // path becomes "Canvas/Sound", which is the path the AudioManager's soundToggler uses.
        auto sw = [&](const std::string& name) {
            std::string t = toggler;
            t.replace(t.find("SWITCH"), 6, name);
            return R"({"name": ")" + name + R"(", "components": [)" + rect + "," + t + "]}";
        };
        // Fields refer to objects by their path from the root, so renaming or moving an object
        // means changing each path that leads to it. The Tint object and the toast's Panel start
        // inactive, and both full-screen images start fully transparent.
        return R"({"objects": [
          { "name": "AudioManager", "components": [ {"type": "AudioSource"},
            { "type": "AudioManager", "soundToggler": "Canvas/Sound", "musicToggler": "Canvas/Music",
              "buttonClip": "Sounds/button", "scrollClip": "Sounds/scroll",
              "menuClip": "Sounds/menu", "gameClip": "Sounds/game", "bossMusic": "Sounds/boss",
              "startingClip": "Sounds/starting", "endingClip": "Sounds/ending",
              "shieldClip": "Sounds/shield", "lightningClip": "Sounds/lightning",
              "drainClip": "Sounds/drain", "slowClip": "Sounds/slow",
              "emptyHitClip": "Sounds/emptyHit", "purchaseClip": "Sounds/purchase",
              "refusedClip": "Sounds/refused", "rewardClip": "Sounds/reward",
              "bestScoreClip": "Sounds/bestScore",
              "spiderClips": ["Sounds/spider1", "Sounds/spider2", "Sounds/spiderDeath"],
              "hitSource": "AudioManager/Hit", "swingSource": "AudioManager/Swing",
              "soundtrackSource": "AudioManager/Music",
              "effect1Source": "AudioManager/Effect1", "effect2Source": "AudioManager/Effect2" } ],
            "children": [
              { "name": "Hit", "components": [ {"type": "AudioSource"} ] },
              { "name": "Swing", "components": [ {"type": "AudioSource"} ] },
              { "name": "Music", "components": [ {"type": "AudioSource", "loop": true} ] },
              { "name": "Effect1", "components": [ {"type": "AudioSource"} ] },
              { "name": "Effect2", "components": [ {"type": "AudioSource"} ] } ] },
          { "name": "CameraManager", "components": [ { "type": "CameraManager",
              "blackFlash": "Canvas/Flash", "grayscaleSubstitude": "Canvas/Tint" } ] },
          { "name": "TutorialManager", "components": [ { "type": "TutorialManager",
              "tutorialToggler": "Canvas/Tutorial" } ] },
          { "name": "Canvas", "components": [ {"type": "Canvas"} ], "children": [
            { "name": "Tint", "active": false, "components": [ )" +
               rect + R"(, {"type": "Image", "color": [0, 0, 0, 0]} ] },
            { "name": "Flash", "components": [ )" +
               rect + R"(, {"type": "Image", "color": [0, 0, 0, 0]} ] },
            { "name": "Toast", "components": [ )" +
               rect + R"(, {"type": "ToastManager", "text": "Canvas/Toast/Panel/Text"},
                {"type": "Animator", "controller": "Animations/UI/Toast", "realTime": true} ],
              "children": [ { "name": "Panel", "active": false, "components": [ )" +
               rect + R"(, {"type": "CanvasGroup"} ], "children": [
                { "name": "Text", "components": [ )" +
               rect + R"(, {"type": "Label"} ] } ] } ] },
            )" +
               sw("Sound") + "," + sw("Music") + "," + sw("Tutorial") + R"( ] } ] })";
    }
};

}  // namespace presentationtest
