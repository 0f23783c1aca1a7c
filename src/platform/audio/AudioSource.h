#pragma once

#include <memory>

#include "platform/audio/SoundClip.h"
#include "platform/core/Component.h"

namespace engine {

class AudioSystem;
class Voice;

// Plays a clip, flat, through one voice of the world's audio system, which it holds from its
// creation to its destruction (so the clip's buffer is made when the object is, not on the
// frame of the first hit). A disabled source is silent: disabling stops it.
//
// The fields may change at any time, also from animation; a change reaches the voice at the end
// of the frame, or at once through setVolume and setPitch.
class AudioSource : public Component {
public:
    std::shared_ptr<SoundClip> clip;
    float volume = 1;  // 0 to 1
    // 0 to 1, over the volume: how far a mix lowers the source under a louder moment (the
    // music under a death, say) without touching the volume that fades and scripts set.
    float duck = 1;
    float pitch = 1;  // speed factor, 0 to Voice::kMaxPitch; see Voice for the lowest pitches
    bool loop = false;
    bool playOnEnable = false;  // plays whenever it becomes active and enabled, the first time too

    // From the start of the clip, also when already playing. Nothing while inactive or disabled.
    void play();
    void stop();
    // Also while held still by a pitch too low to play.
    bool isPlaying() const;
    void setVolume(float value);
    void setDuck(float value);
    void setPitch(float value);
    // Seconds into the clip.
    double time() const;

    ~AudioSource() override;

protected:
    void onCreate() override;
    void onEnable() override;
    void onDisable() override;
    void onAfterFrame() override;
    void onDestroy() override;

private:
    bool takeVoice();
    void giveBackVoice();
    void apply();

    AudioSystem* system_ = nullptr;
    Voice* voice_ = nullptr;  // the system's, held until destruction
    // What the voice was last told, to tell it again only what changed.
    float appliedVolume_ = -1;  // volume × duck
    float appliedPitch_ = -1;
    bool appliedLoop_ = false;
};

}  // namespace engine
