#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/Bot.h"
#include "app/BotPurchases.h"
#include "app/ContentCheck.h"
#include "app/GameInfo.h"
#include "app/Options.h"
#include "app/Trace.h"
#include "economy/HTTPManager.h"
#include "match/GameManager.h"
#include "platform/core/World.h"
#include "platform/device/Application.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SystemMessages.h"
#include "platform/engine/Window.h"
#include "platform/input/InputScript.h"
#include "platform/log/Warn.h"
#include "platform/prefs/Prefs.h"
#include "platform/render/RenderSystem.h"
#include "platform/resources/ContentError.h"
#include "platform/resources/Resources.h"
#include "platform/services/GameServices.h"
#include "platform/services/OpenUri.h"

namespace {

// Headless runs without --frames or an input script stop after this many frames.
constexpr std::uint64_t kDefaultHeadlessFrames = 600;

void loadFirstScene(engine::World& world) {
    world.loadSceneNow(world.app().scenes.front(), engine::LoadMode::Alone, 0);
}

bool saveScreenshot(engine::World& world, const std::string& file) {
    if (file.empty()) return true;
    std::string error;
    if (world.render().saveScreenshot(file, error)) return true;
    engine::warn("main", "screenshot not saved: " + error);
    return false;
}

// One line per fault on stderr and 1, or the summary on stdout and 0.
int reportContentCheck(engine::World& world) {
    const sidestrike::ContentCheck check = sidestrike::checkContent(world);
    const std::string root = world.resources().root().string();
    for (const std::string& fault : check.faults)
        std::fprintf(stderr, "%s\n", fault.c_str());
    if (!check.faults.empty()) {
        std::fprintf(stderr, "%zu %s in the content at %s\n", check.faults.size(),
                     check.faults.size() == 1 ? "fault" : "faults", root.c_str());
        return 1;
    }
    std::printf("content at %s is good: %s\n", root.c_str(), check.summary.c_str());
    return 0;
}

int run(const sidestrike::Options& options, const engine::AppInfo& app, const char* argv0) {
    std::string message;
    const std::filesystem::path prefsFile = options.prefsFile.empty()
                                                ? engine::Prefs::defaultFile(app.saveFolder)
                                                : std::filesystem::path(options.prefsFile);
    // A look at saves that do not exist must not make them.
    std::error_code ec;
    if (options.printPrefs && !std::filesystem::exists(prefsFile, ec)) return 0;
    std::unique_ptr<engine::Prefs> prefs = engine::Prefs::open(prefsFile, message);
    if (!message.empty()) engine::warn("Prefs", message);

    if (options.printPrefs) {
        for (const auto& [key, value] : prefs->entries()) {
            std::printf("%s=%s\n", key.c_str(), value.c_str());
        }
        return 0;
    }

    std::unique_ptr<engine::Window> window;
    if (!options.headless && !options.checkContent) {
        engine::WindowSettings ws{options.width, options.height, options.fullscreen, app.title};
        // For measuring the game's own frame cap, which holds where a driver gives no vsync.
        if (const char* no = std::getenv("SIDESTRIKE_NO_VSYNC"); no && *no && *no != '0')
            ws.vsync = false;
        std::string error;
        window = engine::Window::open(ws, error);
        if (!window) engine::warn("Window", error + "; running headless");
    }

    // The leaderboards live beside the saves, and in memory whenever the saves do.
    engine::GameServices services(prefs->persistent()
                                      ? engine::GameServices::fileBeside(prefs->file())
                                      : std::filesystem::path());
    // Only a player at a window has a browser to send anywhere.
    engine::setSystemUriOpening(window != nullptr);

    engine::EngineSettings settings;
    settings.contentRoot = engine::findContentRoot(argv0, options.contentDir, app.name);
    settings.seed = options.seed.value_or(0);
    settings.fixedFrameTime = options.frameTime;
    settings.headless = !window;
    settings.width = options.width;
    settings.height = options.height;
    settings.prefs = prefs.get();
    settings.services = &services;
    settings.app = app;

    if (options.setupUrl) HTTPManager::commandLineAddress = *options.setupUrl;
    engine::Engine engine(settings);
    engine::World& world = engine.world();
    if (options.checkContent) return reportContentCheck(world);
    if (window) {
        world.render().useTarget(window->target());
        engine.input().setScreenSize(window->drawableSize());
    }
    engine::InputScript script;
    if (!options.inputFile.empty()) {
        script = engine::InputScript::load(options.inputFile);
        engine.setInputScript(&script);
    }
    std::unique_ptr<sidestrike::Trace> trace;
    if (!options.traceFile.empty()) {
        trace = std::make_unique<sidestrike::Trace>(options.traceFile);
        if (!trace->ok()) {
            engine::warn("main", "cannot write the trace to " + options.traceFile);
            return 1;
        }
    }
    std::optional<sidestrike::Bot> bot;
    if (options.bot) bot.emplace(settings.seed);
    std::optional<sidestrike::BotPurchases> purchases;
    if (options.botPurchases) purchases.emplace(settings.seed);

    world.validateContent();
    loadFirstScene(world);
    const int runsAtStart = GameManager::finishedRuns;
    const auto runsDone = [&] {
        return options.runs &&
               static_cast<std::uint64_t>(GameManager::finishedRuns - runsAtStart) >= *options.runs;
    };
    const auto frame = [&](bool measured) {
        if (bot) bot->act(world, engine.input());
        if (purchases) purchases->act();
        if (measured)
            engine.stepMeasured();
        else
            engine.step();
        if (trace) trace->record(world);
    };
    // A trace cut short by a full disk is a failed run, not a quiet success.
    const auto finish = [&](bool pictureSaved) {
        if (trace && !trace->finish()) {
            engine::warn("main", "could not write the whole trace to " + options.traceFile);
            return 1;
        }
        return pictureSaved ? 0 : 1;
    };

    if (window) {
        for (std::uint64_t i = 0; !options.frames || i < *options.frames; ++i) {
            if (!window->pumpEvents(engine.input()) || runsDone()) break;
            frame(true);
            window->present();
        }
        return finish(saveScreenshot(world, options.screenshotFile));
    }

    // A run counted in finished runs goes on until they are done; anything else has an end.
    std::uint64_t frames = std::numeric_limits<std::uint64_t>::max();
    if (options.frames)
        frames = *options.frames;
    else if (!options.runs)
        frames = options.inputFile.empty() ? kDefaultHeadlessFrames : script.lastFrame() + 1;
    // Nobody watches a headless run: only the frame kept as a screenshot is drawn.
    engine.setDrawing(false);
    for (std::uint64_t i = 0; i < frames; ++i) {
        if (runsDone() || engine::quitRequested()) break;
        if (i + 1 == frames && !options.screenshotFile.empty()) engine.setDrawing(true);
        frame(false);
    }
    // A run that ended by its count of runs keeps the frame it ended on as its picture.
    if (!options.screenshotFile.empty() && runsDone()) {
        engine.setDrawing(true);
        frame(false);
    }
    return finish(saveScreenshot(world, options.screenshotFile));
}

}  // namespace

int main(int argc, char** argv) {
    const engine::AppInfo app = sidestrike::gameInfo();
    engine::setWarningPrefix(app.name + ": ");
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    const auto options = sidestrike::parseOptions(args, error);
    if (!options) {
        engine::warn("main", error);
        std::fputs(sidestrike::usage(), stderr);
        return 2;
    }
    if (options->help) {
        std::fputs(sidestrike::usage(), stdout);
        return 0;
    }
    if (options->version) {
        std::printf("sidestrike %s\n", sidestrike::version());
        return 0;
    }
    engine::showSystemMessages(options->verbose);
    try {
        return run(*options, app, argv[0]);
    } catch (const engine::ContentError& e) {
        engine::warn("main", std::string("broken content: ") + e.what());
        return 1;
    } catch (const std::exception& e) {
        engine::warn("main", e.what());
        return 1;
    }
}
