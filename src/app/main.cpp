/*
 * Turns the command line into one launch of the game and the launch into an exit status. Bad
 * flags, help and version are answered before a session exists. Otherwise the opened session is
 * handed to the frame loop along with the failure handler, so setup and loop report an exception
 * the same way.
 */
#include <cstdio>
#include <exception>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/GameInfo.h"
#include "app/Options.h"
#include "app/Session.h"
#include "platform/engine/FrameLoop.h"
#include "platform/engine/SystemMessages.h"
#include "platform/log/Warn.h"
#include "platform/resources/ContentError.h"

namespace {

// The verdict on the failure being handled, wherever in the launch it happened.
int failed() {
    try {
        // Rethrows the exception being handled to sort it by type, so this must be called from
        // inside a handler; with none active, the bare throw would terminate the program.
        throw;
    } catch (const engine::ContentError& e) {
        engine::warn("main", std::string("broken content: ") + e.what());
    } catch (const std::exception& e) {
        engine::warn("main", e.what());
    }
    return 1;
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
        // 2 tells a bad command line from a launch that failed, which gives 1.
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
        int exitCode = 0;
        std::unique_ptr<sidestrike::Session> session =
            sidestrike::Session::open(*options, app, argv[0], exitCode);
        if (!session) return exitCode;
        return engine::runFrames(std::move(session), &failed);
    } catch (const std::exception&) {
        return failed();
    }
}
