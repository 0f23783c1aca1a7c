#pragma once

// Programming errors: always checked, in every build, with a message that says what to do.
#define ENGINE_ASSERT(condition, message)                                                  \
    do {                                                                                   \
        if (!(condition)) ::engine::assertFailed(#condition, message, __FILE__, __LINE__); \
    } while (false)

namespace engine {
[[noreturn]] void assertFailed(const char* condition, const char* message, const char* file,
                               int line);
}
