#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>
#include <vector>

#include "app/Options.h"
#include "platform/core/World.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Window.h"
#include "platform/input/InputScript.h"
#include "platform/prefs/Prefs.h"
#include "platform/render/RenderSystem.h"
#include "platform/resources/ContentError.h"
#include "platform/resources/Resources.h"

namespace {

// Headless runs without --frames or an input script stop after this many frames.
constexpr std::uint64_t kDefaultHeadlessFrames = 600;

void loadFirstScene(engine::World& world) {
    engine::Scene& menu = world.loadSceneNow("scenes/menu", engine::LoadMode::Alone, 0);
    // Until the menu has something to show, the engine's demonstration scene stands in.
    if (menu.roots.empty() && !world.resources().find("scenes/demo", {".json"}).empty()) {
        world.loadSceneNow("scenes/demo", engine::LoadMode::OnTop);
    }
}

bool saveScreenshot(engine::World& world, const std::string& file) {
    if (file.empty()) return true;
    std::string error;
    if (world.system<engine::RenderSystem>().saveScreenshot(file, error)) return true;
    std::fprintf(stderr, "sidestrike: screenshot not saved: %s\n", error.c_str());
    return false;
}

int run(const sidestrike::Options& options, const char* argv0) {
    std::string message;
    const std::filesystem::path prefsFile = options.prefsFile.empty()
                                                ? engine::Prefs::defaultFile()
                                                : std::filesystem::path(options.prefsFile);
    std::unique_ptr<engine::Prefs> prefs = engine::Prefs::open(prefsFile, message);
    if (!message.empty()) std::fprintf(stderr, "sidestrike: %s\n", message.c_str());

    if (options.printPrefs) {
        for (const auto& [key, value] : prefs->entries()) {
            std::printf("%s=%s\n", key.c_str(), value.c_str());
        }
        return 0;
    }

    std::unique_ptr<engine::Window> window;
    if (!options.headless) {
        engine::WindowSettings ws{options.width, options.height, options.fullscreen, "Sidestrike"};
        std::string error;
        window = engine::Window::open(ws, error);
        if (!window) std::fprintf(stderr, "sidestrike: %s; running headless\n", error.c_str());
    }

    engine::EngineSettings settings;
    settings.contentRoot = engine::findContentRoot(argv0, options.contentDir);
    settings.seed = options.seed.value_or(0);
    settings.fixedFrameTime = options.frameTime;
    settings.headless = !window;
    settings.width = options.width;
    settings.height = options.height;
    settings.prefs = prefs.get();

    engine::Engine engine(settings);
    engine::World& world = engine.world();
    if (window) {
        world.system<engine::RenderSystem>().useTarget(window->target());
        engine.input().setScreenSize(window->drawableSize());
    }
    engine::InputScript script;
    if (!options.inputFile.empty()) {
        script = engine::InputScript::load(options.inputFile);
        engine.setInputScript(&script);
    }
    world.validateContent();
    loadFirstScene(world);

    if (window) {
        for (std::uint64_t frame = 0; !options.frames || frame < *options.frames; ++frame) {
            if (!window->pumpEvents(engine.input())) break;
            engine.stepMeasured();
            window->present();
        }
        return saveScreenshot(world, options.screenshotFile) ? 0 : 1;
    }

    const std::uint64_t frames = options.frames.value_or(
        options.inputFile.empty() ? kDefaultHeadlessFrames : script.lastFrame() + 1);
    // Nobody watches a headless run: only the frame kept as a screenshot is drawn.
    engine.setDrawing(false);
    for (std::uint64_t i = 0; i < frames; ++i) {
        if (i + 1 == frames && !options.screenshotFile.empty()) engine.setDrawing(true);
        engine.step();
    }
    return saveScreenshot(world, options.screenshotFile) ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    const auto options = sidestrike::parseOptions(args, error);
    if (!options) {
        std::fprintf(stderr, "sidestrike: %s\n%s", error.c_str(), sidestrike::usage());
        return 2;
    }
    if (options->help) {
        std::fputs(sidestrike::usage(), stdout);
        return 0;
    }
    try {
        return run(*options, argv[0]);
    } catch (const engine::ContentError& e) {
        std::fprintf(stderr, "sidestrike: broken content: %s\n", e.what());
        return 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "sidestrike: %s\n", e.what());
        return 1;
    }
}
