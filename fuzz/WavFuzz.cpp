// Feeds arbitrary bytes to the WAV reader.
#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/audio/WavReader.h"
#include "platform/resources/ContentError.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        const engine::Pcm pcm = engine::decodeWav(std::as_bytes(std::span(data, size)), "fuzz.wav");
        (void)pcm;
    } catch (const engine::ContentError&) {
        // Refused with its message, naming the byte offset.
    }
    return 0;
}
