#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/SoundClip.h"
#include "platform/audio/SoundRecipe.h"
#include "platform/audio/Synthesiser.h"
#include "platform/engine/Engine.h"
#include "support/TempContent.h"

namespace audiotest {

using testsupport::TempContent;

inline std::shared_ptr<engine::SoundClip> recipeClip(const std::string& text) {
    return engine::SoundClip::fromPcm(engine::synthesise(engine::parseSoundRecipe(text, "test")));
}

// A steady sine of `hz` at the loopback rate, a whole number of periods long so that it loops
// without a seam.
inline std::shared_ptr<engine::SoundClip> sineClip(double hz, double seconds = 1) {
    return recipeClip("wave sine\nfreq " + std::to_string(hz) + "\nlength " +
                      std::to_string(seconds) + "\nvolume 0.5\n");
}

// Rises through zero in the left channel of interleaved stereo, from frame `from` on.
inline int upwardCrossings(const std::vector<float>& stereo, std::size_t from = 0) {
    int n = 0;
    for (std::size_t f = from + 1; f < stereo.size() / 2; ++f) {
        if (stereo[2 * (f - 1)] < 0 && stereo[2 * f] >= 0) ++n;
    }
    return n;
}

inline float peak(const std::vector<float>& stereo, std::size_t from = 0) {
    float p = 0;
    for (std::size_t i = 2 * from; i < stereo.size(); ++i)
        p = std::max(p, std::abs(stereo[i]));
    return p;
}

// A world whose sound mixes into memory, and sources placed in it by one call each.
class AudioTest : public ::testing::Test {
protected:
    AudioTest() { startOver(); }

    engine::World& world() { return engine_->world(); }
    engine::Engine& engine() { return *engine_; }
    engine::AudioSystem& audio() { return world().audio(); }
    // A new world in place of the old one, with `content` as its content folder.
    void startOver(const std::filesystem::path& content = {}) {
        engine_.reset();
        engine::EngineSettings s;
        s.contentRoot = content;
        engine_ = std::make_unique<engine::Engine>(s);
        audio().useLoopback(true);
    }

    engine::AudioSource& source(std::shared_ptr<engine::SoundClip> clip, float pitch = 1,
                                bool loop = true) {
        engine::AudioSource& s =
            world().createObject("speaker").addComponent<engine::AudioSource>();
        s.clip = std::move(clip);
        s.loop = loop;
        s.setPitch(pitch);
        return s;
    }

    // The next `seconds` of the mix, interleaved stereo.
    std::vector<float> render(double seconds) {
        std::vector<float> out(2 * static_cast<std::size_t>(std::lround(seconds * rate())));
        audio().render(out);
        return out;
    }
    int rate() { return engine::AudioDevice::kLoopbackRate; }

private:
    std::unique_ptr<engine::Engine> engine_;
};

}  // namespace audiotest
