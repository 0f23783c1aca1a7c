#include "platform/audio/Voice.h"

#include <AL/al.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/audio/AudioDevice.h"
#include "platform/audio/OpenAlExtensions.h"
#include "platform/audio/SoundClip.h"
#include "platform/audio/StreamQueue.h"

namespace engine {

Voice::Voice(std::shared_ptr<AudioDevice> device, unsigned int source)
    : device_(std::move(device)), source_(source) {
    device_->makeCurrent();
    alSourcei(source_, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(source_, AL_POSITION, 0, 0, 0);
    alSourcef(source_, AL_ROLLOFF_FACTOR, 0);
}

Voice::~Voice() {
    device_->makeCurrent();
    alSourceStop(source_);
    alSourcei(source_, AL_BUFFER, 0);
    if (streamingClip_) clip_->stopStreaming();
    stream_.reset();  // its buffers, now that no source holds them
    alDeleteSources(1, &source_);
}

double Voice::lowestPitch(int clipRate, int deviceRate) {
    return static_cast<double>(deviceRate) / (static_cast<double>(clipRate) * kPitchSteps);
}

bool Voice::tooSlow() const {
    // Below half a step the nearest speed OpenAL Soft could play is standing still.
    return clip_ && pitch_ < 0.5 * lowestPitch(clip_->rate(), device_->rate());
}

void Voice::setClip(std::shared_ptr<SoundClip> clip) {
    stop();
    device_->makeCurrent();
    if (clip && clip->streamed()) {
        alSourcei(source_, AL_BUFFER, 0);
        // A queue that loops would repeat its few buffers: the queue makes the loop itself.
        alSourcei(source_, AL_LOOPING, AL_FALSE);
        if (!stream_) stream_ = std::make_unique<StreamQueue>(source_);
        clip_ = std::move(clip);
        applyPitch();
        return;
    }
    const unsigned int buffer = clip ? clip->buffer(device_) : 0;
    alSourcei(source_, AL_BUFFER, static_cast<ALint>(buffer));
    alSourcei(source_, AL_LOOPING, loop_ ? AL_TRUE : AL_FALSE);
    clip_ = buffer != 0 ? std::move(clip) : nullptr;
    applyPitch();
}

bool Voice::streaming() const {
    return clip_ && clip_->streamed();
}

void Voice::refill() {
    if (!playing_ || held_ || !streaming()) return;
    device_->makeCurrent();
    if (stream_->refill(*clip_, loop_)) alSourcePlay(source_);
}

void Voice::play() {
    if (!clip_) return;
    device_->makeCurrent();
    playing_ = true;
    held_ = tooSlow();
    if (streaming()) {
        if (!std::exchange(streamingClip_, true)) clip_->startStreaming();
        alSourceStop(source_);
        stream_->start(*clip_, loop_);
    }
    if (held_) {
        alSourceRewind(source_);  // waits at the start for the pitch to rise
    } else {
        alSourcePlay(source_);
    }
}

void Voice::stop() {
    device_->makeCurrent();
    alSourceStop(source_);
    if (streaming()) stream_->clear();
    if (std::exchange(streamingClip_, false)) clip_->stopStreaming();
    playing_ = false;
    held_ = false;
}

bool Voice::isPlaying() const {
    if (!playing_) return false;
    if (held_) return true;
    device_->makeCurrent();
    ALint state = AL_STOPPED;
    alGetSourcei(source_, AL_SOURCE_STATE, &state);
    // A stream that ran dry in a long frame plays on once refilled.
    return state == AL_PLAYING || (streaming() && !stream_->ended());
}

void Voice::setVolume(float volume) {
    volume_ = std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f);
    device_->makeCurrent();
    alSourcef(source_, AL_GAIN, volume_);
}

void Voice::setPitch(float pitch) {
    pitch_ = std::isnan(pitch) ? 0.0f : std::clamp(pitch, 0.0f, kMaxPitch);
    applyPitch();
}

void Voice::applyPitch() {
    if (!clip_) return;
    device_->makeCurrent();
    const double lowest = lowestPitch(clip_->rate(), device_->rate());
    alSourcef(source_, AL_PITCH, static_cast<float>(std::max<double>(pitch_, lowest)));
    if (!playing_) return;
    if (tooSlow() && !held_) {
        if (!isPlaying()) {  // it ended before the pitch fell
            playing_ = false;
            return;
        }
        alSourcePause(source_);
        held_ = true;
    } else if (!tooSlow() && held_) {
        alSourcePlay(source_);  // from where the pause left it, or from the start
        held_ = false;
    }
}

void Voice::setLoop(bool loop) {
    loop_ = loop;
    if (streaming()) return;  // the queue reads loop_ as it refills
    device_->makeCurrent();
    alSourcei(source_, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
}

double Voice::position() const {
    if (!clip_) return 0;
    device_->makeCurrent();
    ALdouble frames = 0;
#if ENGINE_OPENAL_SOFT_EXTENSIONS
    alGetSourcedSOFT(source_, AL_SAMPLE_OFFSET, &frames);
#else
    ALint whole = 0;
    alGetSourcei(source_, AL_SAMPLE_OFFSET, &whole);
    frames = whole;
#endif
    if (streaming()) {
        ALint state = AL_STOPPED;
        alGetSourcei(source_, AL_SOURCE_STATE, &state);
        // As a clip held whole stands at its start once it has played out.
        if (state == AL_STOPPED && stream_->ended()) return 0;
        frames = stream_->position(*clip_, frames);
    }
    return frames / clip_->rate();
}

float Voice::loudest(double seconds) const {
    if (!clip_ || isHeld() || !isPlaying()) return 0.0f;
    if (streaming()) return clip_->peak() * volume_;
    // A playback device mixes up to a few updates ahead of what the source reports; a loopback
    // device mixes exactly the stretch asked for.
    const double kSlack = device_->isLoopback() ? 0.0 : 0.05;
    const double at = position();
    const double ahead = std::max<double>(pitch_, 1.0) * (seconds + kSlack);
    return clip_->peakBetween(at - kSlack, at + ahead, loop_) * volume_;
}

void Voice::reset() {
    setClip(nullptr);
    setVolume(1);
    setPitch(1);
    setLoop(false);
}

}  // namespace engine
