// Feeds arbitrary bytes to the input-script reader, and plays what it reads into an input.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/input/Input.h"
#include "platform/input/InputScript.h"
#include "platform/resources/ContentError.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        const engine::InputScript script = engine::InputScript::parse(text, "fuzz.input");
        engine::Input input;
        // The first frames and the last, where the events gather at the extremes.
        const std::uint64_t last = script.lastFrame();
        for (std::uint64_t frame = 1; frame <= 3; ++frame)
            script.queue(frame, input);
        script.queue(last, input);
    } catch (const engine::ContentError&) {
        // Refused with its message, naming the line.
    }
    return 0;
}
