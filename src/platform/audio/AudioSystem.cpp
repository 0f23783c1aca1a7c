/*
 * Opens the sound device on first need, lends out voices and moves the mix forward. Each step
 * refills the voices' streams first and then sets the listener's gain; on a loopback device it
 * then renders, since a stretch must be queued and limited before it is mixed. advance() does this
 * by elapsed time into the system's own buffer, render() by the size of the caller's. Voices are
 * created on demand and reused through a free list, so their number only grows until destruction.
 */
#include "platform/audio/AudioSystem.h"

#include <AL/al.h>

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "platform/audio/AudioDevice.h"
#include "platform/audio/SoundClip.h"
#include "platform/audio/Voice.h"
#include "platform/core/Assert.h"
#include "platform/log/Warn.h"
#include "platform/time/Clock.h"

namespace engine {

AudioSystem::AudioSystem() = default;

AudioSystem::~AudioSystem() {
    // The free list points into voices_, so it is emptied first.
    free_.clear();
    voices_.clear();  // the sources go before the device they live on
}

void AudioSystem::useLoopback(bool loopback) {
    ENGINE_ASSERT(!opened_ || loopback == isLoopback(),
                  "choose the loopback device before the first sound plays");
    loopback_ = loopback;
}

bool AudioSystem::isLoopback() const {
    return device_ ? device_->isLoopback() : loopback_;
}

int AudioSystem::rate() const {
    return device_ ? device_->rate() : 0;
}

void AudioSystem::open() {
    if (opened_) return;
    // Set before anything is tried, so a failed open is not repeated, nor its warning, on every
    // later call.
    opened_ = true;
    if (!loopback_) {
        device_ = AudioDevice::openPlayback();
        if (!device_)
            warn("AudioSystem", "no sound device opens; the game mixes its sound into memory");
    }
    // Reached both when loopback was asked for and when playback failed.
    if (!device_) device_ = AudioDevice::openLoopback();
    if (!device_) {
        warn("AudioSystem", "OpenAL cannot mix into memory either; the game is silent");
        return;
    }
    if (device_->isLoopback()) {
        // Room for the longest frame advance() accepts, rounded up and with one to spare; each
        // frame takes two floats.
        const auto frames = static_cast<std::size_t>(std::ceil(Clock::kMaxFrameTime * rate())) + 1;
        mix_.assign(2 * frames, 0.0f);
    }
}

void AudioSystem::refill() {
    for (const auto& voice : voices_)
        voice->refill();
}

void AudioSystem::limit(double seconds) {
    float loudest = 0;
    for (const auto& voice : voices_)
        loudest += voice->loudest(seconds);
    // Assumes the worst case, all peaks falling together: two voices at 1.0 add up to 2, or 1.414
    // in one channel, which allows a gain of about 0.686.
    const float most = loudest * kFlatShare;
    const float allowed = most > kCeiling ? kCeiling / most : 1.0f;
    // From a gain of 0.5, half a second allows 0.5 × √2, about 0.707. A negative time counts as 0,
    // so it cannot lower the gain.
    const float recovered =
        masterGain_ * static_cast<float>(std::pow(kRecovery, std::max(seconds, 0.0)));
    masterGain_ = std::min({allowed, recovered, 1.0f});
    if (masterGain_ == appliedGain_) return;
    appliedGain_ = masterGain_;
    device_->makeCurrent();
    alListenerf(AL_GAIN, masterGain_);
}

void AudioSystem::renderRefilling(std::span<float> interleavedStereo) {
    // OpenAL Soft 1.19 mixes in stretches of this many frames whatever it is asked for, so
    // asking a stretch at a time changes no sample; between them the streams are refilled, so
    // that a long frame at a high pitch never drains a queue.
    constexpr std::size_t kPiece = 2048;
    // Counts floats, not frames: 5000 frames go as 2048, 2048 and 904.
    for (std::size_t at = 0; at < interleavedStereo.size(); at += 2 * kPiece) {
        refill();
        limit(static_cast<double>(std::min(kPiece, interleavedStereo.size() / 2)) / rate());
        device_->render(
            interleavedStereo.subspan(at, std::min(2 * kPiece, interleavedStereo.size() - at)));
    }
}

void AudioSystem::advance(double realSeconds) {
    // Cleared before the early returns, so lastMix() is empty after a call that mixes nothing.
    lastFrames_ = 0;
    if (!device_) return;
    refill();  // a playback device mixes on its own, from what is queued by now
    if (!device_->isLoopback()) {
        limit(realSeconds);
        return;
    }
    // Written this way round so that NaN is turned away too.
    if (!(realSeconds > 0)) return;
    // At 48000 a second, 0.0167 s is 801.6 frames: 801 are mixed and 0.6 carried, so the next
    // equal step mixes 802.
    owedFrames_ += std::min(realSeconds, Clock::kMaxFrameTime) * rate();
    const double whole = std::floor(owedFrames_);
    owedFrames_ -= whole;
    const auto frames = std::min(static_cast<std::size_t>(whole), mix_.size() / 2);
    renderRefilling(std::span<float>(mix_.data(), 2 * frames));
    framesRendered_ += frames;
    lastFrames_ = frames;
}

void AudioSystem::render(std::span<float> interleavedStereo) {
    open();
    ENGINE_ASSERT(device_ && device_->isLoopback(), "only a loopback device renders on request");
    renderRefilling(interleavedStereo);
    framesRendered_ += interleavedStereo.size() / 2;
}

Voice* AudioSystem::acquireVoice() {
    open();
    if (!device_) return nullptr;
    if (!free_.empty()) {
        Voice* v = free_.back();
        free_.pop_back();
        return v;
    }
    device_->makeCurrent();
    // Clears any earlier error, so the check below sees only what alGenSources reports.
    alGetError();
    ALuint source = 0;
    alGenSources(1, &source);
    if (alGetError() != AL_NO_ERROR) return nullptr;
    voices_.push_back(std::make_unique<Voice>(device_, source));
    free_.reserve(voices_.size());  // so that giving a voice back never allocates
    return voices_.back().get();
}

void AudioSystem::releaseVoice(Voice& voice) {
    // Reset before it is listed, so the next taker does not inherit its state. The caller must
    // drop its pointer and give a voice back only once, or two sources could be handed the same
    // one.
    voice.reset();
    free_.push_back(&voice);
}

}  // namespace engine
