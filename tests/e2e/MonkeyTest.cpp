#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "e2e/GameSession.h"
#include "platform/ui/Label.h"
#include "platform/ui/UiRect.h"

// Whole games played by a monkey: a seeded random script that taps anywhere and on the visible
// buttons, presses back and the arrows at random moments and now and then looks away, while the
// interface's promises are checked after every frame. SIDESTRIKE_MONKEY_SEEDS=N plays N seeds
// instead of the few of the normal run.
namespace {

using e2e::Device;
using e2e::GameSession;

constexpr float kPaused = 0.0001f;
constexpr float kSlowed = 0.6f;
constexpr int kMonkeyFrames = 1500;      // between two checks that the way home is open
constexpr int kSegments = 3;             // per seed
constexpr int kOpeningFrames = 60;       // a current screen is open within a second
constexpr int kWayHomeFrames = 60 * 40;  // the main screen is back within 40 s, a death included

std::vector<engine::Button*> visibleButtons(GameSession& s) {
    std::vector<engine::Button*> out;
    engine::GameObject* root = s.world().find("Canvas");
    if (!root) return out;
    for (engine::Button* b : root->getComponentsInChildren<engine::Button>()) {
        const engine::ScreenRect r = b->getComponent<engine::UiRect>()->currentScreenRect();
        if (r.width > 0 && r.height > 0) out.push_back(b);
    }
    return out;
}

void tapAt(GameSession& s, float x, float y) {
    s.input().queueTap({x, y});
}

void tap(GameSession& s, const engine::Button& b) {
    const engine::ScreenRect r = b.getComponent<engine::UiRect>()->currentScreenRect();
    tapAt(s, r.x + r.width / 2, s.input().screenSize().y - (r.y + r.height / 2));
}

// Watches the interface frame by frame and names the first promise it breaks.
class Invariants {
public:
    std::string check(GameSession& s) {
        ++checks;
        UIManager& ui = s.ui();
        const UIScreen* current = ui.currentScreen.get();
        if (!current) return "no current screen";
        notOpen_ = (current == lastCurrent_ && !current->isOpen) ? notOpen_ + 1 : 0;
        lastCurrent_ = current;
        if (notOpen_ > kOpeningFrames)
            return "the current screen " + current->gameObject().name + " never opens";
        for (UIScreen* screen : s.world().find("Canvas")->getComponentsInChildren<UIScreen>()) {
            if (screen->isOpen && !shownUnder(current, screen))
                return screen->gameObject().name + " is open but neither current nor beneath it";
        }
        const float scale = s.world().clock().timeScale();
        if (scale != 1.0f && scale != kSlowed && scale != kPaused)
            return "time scale " + std::to_string(scale);
        if (ui.paused != (scale == kPaused)) return "paused and the time scale disagree";
        // The options may open over the pause screen, and only over it.
        const bool overPause = current->isPopup && current->previousScreen == ui.pauseScreen;
        if (ui.paused && current != ui.pauseScreen.get() && !overPause)
            return "paused under " + current->gameObject().name;
        if (s.game().state() == GameState::Playing && !s.player())
            return "a run in play without a player";
        return "";
    }

    long checks = 0;

private:
    // `screen` is `current` or lies beneath the popups over it.
    static bool shownUnder(const UIScreen* current, const UIScreen* screen) {
        for (const UIScreen* s = current; s; s = s->isPopup ? s->previousScreen.get() : nullptr) {
            if (s == screen) return true;
        }
        return false;
    }

