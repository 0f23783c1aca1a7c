/*
 * Plays a clip through a small set of OpenAL buffers used over and over. start fills them in turn;
 * refill takes back each one the source has finished and passes it to queueNext, which mixes the
 * stretch at cursor_ into it and queues it again. The source must be stopped before start or
 * clear, because OpenAL will not detach the buffers of a playing one.
 */
#include "platform/audio/StreamQueue.h"

#include <AL/al.h>

#include <algorithm>
#include <cmath>
#include <span>

#include "platform/audio/SoundClip.h"

namespace engine {

StreamQueue::~StreamQueue() {
    if (made_) alDeleteBuffers(static_cast<ALsizei>(kBuffers), buffers_.data());
}

void StreamQueue::clear() {
    // Setting buffer 0 releases the whole queue at once.
    alSourcei(source_, AL_BUFFER, 0);
    head_ = queued_ = 0;
}

void StreamQueue::start(const SoundClip& clip, bool loop) {
    clear();
    if (!made_) {
        alGenBuffers(static_cast<ALsizei>(kBuffers), buffers_.data());
        made_ = alGetError() == AL_NO_ERROR;
        if (!made_) return;
    }
    scratch_.resize(kFrames);
    cursor_ = 0;
    ended_ = clip.streamFrames() == 0;
    for (const unsigned int buffer : buffers_) {
        if (ended_) break;
        queueNext(clip, loop, buffer);
    }
}

void StreamQueue::queueNext(const SoundClip& clip, bool loop, unsigned int buffer) {
    const std::size_t frames = clip.streamFrames();
    if (cursor_ >= frames) {
        if (!loop) {
            ended_ = true;
            return;
        }
        cursor_ = 0;
    }
    // The last stretch may be short: 20000 frames go out as 8192, 8192 and 3616.
    const std::size_t count = std::min(kFrames, frames - cursor_);
    clip.streamMix(cursor_, std::span<std::int16_t>(scratch_.data(), count));
    alBufferData(buffer, AL_FORMAT_MONO16, scratch_.data(),
                 static_cast<ALsizei>(count * sizeof(std::int16_t)), clip.rate());
    const auto name = static_cast<ALuint>(buffer);
    alSourceQueueBuffers(source_, 1, &name);
    starts_[(head_ + queued_) % kBuffers] = cursor_;
    ++queued_;
    cursor_ += count;
    if (cursor_ >= frames && !loop) ended_ = true;
}

bool StreamQueue::refill(const SoundClip& clip, bool loop) {
    if (!made_ || queued_ == 0) return false;
    ALint processed = 0;
    alGetSourcei(source_, AL_BUFFERS_PROCESSED, &processed);
    // Once ended_ is set, played buffers stay queued, and OpenAL's offset still counts from the
    // oldest of them, as position() expects.
    for (ALint i = 0; i < processed && !ended_; ++i) {
        ALuint buffer = 0;
        alSourceUnqueueBuffers(source_, 1, &buffer);
        head_ = (head_ + 1) % kBuffers;
        --queued_;
        queueNext(clip, loop, buffer);
    }
    if (processed == 0 || ended_) return false;
    ALint state = AL_PLAYING;
    alGetSourcei(source_, AL_SOURCE_STATE, &state);
    return state == AL_STOPPED;
}

double StreamQueue::position(const SoundClip& clip, double offsetInQueue) const {
    if (queued_ == 0 || clip.streamFrames() == 0) return 0;
    const auto frames = static_cast<double>(clip.streamFrames());
    // In a looping clip of 20000 frames, an offset of 5000 from a buffer starting at 16384 gives
    // 21384, which wraps to 1384.
    return std::fmod(static_cast<double>(starts_[head_]) + offsetInQueue, frames);
}

}  // namespace engine
