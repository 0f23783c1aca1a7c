#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <functional>

namespace engine::test {

// Runs `body` in a process of its own (for limits, identities and deaths that must not reach the
// test's own) and gives its result as the child's exit status; 255 when it did not exit.
inline int inChild(const std::function<int()>& body) {
    const pid_t child = fork();
    if (child < 0) return 255;
    if (child == 0) _exit(body());
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 255;
}

}  // namespace engine::test
