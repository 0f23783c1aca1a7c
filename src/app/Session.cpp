#include "app/Session.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "app/ContentCheck.h"
#include "economy/HTTPManager.h"
#include "match/GameManager.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/World.h"
#include "platform/device/Application.h"
#include "platform/engine/MessageBox.h"
#include "platform/engine/SystemMessages.h"
#include "platform/log/Warn.h"
#include "platform/render/RenderSystem.h"
#include "platform/resources/Resources.h"
#include "platform/services/OpenUri.h"
#include "platform/ui/UiRect.h"

namespace sidestrike {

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

// A shown control's centre in a touch's pixels (from the bottom-left), found by its path from a
// scene root, so that a script taps the same control at any window size.
std::optional<engine::Vec2> centreOf(const engine::World& world, std::string_view path,
                                     float screenHeight) {
    const std::size_t slash = path.find('/');
    engine::GameObject* object = world.find(path.substr(0, slash));
    if (object && slash != std::string_view::npos)
        object = object->findChild(path.substr(slash + 1));
    const engine::UiRect* rect =
        object && object->activeInHierarchy() ? object->getComponent<engine::UiRect>() : nullptr;
    if (!rect) return std::nullopt;
    const engine::ScreenRect r = rect->currentScreenRect();
    if (r.empty()) return std::nullopt;
    return engine::Vec2{r.x + r.width / 2, screenHeight - (r.y + r.height / 2)};
}

// One line per fault on stderr and 1, or the summary on stdout and 0.
int reportContentCheck(engine::World& world) {
    const ContentCheck check = checkContent(world);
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

}  // namespace

std::unique_ptr<Session> Session::open(const Options& options, const engine::AppInfo& app,
                                       const char* argv0, int& exitCode) {
    std::unique_ptr<Session> session(new Session(options, app));
    exitCode = session->setUp(argv0);
    if (exitCode >= 0) session.reset();
    return session;
}

Session::Session(const Options& options, const engine::AppInfo& app)
    : options_(options), app_(app) {}

Session::~Session() = default;

int Session::setUp(const char* argv0) {
    const Options& options = options_;
    std::string message;
    const std::filesystem::path prefsFile = options.prefsFile.empty()
                                                ? engine::Prefs::defaultFile(app_.saveFolder)
                                                : std::filesystem::path(options.prefsFile);
    // A look at saves that do not exist must not make them.
    std::error_code ec;
    if (options.printPrefs && !std::filesystem::exists(prefsFile, ec)) return 0;
    prefs_ = engine::Prefs::open(prefsFile, message);
    // Two copies playing on one save would each write its own figures over the other's. A look
    // at the saves or at the content writes nothing, and may share them.
    if (prefs_->saving() == engine::Prefs::Saving::kOtherCopy && !options.printPrefs &&
        !options.checkContent) {
        const std::string refusal = "Preferences file '" + prefsFile.string() +
                                    "' is in use by another copy of the game; close that one "
                                    "before starting it again.";
        engine::warn("Prefs", refusal);
        if (!options.headless) engine::showMessageBox(app_.title, refusal);
        return 1;
    }
    if (!message.empty()) engine::warn("Prefs", message);

    if (options.printPrefs) {
        for (const auto& [key, value] : prefs_->entries()) {
            std::printf("%s=%s\n", key.c_str(), value.c_str());
        }
        return 0;
    }

    if (!options.headless && !options.checkContent) {
        engine::WindowSettings ws{options.width, options.height, options.fullscreen, app_.title};
        // For measuring the game's own frame cap, which holds where a driver gives no vsync.
        if (const char* no = std::getenv("SIDESTRIKE_NO_VSYNC"); no && *no && *no != '0')
            ws.vsync = false;
        std::string error;
        window_ = engine::Window::open(ws, error);
        if (!window_) engine::warn("Window", error + "; running headless");
    }

    // The leaderboards live beside the saves, and in memory whenever the saves do.
    services_.emplace(prefs_->persistent() ? engine::GameServices::fileBeside(prefs_->file())
                                           : std::filesystem::path());
    // Only a player at a window has a browser to send anywhere.
    engine::setSystemUriOpening(window_ != nullptr);

    engine::EngineSettings settings;
    settings.contentRoot = engine::findContentRoot(argv0, options.contentDir, app_.name);
    // Read without one, every file would be missing and the first fault found would hide why.
    if (!std::filesystem::is_directory(settings.contentRoot, ec)) {
        engine::warn("main", "no content folder at " + settings.contentRoot.string());
        return 1;
    }
    settings.seed = options.seed.value_or(0);
    settings.fixedFrameTime = options.frameTime;
    settings.headless = !window_;
    settings.width = options.width;
    settings.height = options.height;
    settings.prefs = prefs_.get();
    settings.services = &*services_;
    settings.app = app_;

    if (options.setupUrl) {
        setupUrl_ = HTTPManager::baseAddressAsked.connect(
            [url = *options.setupUrl](std::string& base) { base = url; });
    }
    engine_ = std::make_unique<engine::Engine>(settings);
    engine::World& world = engine_->world();
    if (options.checkContent) return reportContentCheck(world);
    if (window_) {
        world.render().useTarget(window_->target());
        engine_->input().setScreenSize(window_->drawableSize());
    }
    if (!options.inputFile.empty()) {
        script_ = engine::InputScript::load(options.inputFile);
        engine_->setInputScript(&script_, [this](std::string_view path) {
            return centreOf(engine_->world(), path, engine_->input().screenSize().y);
        });
    }
    if (!options.traceFile.empty()) {
        trace_ = std::make_unique<Trace>(options.traceFile);
        if (!trace_->ok()) {
            engine::warn("main", "cannot write the trace to " + options.traceFile);
            return 1;
        }
    }
    if (!options.recordAudioFile.empty()) {
        if (window_) {
            engine::warn("main",
                         "--record-audio records headless runs; this one plays its "
                         "sound to the sound card");
        } else {
            recording_ = std::make_unique<engine::WavWriter>(options.recordAudioFile,
                                                             engine::AudioDevice::kLoopbackRate);
            if (!recording_->ok()) {
                engine::warn("main", "cannot write the recording to " + options.recordAudioFile);
                return 1;
            }
        }
    }
    if (options.bot) bot_.emplace(settings.seed);
    if (options.botPurchases) purchases_.emplace(settings.seed);

    world.validateContent();
    loadFirstScene(world);
    runsAtStart_ = GameManager::finishedRuns;

    // A run counted in finished runs goes on until they are done; anything else has an end.
    headlessFrames_ = std::numeric_limits<std::uint64_t>::max();
    if (options.frames)
        headlessFrames_ = *options.frames;
    else if (!options.runs)
        headlessFrames_ =
            options.inputFile.empty() ? kDefaultHeadlessFrames : script_.lastFrame() + 1;
    // Nobody watches a headless run: only the frame kept as a screenshot is drawn.
    if (!window_) engine_->setDrawing(false);
    return -1;
}

bool Session::runsDone() const {
    return options_.runs &&
           static_cast<std::uint64_t>(GameManager::finishedRuns - runsAtStart_) >= *options_.runs;
}

void Session::step(bool measured) {
    engine::World& world = engine_->world();
    if (bot_) bot_->act(world, engine_->input());
    if (purchases_) purchases_->act();
    if (measured)
        engine_->stepMeasured();
    else
        engine_->step();
    if (trace_) trace_->record(world);
    // What the loopback device mixed for the frame, which a sound card would have played.
    if (recording_) recording_->write(world.audio().lastMix());
}

bool Session::frame() {
    if (over_) return false;
    over_ = true;
    if (window_) {
        if ((options_.frames && framesRun_ >= *options_.frames) ||
            !window_->pumpEvents(engine_->input()) || runsDone())
            return false;
        // A trace is there to be compared with other runs: its frames all last the fixed time,
        // whatever the display took.
        step(!trace_);
        window_->present();
        ++framesRun_;
        over_ = false;
        return true;
    }
    if (framesRun_ >= headlessFrames_ || runsDone() || engine::quitRequested()) {
        // A run that ended by its count of runs keeps the frame it ended on as its picture.
        if (!options_.screenshotFile.empty() && runsDone()) {
            engine_->setDrawing(true);
            step(false);
        }
        return false;
    }
    if (framesRun_ + 1 == headlessFrames_ && !options_.screenshotFile.empty())
        engine_->setDrawing(true);
    step(false);
    ++framesRun_;
    over_ = false;
    return true;
}

// A trace cut short by a full disk is a failed run, not a quiet success.
int Session::finish() {
    const bool pictureSaved = saveScreenshot(engine_->world(), options_.screenshotFile);
    if (trace_ && !trace_->finish()) {
        engine::warn("main", "could not write the whole trace to " + options_.traceFile);
        return 1;
    }
    if (recording_ && !recording_->finish()) {
        engine::warn("main", "could not write the whole recording to " + options_.recordAudioFile);
        return 1;
    }
    return pictureSaved ? 0 : 1;
}

}  // namespace sidestrike
