/*
 * Feeds the WAV decoder byte images assembled in memory. A small valid file is described by the
 * fields of a struct, a case changes some of them, and the bytes made from the result go to
 * decodeWav with a file name. One test compares the decoded samples of three layouts; the other
 * expects a ContentError whose text names the file, and for the built cases also a byte position
 * and the reason. The file names are not opened by the tests; they are there to appear in
 * messages.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/audio/WavReader.h"
#include "platform/resources/ContentError.h"

using engine::decodeWav;

namespace {

// A WAV file built field by field, so that each case can break one of them.
struct Wav {
    std::uint16_t format = 1;
    std::uint16_t channels = 1;
    std::uint32_t rate = 22050;
    std::uint16_t bits = 16;
    // Added to the computed frame size. The defaults give 1 * 16 / 8 = 2 bytes, so a change of 1
    // declares a frame of 3.
    int blockAlignChange = 0;
    // The declared size of the format chunk. Above 16 it also adds bytes, but below 16 only the
    // declaration shrinks: the 16 bytes of fields are still written.
    std::uint32_t fmtSize = 16;
    // Two little-endian samples: 0x0010 is 16 and 0xFFF0 is -16.
    std::vector<std::uint8_t> data = {0x10, 0x00, 0xF0, 0xFF};
    // Changes the declared size of the data chunk and leaves its bytes alone. It is 64 bits wide
    // so that 0xFFFFFFF0 stays positive: with 4 bytes of data the declared size becomes
    // 0xFFFFFFF4.
    std::int64_t dataSizeChange = 0;
    bool dataFirst = false;
    bool withData = true;
    std::string before;  // raw chunks ahead of the format chunk

    std::vector<std::byte> bytes() const {
        std::string out;
        // Low byte first, as RIFF stores numbers, whatever the byte order of the host.
        const auto u16 = [&](std::uint32_t v) {
            out += static_cast<char>(v & 0xFF);
            out += static_cast<char>((v >> 8) & 0xFF);
        };
        const auto u32 = [&](std::uint32_t v) {
            u16(v & 0xFFFF);
            u16(v >> 16);
        };
        const auto fmt = [&] {
            out += "fmt ";
            u32(fmtSize);
            u16(format);
            u16(channels);
            u32(rate);
            u32(rate * channels * bits / 8);
            u16(static_cast<std::uint32_t>(channels * bits / 8 + blockAlignChange));
            u16(bits);
            for (std::uint32_t i = 16; i < fmtSize; ++i)
                out += i == 24 ? '\x01' : '\0';  // an extensible layout's subformat: PCM
        };
        const auto samples = [&] {
            out += "data";
            u32(static_cast<std::uint32_t>(static_cast<std::int64_t>(data.size()) +
                                           dataSizeChange));
            out.append(data.begin(), data.end());
        };
        out += "RIFF";
        u32(0);  // left wrong, as some writers do
        out += "WAVE";
        out += before;
        if (withData && dataFirst) samples();
        fmt();
        if (withData && !dataFirst) samples();
        std::vector<std::byte> b(out.size());
        for (std::size_t i = 0; i < out.size(); ++i)
            b[i] = static_cast<std::byte>(out[i]);
        return b;
    }
};

TEST(Wav, PlainPcmReadsAsSixteenBitSamples) {
    const engine::Pcm mono16 = decodeWav(Wav{}.bytes(), "a.wav");
    EXPECT_EQ(mono16.rate, 22050);
    EXPECT_EQ(mono16.channels, 1);
    EXPECT_EQ(mono16.samples, (std::vector<std::int16_t>{16, -16}));

    Wav stereo8;
    stereo8.channels = 2;
    stereo8.bits = 8;
    stereo8.data = {0, 128, 255, 129};
    // The explicit length keeps the zero bytes, at which a plain literal would end: 4 for the id,
    // 4 for the size, 3 of content and 1 of padding make 12.
    stereo8.before = std::string(
        "LIST\x03\x00\x00\x00"
        "abc\0",
        12);  // odd, so padded
    const engine::Pcm p = decodeWav(stereo8.bytes(), "b.wav");
    EXPECT_EQ(p.channels, 2);
    EXPECT_EQ(p.frames(), 2u);
    // Eight-bit samples are unsigned around 128, and the expected values are (v - 128) * 256: 0
    // gives -32768, 255 gives 32512, 129 gives 256.
    EXPECT_EQ(p.samples, (std::vector<std::int16_t>{-32768, 0, 32512, 256}));

    Wav extensible;
    extensible.format = 0xFFFE;
    // Long enough for bytes() to write the subformat at offset 24. The "extensible float" case
    // below keeps 16 bytes, so it has no subformat to name PCM and is refused.
    extensible.fmtSize = 40;
    EXPECT_EQ(decodeWav(extensible.bytes(), "c.wav").samples, mono16.samples);
}

TEST(Wav, BrokenFilesNameTheFileAndTheByte) {
    struct Case {
        const char* what;
        std::function<void(Wav&)> breakIt;
        const char* says;  // after "bad.wav: byte N: "
    };
    const Case cases[] = {
        {"float", [](Wav& w) { w.format = 3; }, "format 3 is compressed or floating point"},
        {"extensible float", [](Wav& w) { w.format = 0xFFFE; }, "format 65534"},
        {"24 bits", [](Wav& w) { w.bits = 24; }, "24-bit samples"},
        {"3 channels", [](Wav& w) { w.channels = 3; }, "3 channels"},
        {"no rate", [](Wav& w) { w.rate = 0; }, "a rate of 0"},
        {"frame size", [](Wav& w) { w.blockAlignChange = 1; }, "a frame of 3 bytes does not fit"},
        {"short format", [](Wav& w) { w.fmtSize = 14; }, "the format chunk is 14 bytes"},
        {"data first", [](Wav& w) { w.dataFirst = true; }, "before the format chunk"},
        {"no data", [](Wav& w) { w.withData = false; }, "no data chunk"},
        {"empty data", [](Wav& w) { w.data.clear(); }, "holds no samples"},
        {"half a frame", [](Wav& w) { w.data.pop_back(); }, "not whole frames"},
        {"cut short", [](Wav& w) { w.dataSizeChange = 100; }, "runs past the end of the file"},
        {"huge chunk", [](Wav& w) { w.dataSizeChange = 0xFFFFFFF0; }, "runs past the end"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Wav w;
        c.breakIt(w);
        try {
            decodeWav(w.bytes(), "Sounds/bad.wav");
            // Unlike FAIL(), this does not return, so the remaining cases still run.
            ADD_FAILURE() << "accepted";
        } catch (const engine::ContentError& e) {
            const std::string message = e.what();
            // Searching backwards from position 0 can match only at the start of the message.
            EXPECT_EQ(message.rfind("Sounds/bad.wav: byte ", 0), 0u) << message;
            EXPECT_NE(message.find(c.says), std::string::npos) << message;
        }
    }
    for (const std::string& junk : {std::string(), std::string("RIFF"),
                                    std::string("RIFX\0\0\0\0WAVE", 12), std::string(100, 'x')}) {
        const auto* b = reinterpret_cast<const std::byte*>(junk.data());
        EXPECT_THROW(decodeWav({b, junk.size()}, "junk.wav"), engine::ContentError);
    }
}

}  // namespace