    const UIScreen* lastCurrent_ = nullptr;
    int notOpen_ = 0;
};

struct Report {
    long frames = 0;
    long checks = 0;
    int wayHome = 0;
    int runs = 0;
    int pauses = 0;
    std::vector<std::string> failures;
};

// One frame of monkey business.
void monkey(GameSession& s, std::mt19937& rng, bool& away) {
    std::uniform_real_distribution<float> unit(0, 1);
    const engine::Vec2 size = s.input().screenSize();
    if (unit(rng) < 0.04f) tapAt(s, unit(rng) * size.x, unit(rng) * size.y);
    if (unit(rng) < 0.03f) {
        const std::vector<engine::Button*> buttons = visibleButtons(s);
        if (!buttons.empty()) {
            tap(s,
                *buttons[std::uniform_int_distribution<std::size_t>(0, buttons.size() - 1)(rng)]);
        }
    }
    if (unit(rng) < 0.01f) s.input().queueKey(engine::Key::Back);
    if (unit(rng) < 0.03f)
        s.input().queueKey(unit(rng) < 0.5f ? engine::Key::Left : engine::Key::Right);
    if (unit(rng) < (away ? 0.05f : 0.003f)) {
        s.input().queueAppEvent(away ? engine::AppEvent::FocusGained : engine::AppEvent::FocusLost);
        away = !away;
    }
}

// What a player who wants to go home does: back out of menus and popups, resume a pause, let the
// enemies end a run, and leave the game-over screen.
void headHome(GameSession& s) {
    UIManager& ui = s.ui();
    const UIScreen* current = ui.currentScreen.get();
    if (!current || !current->isOpen || s.world().clock().frameCount() % 10 != 0) return;
    if (current == ui.pauseScreen.get()) {
        if (!ui.countdownObj->text.empty()) return;
        for (engine::Button* b : visibleButtons(s)) {
            if (b->onClick.has("play")) tap(s, *b);
        }
        return;
    }
    if (current->isGame) return;
    s.input().queueKey(engine::Key::Back);
}

bool atHome(GameSession& s) {
    const UIScreen* current = s.ui().currentScreen.get();
    return current && current == s.ui().mainScreen.get() && current->isOpen;
}

void play(std::uint32_t seed, Report& report) {
    Device phone;
    GameSession s(phone, seed);
    std::mt19937 rng(seed);
    Invariants invariants;
    bool away = false, wasPlaying = false, wasPaused = false;
    const auto step = [&](const char* phase) {
        s.frames(1);
        ++report.frames;
        const std::string broken = invariants.check(s);
        const bool playing = s.game().state() == GameState::Playing;
        report.runs += playing && !wasPlaying;
        wasPlaying = playing;
        report.pauses += s.ui().paused && !wasPaused;
        wasPaused = s.ui().paused;
        if (!broken.empty() && report.failures.size() < 10) {
            report.failures.push_back("seed " + std::to_string(seed) + ", frame " +
                                      std::to_string(s.world().clock().frameCount()) + " (" +
                                      phase + "): " + broken);
        }
        return broken.empty();
    };
    for (int segment = 0; segment < kSegments; ++segment) {
        for (int i = 0; i < kMonkeyFrames; ++i) {
            monkey(s, rng, away);
            if (!step("monkey")) break;
        }
        if (away) {
            s.input().queueAppEvent(engine::AppEvent::FocusGained);
            away = false;
        }
        int waited = 0;
        while (!atHome(s) && waited++ < kWayHomeFrames) {
            headHome(s);
            step("home");
        }
        if (atHome(s)) {
            ++report.wayHome;
        } else if (report.failures.size() < 10) {
            report.failures.push_back("seed " + std::to_string(seed) + ": no way home from " +
                                      s.screen());
        }
    }
    report.checks += invariants.checks;
}

void playSeeds(std::uint32_t first, std::uint32_t count) {
    Report report;
    for (std::uint32_t seed = first; seed < first + count; ++seed)
        play(seed, report);
    std::printf(
        "monkey: %u seeds from %u, %ld frames, %ld invariant checks, %d runs, %d pauses, %d "
        "ways home\n",
        count, first, report.frames, report.checks, report.runs, report.pauses, report.wayHome);
    for (const std::string& f : report.failures)
        ADD_FAILURE() << f;
}

TEST(Monkey, AFewSeedsKeepEveryScreenPromise) {
    const char* many = std::getenv("SIDESTRIKE_MONKEY_SEEDS");
    const char* first = std::getenv("SIDESTRIKE_MONKEY_FIRST");
    playSeeds(first ? static_cast<std::uint32_t>(std::strtoul(first, nullptr, 10)) : 1,
              many ? static_cast<std::uint32_t>(std::strtoul(many, nullptr, 10)) : 4);
}

}  // namespace
