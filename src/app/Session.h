#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "app/Bot.h"
#include "app/BotPurchases.h"
#include "app/Options.h"
#include "app/Trace.h"
#include "platform/audio/WavWriter.h"
#include "platform/core/AppInfo.h"
#include "platform/core/Signal.h"
#include "platform/engine/Engine.h"
#include "platform/engine/FrameLoop.h"
#include "platform/engine/Window.h"
#include "platform/input/InputScript.h"
#include "platform/prefs/Prefs.h"
#include "platform/services/GameServices.h"

namespace sidestrike {

// One launch of the game: everything its frame loop needs, held in one place that outlives any
// one call, so that either a loop of our own or the browser (which calls back once per display
// frame, long after main has returned) can drive it a frame at a time (engine::runFrames).
//
//   auto session = Session::open(options, app, argv0, exitCode);
//   while (session && session->frame()) {}
//   return session ? session->finish() : exitCode;
class Session : public engine::FrameRun {
public:
    // Sets the game up and loads the first scene. Null when the launch is already over (saves
    // printed, content checked, a trace that cannot be written), with the exit status in
    // `exitCode`.
    static std::unique_ptr<Session> open(const Options& options, const engine::AppInfo& app,
                                         const char* argv0, int& exitCode);

    // Runs one frame of the loop; false (without running one) once the loop is over: the
    // window closed, the frames or the runs asked for done, the game quit.
    bool frame() override;
    // Keeps the screenshot and completes the trace; the exit status. Call once, after the loop.
    int finish() override;

    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;
    ~Session() override;

private:
    Session(const Options& options, const engine::AppInfo& app);
    // -1 to go on, or the launch's exit status.
    int setUp(const char* argv0);
    bool runsDone() const;
    void step(bool measured);

    Options options_;
    engine::AppInfo app_;
    std::unique_ptr<engine::Prefs> prefs_;
    std::unique_ptr<engine::Window> window_;
    std::optional<engine::GameServices> services_;
    // The command line's setup address, answered whenever the menu asks for one.
    engine::Subscription setupUrl_;
    std::unique_ptr<engine::Engine> engine_;
    engine::InputScript script_;
    std::unique_ptr<Trace> trace_;
    std::unique_ptr<engine::WavWriter> recording_;
    std::optional<Bot> bot_;
    std::optional<BotPurchases> purchases_;
    int runsAtStart_ = 0;
    std::uint64_t framesRun_ = 0;
    std::uint64_t headlessFrames_ = 0;  // the headless loop's bound
    bool over_ = false;
};

}  // namespace sidestrike
