#pragma once

#include <AL/alc.h>

#include <memory>
#include <span>

namespace engine {

// An open OpenAL device and its one context. The audio system shares it with the clips whose
// buffers live on it, so it closes only after the last of them has gone.
//
// A playback device mixes on OpenAL's own thread into the sound card. A loopback device mixes
// nothing until render() asks, into memory, which makes headless runs and tests deterministic.
class AudioDevice {
public:
    // The loopback device's rate, frames per second: the one most sound cards run at, so that
    // clips made at it play unresampled everywhere.
    static constexpr int kLoopbackRate = 48000;

    // The system's default output; null when none opens (no sound card, CI, Xvfb).
    static std::shared_ptr<AudioDevice> openPlayback();
    // Stereo floating-point samples at kLoopbackRate; null if OpenAL cannot mix into memory.
    static std::shared_ptr<AudioDevice> openLoopback();
    ~AudioDevice();
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    bool isLoopback() const { return loopback_; }
    int rate() const { return rate_; }  // output frames per second
    // Makes this device's context the one OpenAL calls on this thread go to. Several worlds,
    // each with a device, may live at once (tests do this), so every use of OpenAL starts here.
    void makeCurrent() const;
    // Loopback only: mixes the next frames into `interleavedStereo` (left, right, left, ...).
    void render(std::span<float> interleavedStereo);

private:
    struct Opened {};  // only the open functions make one

public:
    AudioDevice(Opened, ALCdevice* device, ALCcontext* context, bool loopback);

private:
    // Takes `device` and gives it a context made with `attributes`; closes it on failure.
    static std::shared_ptr<AudioDevice> adopt(ALCdevice* device, const ALCint* attributes,
                                              bool loopback);

    ALCdevice* device_;
    ALCcontext* context_;
    bool loopback_;
    int rate_ = 0;
};

}  // namespace engine
