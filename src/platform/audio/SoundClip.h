#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/audio/Pcm.h"
#include "platform/core/Reflection.h"
#include "platform/resources/Resources.h"

namespace engine {

class AudioDevice;
class SongRenderer;

// A sound to play, from content/: a WAV file (.wav), a recipe for the synthesiser (.sound, see
// SoundRecipe.h) or a song (.song, see SongRecipe.h). A recipe is read when the clip loads, so
// that a broken one stops the game at once, but rendered only when its samples are first needed
// (a song takes a while, and most clips wait long to be heard). The clip keeps its samples; the
// copy a device plays from (an OpenAL buffer) is made the first time a voice on that device
// takes the clip, and freed with the clip or with the device, whichever goes first. A song is
// streamed instead: nothing of it is held whole unless pcm() is asked for.
class SoundClip : public Resource {
public:
    // By the file's extension. Throws ContentError naming the file and the line (or byte).
    static std::shared_ptr<SoundClip> load(const std::filesystem::path& file);
    // A clip of samples made in code. `pcm` must hold whole frames of 1 or 2 channels.
    static std::shared_ptr<SoundClip> fromPcm(Pcm pcm);
    // Makes SoundClip a resource kind of `resources`, stored as .sound or .wav, unless it is one.
    static void registerKind(Resources& resources);

    SoundClip() = default;
    ~SoundClip() override;
    SoundClip(const SoundClip&) = delete;
    SoundClip& operator=(const SoundClip&) = delete;

    const Pcm& pcm() const {
        render();
        return pcm_;
    }
    int rate() const { return stream_ ? stream_->rate : pcm().rate; }
    double seconds() const {
        return stream_ ? static_cast<double>(stream_->frames) / stream_->rate : pcm().seconds();
    }
    // A song is played a stretch at a time rather than held whole: its voice mixes the next
    // stretch each frame (see Voice). pcm() still gives it whole, for those who ask.
    bool streamed() const { return stream_ != nullptr; }
    // Streamed clips only: mono frames in the loop, and frames [from, from + out.size()) of it.
    std::size_t streamFrames() const { return stream_->frames; }
    void streamMix(std::size_t from, std::span<std::int16_t> out) const;
    // A voice starts or stops streaming the clip. The first to start makes everything its
    // stretches need (so that they make nothing as they play); the last to stop lets it go, so
    // that the songs not playing hold nothing.
    void startStreaming() const;
    void stopStreaming() const;
    // Whether the samples have been made yet.
    bool rendered() const { return !pending_; }
    // A clip whose samples `make` renders the first time they are asked for.
    static std::shared_ptr<SoundClip> later(std::function<Pcm()> make);
    // A clip made a step at a time: `step` does a share of the work and says whether it is all
    // done, `finish` does the rest and gives the samples.
    static std::shared_ptr<SoundClip> later(std::function<bool()> step,
                                            std::function<Pcm()> finish);
    // Does one share of the rendering still to do, if any; true once the samples are made. A
    // player about to need the clip calls it once a frame to spread the work. Nothing for a
    // streamed clip: what it needs is made when it starts, after the song before has let its
    // own go, so that two songs' sounds are not held at once.
    bool prepare() const;

    // The largest sample, as a share of full scale. For a streamed clip, the largest of what has
    // been mixed of it so far: everything queued to play, and never less than what has played.
    float peak() const;
    // The largest sample between `from` and `to` seconds into a clip held whole (past its end:
    // from its start again when `loop`); peak() for a streamed clip.
    float peakBetween(double from, double to, bool loop) const;

    // The OpenAL name of the clip's buffer on `device`, made on first use; 0 if OpenAL
    // refuses. Not once a frame: the first use allocates.
    unsigned int buffer(const std::shared_ptr<AudioDevice>& device) const;

private:
    struct Stream {
        std::shared_ptr<SongRenderer> renderer;
        std::size_t frames = 0;
        int rate = 0;
        int players = 0;  // voices streaming it now
    };

    // A clip does not keep a device open: a device that closes frees its buffers itself.
    struct Copy {
        std::weak_ptr<AudioDevice> device;
        unsigned int buffer = 0;
    };

    void render() const {
        if (!pending_) return;
        pcm_ = pending_();
        pending_ = nullptr;
        pendingStep_ = nullptr;
    }

    mutable Pcm pcm_;
    mutable std::function<Pcm()> pending_;
    mutable std::function<bool()> pendingStep_;
    mutable std::vector<Copy> copies_;
    mutable float peak_ = -1;  // not yet measured (a clip held whole)
    // The largest sample of each block of kPeakBlock frames, measured with peak_.
    static constexpr std::size_t kPeakBlock = 256;
    mutable std::vector<float> blockPeaks_;  // one for each device it has played on, mostly one
    std::unique_ptr<Stream> stream_;
};

// A clip field ("clip": "Sounds/hit") registers the kind itself, so that scenes load sounds
// whether or not anything has asked for the audio system yet.
template <>
struct FieldKind<std::shared_ptr<SoundClip>> {
    static void load(std::shared_ptr<SoundClip>& value, const nlohmann::json& json,
                     LoadContext& context);
};

}  // namespace engine
