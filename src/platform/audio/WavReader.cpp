/*
 * Decodes a PCM WAV file to 16-bit samples and throws ContentError for one it cannot play. readWav
 * loads the whole file and passes it to decodeWav, which checks the header, walks the chunks,
 * remembers the format and returns with the first data chunk. Reader's number functions do not
 * check bounds, so decodeWav makes sure that a chunk lies wholly inside the file before readFormat
 * or readSamples looks into it.
 */
#include "platform/audio/WavReader.h"

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "platform/resources/ContentError.h"

namespace engine {

namespace {

// Sound effects are short; a file this large is a mistake, not a sound.
constexpr std::uintmax_t kMaxFileBytes = 64u << 20;

// Borrows the bytes and the name, so both must outlive it.
class Reader {
public:
    Reader(std::span<const std::byte> bytes, std::string_view name) : bytes_(bytes), name_(name) {}

    [[noreturn]] void fail(std::size_t at, const std::string& message) const {
        throw ContentError(std::string(name_) + ": byte " + std::to_string(at) + ": " + message);
    }
    std::size_t size() const { return bytes_.size(); }
    bool has(std::size_t at, std::size_t count) const {
        // Subtracting after the first test cannot wrap, whereas at + count could overflow. With
        // 100 bytes, 8 at offset 96 fail because only 4 are left.
        return at <= bytes_.size() && count <= bytes_.size() - at;
    }
    std::uint32_t u8(std::size_t at) const { return std::to_integer<std::uint32_t>(bytes_[at]); }
    // WAV numbers are little-endian: the bytes 0x44 0xAC make 0xAC44, which is 44100.
    std::uint32_t u16(std::size_t at) const { return u8(at) | u8(at + 1) << 8; }
    std::uint32_t u32(std::size_t at) const { return u16(at) | u16(at + 2) << 16; }
    // The array type admits only four-letter literals with their terminator. Too few bytes left
    // counts as no match.
    bool tag(std::size_t at, const char (&text)[5]) const {
        if (!has(at, 4)) return false;
        for (std::size_t i = 0; i < 4; ++i) {
            if (u8(at + i) != static_cast<unsigned char>(text[i])) return false;
        }
        return true;
    }

private:
    std::span<const std::byte> bytes_;
    std::string_view name_;
};

struct Format {
    std::size_t at = 0;  // where the chunk starts, for messages
    int channels = 0;
    int rate = 0;
    int bits = 0;
};

Format readFormat(const Reader& r, std::size_t at, std::uint32_t size) {
    // The fields read below end at byte 16 of the body; a longer chunk is accepted.
    if (size < 16) r.fail(at, "the format chunk is " + std::to_string(size) + " bytes, not 16");
    const std::size_t body = at + 8;
    Format f;
    f.at = at;
    std::uint32_t code = r.u16(body);
    // The size test keeps the read at offset 24 inside the chunk. In a shorter one the code stays
    // 0xFFFE and is refused below.
    if (code == 0xFFFE && size >= 40) code = r.u16(body + 24);  // the extensible layout's subformat
    if (code != 1) {
        r.fail(body, "format " + std::to_string(code) +
                         " is compressed or floating point; only PCM is played");
    }
    f.channels = static_cast<int>(r.u16(body + 2));
    f.rate = static_cast<int>(r.u32(body + 4));
    const std::uint32_t blockAlign = r.u16(body + 12);
    f.bits = static_cast<int>(r.u16(body + 14));
    if (f.channels != 1 && f.channels != 2) {
        r.fail(body + 2, std::to_string(f.channels) + " channels; only mono or stereo is played");
    }
    // Tests the unsigned value, since a rate of 2^31 or more would be negative in f.rate.
    if (r.u32(body + 4) < 1000 || r.u32(body + 4) > 192000) {
        r.fail(body + 4, "a rate of " + std::to_string(r.u32(body + 4)) +
                             " frames a second; it must be from 1000 to 192000");
    }
    if (f.bits != 8 && f.bits != 16) {
        r.fail(body + 14, std::to_string(f.bits) + "-bit samples; only 8 or 16 bits are played");
    }
    // readSamples takes samples as tightly packed, so the frame size must agree: 16-bit stereo
    // needs 2 * 16 / 8 = 4 bytes.
    if (blockAlign != static_cast<std::uint32_t>(f.channels * f.bits / 8)) {
        r.fail(body + 12, "a frame of " + std::to_string(blockAlign) + " bytes does not fit " +
                              std::to_string(f.channels) + " channels of " +
                              std::to_string(f.bits) + " bits");
    }
    return f;
}

Pcm readSamples(const Reader& r, const Format& f, std::size_t at, std::uint32_t size) {
    const std::size_t body = at + 8;
    const std::size_t frameBytes = static_cast<std::size_t>(f.channels * f.bits / 8);
    if (size == 0) r.fail(at, "the data chunk holds no samples");
    if (size % frameBytes != 0) {
        r.fail(at, "the data chunk's " + std::to_string(size) + " bytes are not whole frames of " +
                       std::to_string(frameBytes) + " bytes");
    }
    Pcm pcm;
    pcm.rate = f.rate;
    pcm.channels = f.channels;
    // Counts samples, not frames: 400 bytes of 16-bit stereo are 200 samples in 100 frames, left
    // and right interleaved.
    const std::size_t count = size / static_cast<std::size_t>(f.bits / 8);
    pcm.samples.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
        // Scaling by 256 takes 8-bit 0 to -32768 and 255 to 32512.
        if (f.bits == 8) {
            // 8-bit WAV samples are unsigned, with silence at 128.
            pcm.samples[i] =
                static_cast<std::int16_t>((static_cast<int>(r.u8(body + i)) - 128) * 256);
        } else {
            // The cast restores the sign: 0xFFFF becomes -1.
            pcm.samples[i] = static_cast<std::int16_t>(r.u16(body + 2 * i));
        }
    }
    return pcm;
}

}  // namespace

