// Feeds arbitrary bytes to the sound-recipe and song-recipe readers, and makes the samples of
// whatever they accept when that is short enough to make at fuzzing speed.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/audio/SongRecipe.h"
#include "platform/audio/SoundRecipe.h"
#include "platform/audio/Synthesiser.h"
#include "platform/resources/ContentError.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        const engine::SoundRecipe sound = engine::parseSoundRecipe(text, "fuzz.sound");
        if (sound.length * sound.rate <= 20000) engine::synthesise(sound);
    } catch (const engine::ContentError&) {
    }
    try {
        const engine::SongRecipe song = engine::parseSongRecipe(text, "fuzz.song");
        double longest = 0;
        for (const engine::SongTrack& track : song.tracks)
            longest = std::max(longest, track.sound.length * track.sound.rate);
        if (song.totalSteps() * song.stepSeconds() * 48000 <= 50000 && longest <= 20000)
            engine::renderSong(song);
    } catch (const engine::ContentError&) {
    }
    return 0;
}
