#pragma once

#include <cstddef>
#include <filesystem>
#include <span>
#include <string_view>

#include "platform/audio/Pcm.h"

namespace engine {

// Reads an uncompressed WAV file: PCM, 8 or 16 bits, mono or stereo. Anything else, or a file
// cut short, is a ContentError that names `name` and the byte offset where reading stopped
// (a WAV file has no lines).
Pcm decodeWav(std::span<const std::byte> bytes, std::string_view name);
Pcm readWav(const std::filesystem::path& file);

}  // namespace engine
