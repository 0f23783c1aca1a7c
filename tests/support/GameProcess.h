#pragma once

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>

namespace testsupport {

struct GameRun {
    int status = -1;     // the exit status; -1 when the program did not exit by itself
    std::string output;  // stdout and stderr together
};

// Runs the program `exe` with `args`; `env` goes before it on the command line ("env -u
// DISPLAY" and the like).
inline GameRun runGame(const std::string& exe, const std::string& args,
                       const std::string& env = "") {
    GameRun r;
    const std::string command = env + exe + " " + args + " 2>&1";
    FILE* p = popen(command.c_str(), "r");
    if (!p) return r;
    std::array<char, 4096> buffer{};
    while (std::fgets(buffer.data(), buffer.size(), p))
        r.output += buffer.data();
    const int status = pclose(p);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

}  // namespace testsupport