Pcm decodeWav(std::span<const std::byte> bytes, std::string_view name) {
    const Reader r(bytes, name);
    if (!r.tag(0, "RIFF") || !r.tag(8, "WAVE")) r.fail(0, "not a WAV file (no RIFF/WAVE header)");
    Format format;
    bool haveFormat = false;
    // Writers often get the RIFF size wrong, so the chunks are walked to the end of the file.
    std::size_t at = 12;
    // Fewer than 8 bytes cannot hold a chunk header, so a short tail ends the walk without an
    // error of its own.
    while (r.has(at, 8)) {
        const std::uint32_t size = r.u32(at + 4);
        if (!r.has(at + 8, size)) {
            r.fail(at, "a chunk of " + std::to_string(size) +
                           " bytes runs past the end of the file (" + std::to_string(r.size()) +
                           " bytes)");
        }
        if (r.tag(at, "fmt ")) {
            format = readFormat(r, at, size);
            haveFormat = true;
        } else if (r.tag(at, "data")) {
            // Without the format, the sample width and channel count would still be 0 and
            // readSamples would divide by zero.
            if (!haveFormat) r.fail(at, "the samples come before the format chunk");
            return readSamples(r, format, at, size);
        }
        // A chunk of 5 bytes advances by 8 + 5 + 1 = 14. If the last chunk lacks its padding byte,
        // `at` lands one past the end, which has() refuses and the min below brings back for the
        // message.
        at += 8 + static_cast<std::size_t>(size) + (size & 1u);  // chunks are padded to even sizes
    }
    r.fail(std::min(at, r.size()), haveFormat ? "no data chunk" : "no format chunk");
}

Pcm readWav(const std::filesystem::path& file) {
    // With an error code, file_size does not throw its own exception, so a missing file is
    // reported as a ContentError like other failures.
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(file, ec);
    if (ec) throw ContentError(file.string() + ": cannot be read");
    if (size > kMaxFileBytes) throw ContentError(file.string() + ": larger than 64 MB");
    std::vector<std::byte> bytes(static_cast<std::size_t>(size));
    std::ifstream in(file, std::ios::binary);
    // Fails too when the file did not open or has become shorter than the size measured above.
    if (!in.read(reinterpret_cast<char*>(bytes.data()),
                 static_cast<std::streamsize>(bytes.size()))) {
        throw ContentError(file.string() + ": cannot be read");
    }
    return decodeWav(bytes, file.string());
}

}  // namespace engine
