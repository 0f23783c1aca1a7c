#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <span>

namespace engine {

// Writes stereo 32-bit floating-point samples into a WAV file as they come: a recording of what
// the mixer made, samples above full scale kept as they are, so that they can be measured. The
// header's lengths are written again at every close, so that a run cut short still leaves a file
// that reads, with what came before the cut.
class WavWriter {
public:
    // Opens (and empties) `file`; ok() says whether it could.
    WavWriter(const std::filesystem::path& file, int rate);
    ~WavWriter();
    WavWriter(const WavWriter&) = delete;
    WavWriter& operator=(const WavWriter&) = delete;

    bool ok() const { return file_ != nullptr && !failed_; }
    // Interleaved stereo, left first.
    void write(std::span<const float> interleavedStereo);
    std::uint64_t frames() const { return frames_; }
    // Completes the header and closes the file; false when some of it could not be written.
    bool finish();

private:
    void writeHeader();

    std::FILE* file_ = nullptr;
    int rate_;
    std::uint64_t frames_ = 0;
    bool failed_ = false;
};

}  // namespace engine
