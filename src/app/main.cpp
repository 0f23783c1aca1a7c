/*
 * Takes the program from its arguments to its exit code. Help and version are answered before a
 * session is opened; otherwise the session runs until frame returns false, and its finish gives
 * the exit code. In a browser build the session is handed over to the browser's loop instead. Bad
 * options end with 2 and an exception caught here with 1.
 */
#include <cstdio>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "app/GameInfo.h"
#include "app/Options.h"
#include "app/Session.h"
#include "platform/engine/SystemMessages.h"
#include "platform/log/Warn.h"
#include "platform/resources/ContentError.h"

#if defined(__EMSCRIPTEN__)
#include "app/BrowserLoop.h"
#endif

int main(int argc, char** argv) {
    const engine::AppInfo app = sidestrike::gameInfo();
    engine::setWarningPrefix(app.name + ": ");
    // The program's own path is left out of the options and goes to the session separately.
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
        int exitCode = 0;
        std::unique_ptr<sidestrike::Session> session =
            sidestrike::Session::open(*options, app, argv[0], exitCode);
        // No session need not mean an error: the exit code stays 0 unless open sets another.
        if (!session) return exitCode;
#if defined(__EMSCRIPTEN__)
        // The browser calls the frames from here on; main returns to it at once.
        sidestrike::runInBrowser(std::move(session));
        return 0;
#else
        while (session->frame()) {
        }
        return session->finish();
#endif
    } catch (const engine::ContentError& e) {
        engine::warn("main", std::string("broken content: ") + e.what());
        return 1;
    } catch (const std::exception& e) {
        engine::warn("main", e.what());
        return 1;
    }
}
