/*
 * Streams float samples to disk behind a fixed-size header whose lengths are known only at the
 * end. The constructor writes that header for zero frames, which leaves the file position where
 * the samples begin. Each write then appends and counts frames, and finishing seeks back to fill
 * in the lengths. A failed write sets failed_, which stays set and makes finish() return false.
 */
#include "platform/audio/WavWriter.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>

namespace engine {

namespace {

constexpr std::uint32_t kHeaderBytes = 44;
constexpr std::uint16_t kIeeeFloat = 3;
constexpr std::uint16_t kChannels = 2;
constexpr std::uint16_t kBytesPerSample = 4;

// Low byte first, whatever the machine's own order: 0x1234 is stored as 34 12.
void put16(unsigned char* at, std::uint16_t v) {
    at[0] = static_cast<unsigned char>(v);
    at[1] = static_cast<unsigned char>(v >> 8);
}

void put32(unsigned char* at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        at[i] = static_cast<unsigned char>(v >> (8 * i));
}

}  // namespace

WavWriter::WavWriter(const std::filesystem::path& file, int rate) : rate_(rate) {
    file_ = std::fopen(file.string().c_str(), "wb");
    if (file_) writeHeader();
}

WavWriter::~WavWriter() {
    finish();
}

void WavWriter::writeHeader() {
    // A RIFF size counts in 32 bits: a recording longer than that (over six hours) keeps its
    // samples but says the most it can.
    constexpr std::uint64_t kMost = std::numeric_limits<std::uint32_t>::max() - kHeaderBytes;
    // 100 frames give 100 * 2 * 4 = 800 bytes. The cap leaves room for the header, so the sum
    // below cannot wrap.
    const auto data =
        static_cast<std::uint32_t>(std::min(frames_ * kChannels * kBytesPerSample, kMost));
    std::array<unsigned char, kHeaderBytes> h{};
    std::memcpy(h.data(), "RIFF", 4);
    // Leaves out the tag and this field itself: 800 bytes of data give 836.
    put32(h.data() + 4, data + kHeaderBytes - 8);
    std::memcpy(h.data() + 8, "WAVEfmt ", 8);
    put32(h.data() + 16, 16);
    put16(h.data() + 20, kIeeeFloat);
    put16(h.data() + 22, kChannels);
    put32(h.data() + 24, static_cast<std::uint32_t>(rate_));
    put32(h.data() + 28, static_cast<std::uint32_t>(rate_) * kChannels * kBytesPerSample);
    put16(h.data() + 32, kChannels * kBytesPerSample);
    put16(h.data() + 34, 8 * kBytesPerSample);
    std::memcpy(h.data() + 36, "data", 4);
    put32(h.data() + 40, data);
    if (std::fseek(file_, 0, SEEK_SET) != 0 ||
        std::fwrite(h.data(), 1, h.size(), file_) != h.size())
        failed_ = true;
}

void WavWriter::write(std::span<const float> interleavedStereo) {
    if (!file_ || interleavedStereo.empty()) return;
    // The file is little-endian, as every machine the game runs on is.
    static_assert(sizeof(float) == kBytesPerSample);
    if (std::fwrite(interleavedStereo.data(), sizeof(float), interleavedStereo.size(), file_) !=
        interleavedStereo.size())
        failed_ = true;
    frames_ += interleavedStereo.size() / kChannels;
}

bool WavWriter::finish() {
    if (!file_) return false;
    writeHeader();
    // Closing flushes what is still buffered, so a full disk may show only here. With file_
    // cleared, the destructor's call does nothing more.
    const bool closed = std::fclose(file_) == 0;
    file_ = nullptr;
    return closed && !failed_;
}

}  // namespace engine
