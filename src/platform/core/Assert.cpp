/*
 * Reports a failed condition on the error stream, flushes so the text gets out, then aborts.
 */
#include "platform/core/Assert.h"

#include <cstdio>
#include <cstdlib>

namespace engine {

void assertFailed(const char* condition, const char* message, const char* file, int line) {
    std::fprintf(stderr, "%s:%d: %s (%s)\n", file, line, message, condition);
    std::fflush(stderr);
    std::abort();
}

}  // namespace engine
