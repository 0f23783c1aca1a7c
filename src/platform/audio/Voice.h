#pragma once

#include <memory>

namespace engine {

class AudioDevice;
class SoundClip;
class StreamQueue;

// One OpenAL source playing one clip, flat (no position: the game is two-dimensional). A
// streamed clip (a song) plays through a queue of short buffers refilled as it goes; it sounds
// the same as the clip held whole would, the loop included.
//
// The pitch is a speed factor from 0 to kMaxPitch. OpenAL Soft moves through a clip in steps of
// 1/kPitchSteps of a sample per output frame, rounds every pitch to its nearest step and never
// takes fewer than one: left alone it would play a pitch of 0 or 0.0001 at one step, 0.00024
// for a clip at the device's rate. So where the nearest step is none, the voice pauses instead:
// it still reports playing, and resumes at the same position once the pitch rises.
class Voice {
public:
    static constexpr float kMaxPitch = 10;
    static constexpr double kPitchSteps = 4096;  // OpenAL Soft 1.19's twelve fraction bits

    // Takes `source`, an OpenAL source name on `device`, and deletes it when destroyed.
    Voice(std::shared_ptr<AudioDevice> device, unsigned int source);
    ~Voice();
    Voice(const Voice&) = delete;
    Voice& operator=(const Voice&) = delete;

    // Stops, and plays `clip` from now on (null for none).
    void setClip(std::shared_ptr<SoundClip> clip);
    const std::shared_ptr<SoundClip>& clip() const { return clip_; }

    // From the start of the clip, also when already playing.
    void play();
    void stop();
    // Playing, or paused by a pitch too low to play; false once a clip that does not loop ends.
    bool isPlaying() const;
    bool isHeld() const { return playing_ && held_; }

    void setVolume(float volume);  // 0 to 1; other values are brought into that range
    void setPitch(float pitch);    // 0 to kMaxPitch, likewise
    void setLoop(bool loop);
    float volume() const { return volume_; }
    float pitch() const { return pitch_; }
    bool loop() const { return loop_; }

    // Seconds into the clip.
    double position() const;
    // The most this voice can add to the mix over the next `seconds` (and a little either side,
    // for a mixer that runs ahead) before the listener's gain: the peak of that stretch of its
    // clip times its volume while it sounds, 0 while it is silent.
    float loudest(double seconds) const;
    // The lowest pitch OpenAL Soft plays for a clip at `clipRate` on a device at `deviceRate`.
    static double lowestPitch(int clipRate, int deviceRate);

    // Queues the next stretches of a streamed clip in place of those played; nothing for a clip
    // held whole. Often enough that the queue never runs dry: the system calls it before it
    // mixes (see AudioSystem::advance).
    void refill();

    // Back to a fresh voice: stopped, no clip, volume, pitch and loop at their defaults.
    void reset();

private:
    bool tooSlow() const;
    bool streaming() const;
    void applyPitch();

    std::shared_ptr<AudioDevice> device_;
    unsigned int source_;
    std::shared_ptr<SoundClip> clip_;      // kept while attached, so its buffer outlives the use
    std::unique_ptr<StreamQueue> stream_;  // made for the first streamed clip, then kept
    bool streamingClip_ = false;           // between play() and stop() of a streamed clip
    float volume_ = 1;
    float pitch_ = 1;
    bool loop_ = false;
    bool playing_ = false;  // asked to play, and not yet known to have ended
    bool held_ = false;     // paused by the pitch while playing_
};

}  // namespace engine
