/*
 * Ties a component's playback fields to a voice borrowed from the world's audio system. The voice
 * is taken at creation, or by a later play() if none was to be had, and goes back on destruction.
 * Between the two, apply() compares the fields with what the voice was last told and sends the
 * differences. Without a voice, the calls do nothing and the queries answer false or 0.
 */
#include "platform/audio/AudioSource.h"

#include "platform/audio/AudioSystem.h"
#include "platform/audio/Voice.h"
#include "platform/core/Reflection.h"
#include "platform/core/World.h"

namespace engine {

AudioSource::~AudioSource() {
    // Objects of a scene that fails to load go without hooks; one may have played already.
    giveBackVoice();
}

bool AudioSource::takeVoice() {
    // Makes repeated calls harmless: a voice already held is kept with its state.
    if (voice_) return true;
    system_ = &world().audio();
    voice_ = system_->acquireVoice();
    if (!voice_) return false;
    voice_->setClip(clip);
    // No valid volume or pitch is -1, so the apply() below sends both to the new voice.
    appliedVolume_ = appliedPitch_ = -1;
    apply();
    return true;
}

void AudioSource::giveBackVoice() {
    if (!voice_) return;
    system_->releaseVoice(*voice_);
    // Clearing the pointer lets onDestroy() and the destructor both call this, yet the voice is
    // released once.
    voice_ = nullptr;
}

void AudioSource::apply() {
    // Volume and duck travel as one product: 0.8 and 0.5 give a gain of 0.4, sent again only when
    // the product changes.
    if (const float gain = volume * duck; gain != appliedVolume_)
        voice_->setVolume(appliedVolume_ = gain);
    if (pitch != appliedPitch_) voice_->setPitch(appliedPitch_ = pitch);
    if (loop != appliedLoop_) voice_->setLoop(appliedLoop_ = loop);
}

void AudioSource::play() {
    // The active check comes first, so an inactive source does not take a voice here.
    if (!isActiveAndEnabled() || !takeVoice()) return;
    // A clip assigned since the last setClip() reaches the voice here; apply() does not look at
    // the clip.
    if (voice_->clip() != clip) voice_->setClip(clip);
    apply();
    voice_->play();
}

void AudioSource::stop() {
    if (voice_) voice_->stop();
}

bool AudioSource::isPlaying() const {
    return voice_ && voice_->isPlaying();
}

void AudioSource::setVolume(float value) {
    volume = value;
    if (voice_) apply();
}

void AudioSource::setDuck(float value) {
    duck = value;
    if (voice_) apply();
}

void AudioSource::setPitch(float value) {
    pitch = value;
    if (voice_) apply();
}

double AudioSource::time() const {
    return voice_ ? voice_->position() : 0.0;
}

void AudioSource::onCreate() {
    // Failure is ignored, as play() tries again.
    takeVoice();
}

void AudioSource::onEnable() {
    if (playOnEnable) play();
}

void AudioSource::onDisable() {
    stop();
}

void AudioSource::onAfterFrame() {
    // Catches fields written directly, without a setter, during the frame.
    if (voice_) apply();
}

void AudioSource::onDestroy() {
    giveBackVoice();
}

namespace {
const auto registration = registerComponent<AudioSource>("AudioSource")
                              .field("clip", &AudioSource::clip)
                              .field("volume", &AudioSource::volume)
                              .field("pitch", &AudioSource::pitch)
                              .field("loop", &AudioSource::loop)
                              .field("playOnEnable", &AudioSource::playOnEnable)
                              .operation("play", &AudioSource::play)
                              .operation("stop", &AudioSource::stop)
                              .operation("setVolume", &AudioSource::setVolume)
                              .operation("setPitch", &AudioSource::setPitch);
}  // namespace

}  // namespace engine
