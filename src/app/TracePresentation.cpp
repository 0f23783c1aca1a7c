/*
 * Adds the sounds, pitches, music, camera colours, toast and pause flag to a trace line that the
 * caller has begun. The values are read from the managers' instance handles on each call; only the
 * count of started sounds is carried over, together with the manager it belongs to.
 */
#include "app/TracePresentation.h"

#include <algorithm>

#include "interface/AudioManager.h"
#include "interface/CameraManager.h"
#include "interface/ToastManager.h"
#include "interface/UIManager.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/SoundClip.h"

namespace sidestrike {

namespace {

nlohmann::ordered_json colour(const engine::Color& c) {
    return nlohmann::ordered_json::array({c.r, c.g, c.b, c.a});
}

// A missing source reads as normal pitch, the same default the interface source gets below.
float pitchOf(const engine::Ref<engine::AudioSource>& source) {
    return source ? source->pitch : 1.0f;
}

}  // namespace

void TracePresentation::record(nlohmann::ordered_json& line) {
    const AudioManager* audio = AudioManager::instance.get();
    nlohmann::ordered_json sounds = nlohmann::ordered_json::array();
    // Counts from another manager cannot be compared: the unsigned subtraction below would wrap if
    // the new count were lower. From 0, all starts of the new manager are news.
    if (audio != soundsOwner_) {
        soundsOwner_ = audio;
        soundStarts_ = 0;
    }
    if (audio) {
        const std::uint64_t fresh = audio->starts - soundStarts_;
        soundStarts_ = audio->starts;
        const std::size_t kept = audio->recentStarts.size();
        // With 12 starts now and 9 remembered, 3 are new; a list of 8 is read from index 5. A list
        // shorter than the news is read whole.
        for (std::size_t i = kept - std::min<std::size_t>(fresh, kept); i < kept; ++i) {
            const AudioManager::Started& s = audio->recentStarts[i];
            sounds.push_back({{"source", s.source}, {"clip", s.clip}});
        }
    }
    line["sounds"] = std::move(sounds);
    if (audio) {
        const engine::AudioSource* ui = audio->interfaceSource();
        line["pitch"] = {{"music", pitchOf(audio->soundtrackSource)},
                         {"effects", pitchOf(audio->effect1Source)},
                         {"interface", ui ? ui->pitch : 1.0f}};
        const engine::AudioSource* music = audio->soundtrackSource.get();
        // The clip is named only while it plays; the volume is written either way.
        const bool playing = music && music->clip && music->isPlaying();
        line["music"] = {{"clip", playing ? nlohmann::ordered_json(music->clip->name)
                                          : nlohmann::ordered_json()},
                         {"musicVolume", music ? music->volume : 0.0f}};
    } else {
        line["pitch"] = nullptr;
        line["music"] = nullptr;
    }

    const CameraManager* camera = CameraManager::instance.get();
    line["flash"] = camera ? colour(camera->flashColor()) : nlohmann::ordered_json();
    // Unlike the flash, which is written whenever there is a camera, the tint is null while it is
    // not shown.
    line["tint"] =
        camera && camera->tintShown() ? colour(camera->tintColor()) : nlohmann::ordered_json();
    const ToastManager* toasts = ToastManager::instance.get();
    const std::optional<std::string> toast = toasts ? toasts->shownText() : std::nullopt;
    line["toast"] = toast ? nlohmann::ordered_json(*toast) : nlohmann::ordered_json();

    const UIManager* ui = UIManager::instance.get();
    line["paused"] = ui && ui->paused;
}

}  // namespace sidestrike
