#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>
#include <vector>

#include "app/Options.h"
#include "platform/engine/Engine.h"
#include "platform/input/InputScript.h"
#include "platform/prefs/Prefs.h"
#include "platform/resources/ContentError.h"
#include "platform/resources/Resources.h"

namespace {

// Headless runs without --frames or an input script stop after this many frames.
constexpr std::uint64_t kDefaultHeadlessFrames = 600;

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

    engine::EngineSettings settings;
    settings.contentRoot = engine::findContentRoot(argv0, options.contentDir);
    settings.seed = options.seed.value_or(0);
    settings.fixedFrameTime = options.frameTime;
    settings.headless = true;
    settings.prefs = prefs.get();
    if (!options.headless) {
        std::fprintf(stderr, "sidestrike: no window yet, running headless\n");
    }

    engine::Engine engine(settings);
    engine::InputScript script;
    if (!options.inputFile.empty()) {
        script = engine::InputScript::load(options.inputFile);
        engine.setInputScript(&script);
    }
    engine::World& world = engine.world();
    world.validateContent();
    world.loadSceneNow("scenes/menu", engine::LoadMode::Alone, 0);

    const std::uint64_t frames = options.frames.value_or(
        options.inputFile.empty() ? kDefaultHeadlessFrames : script.lastFrame() + 1);
    for (std::uint64_t i = 0; i < frames; ++i)
        engine.step();
    return 0;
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
