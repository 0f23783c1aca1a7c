/*
 * Loads clips and answers for their samples, levels and OpenAL buffers. A clip has its samples in
 * pcm_, or a pending_ function that render() runs on first need; a song also has a stream_ whose
 * renderer mixes stretches. The const methods fill mutable caches, so a query such as peak() or
 * buffer() may render the sound first. Calls to startStreaming() and stopStreaming() must come in
 * pairs.
 */
#include "platform/audio/SoundClip.h"

#include <algorithm>
#include <cstdlib>

#include <AL/al.h>

#include <fstream>
#include <sstream>
#include <type_traits>

#include "platform/audio/AudioDevice.h"
#include "platform/audio/SongRecipe.h"
#include "platform/audio/SoundRecipe.h"
#include "platform/audio/Synthesiser.h"
#include "platform/audio/WavReader.h"
#include "platform/core/Assert.h"
#include "platform/resources/ContentError.h"

namespace engine {

// Copy::buffer is handed by address to alDeleteBuffers, which takes a pointer to ALuint, so the
// two types must be identical, not just equal in size.
static_assert(std::is_same_v<ALuint, unsigned int>, "buffer names are kept as unsigned int");

namespace {

constexpr std::uintmax_t kMaxRecipeBytes = 64 << 10;  // a recipe is a dozen lines

// The size is checked before anything is read, so a huge file is refused without filling memory;
// exactly 65536 bytes still passes. The error_code form lets a missing file end as a ContentError,
// not a filesystem exception.
std::string readRecipe(const std::filesystem::path& file) {
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(file, ec);
    if (ec) throw ContentError(file.string() + ": cannot be read");
    if (size > kMaxRecipeBytes) throw ContentError(file.string() + ": too large for a recipe");
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

// Extensions are compared exactly, and anything but .wav and .song is parsed as a sound recipe.
std::shared_ptr<SoundClip> SoundClip::load(const std::filesystem::path& file) {
    if (file.extension() == ".wav") return fromPcm(readWav(file));
    if (file.extension() == ".song") {
        auto renderer =
            std::make_shared<SongRenderer>(parseSongRecipe(readRecipe(file), file.string()));
        // Whole samples only for those who ask: taking them leaves the renderer's own sounds
        // cleared, the stream makes them again.
        auto clip = later([renderer] { return SongRenderer(*renderer).take(); });
        clip->stream_ =
            std::make_unique<Stream>(Stream{renderer, renderer->frames(), SongRenderer::kRate});
        return clip;
    }
    return later([recipe = parseSoundRecipe(readRecipe(file), file.string())] {
        return synthesise(recipe);
    });
}

// pcm() goes straight to render(), which runs `finish` alone, so `finish` must cope with any
// number of steps already done, even none.
std::shared_ptr<SoundClip> SoundClip::later(std::function<bool()> step,
                                            std::function<Pcm()> finish) {
    auto clip = later(std::move(finish));
    clip->pendingStep_ = std::move(step);
    return clip;
}

namespace {
// Widening to int matters for -32768, whose magnitude does not fit 16 bits; it gives 32768 /
// 32767, a hair above 1.
float largest(std::span<const std::int16_t> samples) {
    int most = 0;
    for (const std::int16_t v : samples)
        most = std::max(most, std::abs(static_cast<int>(v)));
    return static_cast<float>(most) / 32767.0f;
}
}  // namespace

void SoundClip::streamMix(std::size_t from, std::span<std::int16_t> out) const {
    stream_->renderer->mix(from, out);
    peak_ = std::max(peak_, largest(out));
}

// A negative peak_ means nothing is measured yet: a song not yet mixed reports 0, and a whole clip
// is scanned once. For example, 600 mono frames make blocks of 256, 256 and 88.
float SoundClip::peak() const {
    if (stream_) return std::max(peak_, 0.0f);
    if (peak_ < 0) {
        const std::vector<std::int16_t>& s = pcm().samples;
        const std::size_t step = kPeakBlock * static_cast<std::size_t>(std::max(pcm().channels, 1));
        blockPeaks_.clear();
        for (std::size_t at = 0; at < s.size(); at += step)
            blockPeaks_.push_back(largest(std::span(s).subspan(at, std::min(step, s.size() - at))));
        peak_ =
            blockPeaks_.empty() ? 0.0f : *std::max_element(blockPeaks_.begin(), blockPeaks_.end());
    }
    return peak_;
}

// Reads whole blocks, so a peak just outside the range may count. At 48000 frames per second there
// are 187.5 blocks a second: 0.01 to 0.02 s spans 1.875 to 3.75 and reads blocks 1 to 3.
float SoundClip::peakBetween(double from, double to, bool loop) const {
    const float whole = peak();
    if (stream_ || blockPeaks_.empty()) return whole;
    const double blocksPerSecond = static_cast<double>(pcm().rate) / kPeakBlock;
    const auto count = static_cast<std::ptrdiff_t>(blockPeaks_.size());
    const auto first =
        static_cast<std::ptrdiff_t>(std::floor(std::max(from, 0.0) * blocksPerSecond));
    const auto last = static_cast<std::ptrdiff_t>(std::floor(std::max(to, 0.0) * blocksPerSecond));
    if (last - first >= count) return whole;
    float most = 0;
    for (std::ptrdiff_t b = first; b <= last; ++b) {
        if (b >= count && !loop) break;
        most = std::max(most, blockPeaks_[static_cast<std::size_t>(b % count)]);
    }
    return most;
}

// Only a rise from 0 players runs the loop, which blocks until the renderer has made every track,
// one a call.
void SoundClip::startStreaming() const {
    if (stream_->players++ > 0) return;
    while (!stream_->renderer->prepare()) {
    }
}

void SoundClip::stopStreaming() const {
    if (--stream_->players == 0) stream_->renderer->release();
}

// With no step function the first call renders everything. Otherwise the call whose step reports
// true also runs the finish.
bool SoundClip::prepare() const {
    if (stream_ || !pending_) return true;
    if (!pendingStep_ || pendingStep_()) render();
    return !pending_;
}

std::shared_ptr<SoundClip> SoundClip::later(std::function<Pcm()> make) {
    auto clip = std::make_shared<SoundClip>();
    clip->pending_ = std::move(make);
    return clip;
}

std::shared_ptr<SoundClip> SoundClip::fromPcm(Pcm pcm) {
    ENGINE_ASSERT(pcm.channels == 1 || pcm.channels == 2, "a clip is mono or stereo");
    ENGINE_ASSERT(pcm.rate > 0, "a clip needs a rate in frames per second");
    ENGINE_ASSERT(pcm.samples.size() % static_cast<std::size_t>(pcm.channels) == 0,
                  "a stereo clip holds whole frames");
    auto clip = std::make_shared<SoundClip>();
    clip->pcm_ = std::move(pcm);
    return clip;
}

void SoundClip::registerKind(Resources& resources) {
    if (!resources.hasKind<SoundClip>()) {
        resources.registerKind<SoundClip>({".sound", ".song", ".wav"}, &SoundClip::load);
    }
}

// A closed device has freed its buffers already, so only live ones are visited. Buffer names
// belong to a device, hence makeCurrent() before the delete.
SoundClip::~SoundClip() {
    for (const Copy& c : copies_) {
        if (const auto device = c.device.lock()) {
            device->makeCurrent();
            alDeleteBuffers(1, &c.buffer);
        }
    }
}

unsigned int SoundClip::buffer(const std::shared_ptr<AudioDevice>& device) const {
    render();
    peak();  // measured with the buffer, so that the mixer's first look at it allocates nothing
    if (!device || pcm_.samples.empty()) return 0;
    std::erase_if(copies_, [](const Copy& c) { return c.device.expired(); });
    for (const Copy& c : copies_) {
        if (c.device.lock() == device) return c.buffer;
    }
    device->makeCurrent();
    // Clears any error left by earlier calls, which would otherwise be blamed on alGenBuffers.
    alGetError();
    ALuint made = 0;
    alGenBuffers(1, &made);
    if (alGetError() != AL_NO_ERROR) return 0;
    alBufferData(made, pcm_.channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16,
                 pcm_.samples.data(),
                 static_cast<ALsizei>(pcm_.samples.size() * sizeof(std::int16_t)), pcm_.rate);
    // A failed upload gives the name back and records nothing, so the next call tries again.
    if (alGetError() != AL_NO_ERROR) {
        alDeleteBuffers(1, &made);
        return 0;
    }
    copies_.push_back({device, made});
    return made;
}

void FieldKind<std::shared_ptr<SoundClip>>::load(std::shared_ptr<SoundClip>& value,
                                                 const nlohmann::json& json, LoadContext& context) {
    Resources& resources = context.resources();
    value = std::static_pointer_cast<SoundClip>(detail::loadResource(
        json, context, [&](std::string_view path) { return resources.load<SoundClip>(path); }));
}

}  // namespace engine
