#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace engine {

class AudioDevice;
class Voice;

// The world's sound: one OpenAL device and the voices the audio sources play through. The Engine
// owns it (World::audio() reaches it); the device opens when the first voice or the first render
// needs it, so a world without sounds never touches OpenAL.
//
// By default the device is the sound card's; when none opens (CI, Xvfb) it is a loopback device
// that mixes into memory. useLoopback(true) asks for the loopback device outright: headless runs
// and tests take it, so that sound advances with the frames, the same on every machine.
class AudioSystem {
public:
    AudioSystem();
    ~AudioSystem();
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    // Before the device opens, that is before the first sound.
    void useLoopback(bool loopback);
    // Whether the open device mixes into memory.
    bool isLoopback() const;
    bool hasDevice() const { return device_ != nullptr; }
    int rate() const;  // output frames per second; 0 before the device opens

    // Once a frame, after the frame's hooks: a loopback device mixes `realSeconds` of sound
    // (the fractions of a frame carried over, at most Clock::kMaxFrameTime at once) into a
    // buffer of its own. A playback device mixes on its own; this does nothing then.
    void advance(double realSeconds);
    // Loopback only: mixes the next size()/2 frames into `interleavedStereo`, opening the
    // device if need be. For tests and measurements.
    void render(std::span<float> interleavedStereo);
    std::uint64_t framesRendered() const { return framesRendered_; }
    // Loopback only: what the latest advance() mixed, interleaved stereo; empty before the
    // first. A test listens to a whole run through it, frame by frame.
    std::span<const float> lastMix() const {
        return std::span<const float>(mix_.data(), 2 * lastFrames_);
    }

    // A voice for an audio source, to be given back with releaseVoice; null if the device
    // has no source left (OpenAL Soft offers 256) or no device opens. Not owned by the caller.
    Voice* acquireVoice();
    void releaseVoice(Voice& voice);
    std::size_t voicesInUse() const { return voices_.size() - free_.size(); }

    // The mix never goes over full scale: before each stretch is mixed, the most the sounding
    // voices could add up to (each clip's peak times its volume, at the share of it a flat
    // source puts in one channel) is held under kCeiling by the listener's gain. The gain drops
    // at once and rises back slowly, so that a loud moment does not make the rest pump.
    static constexpr float kCeiling = 0.97f;
    // A constant-power pan puts at most cos 45° of a centred mono source in each of two channels.
    static constexpr float kFlatShare = 0.7072f;
    // How fast the gain may rise again, as a factor a second (about 6 dB).
    static constexpr float kRecovery = 2.0f;
    float masterGain() const { return masterGain_; }

private:
    void open();
    void refill();
    void renderRefilling(std::span<float> interleavedStereo);
    // Sets the listener's gain for what the voices are about to play over `seconds`.
    void limit(double seconds);

    bool loopback_ = false;
    bool opened_ = false;
    std::shared_ptr<AudioDevice> device_;
    std::vector<std::unique_ptr<Voice>> voices_;
    std::vector<Voice*> free_;
    std::vector<float> mix_;  // one frame's longest mix, made when the device opens
    double owedFrames_ = 0;   // the fraction of a frame not yet rendered
    std::uint64_t framesRendered_ = 0;
    std::size_t lastFrames_ = 0;
    float masterGain_ = 1;
    float appliedGain_ = 1;
};

}  // namespace engine
