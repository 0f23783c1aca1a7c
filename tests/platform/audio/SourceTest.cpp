/*
 * Drives audio sources through scenes, templates, enabling, destruction and operations called by
 * name, and checks what their voices do. Tests that need files write them to a temporary folder
 * and point an engine at it before loading. Sound is then mixed with render and judged by its
 * peak, while isPlaying, time and voicesInUse show the state behind it. Methods act on the voice
 * directly, but a value written to a field reaches it only with an engine step.
 */
#include <string>

#include "AudioTest.h"
#include "platform/core/Reflection.h"
#include "platform/resources/ContentError.h"

using audiotest::AudioTest;
using audiotest::peak;
using audiotest::sineClip;
using audiotest::TempContent;

namespace {

class Source : public AudioTest {
protected:
    TempContent content;

    // A plain 16-bit mono WAV file of a square wave.
    static std::string squareWav() {
        std::string samples;
        // 4800 samples at 48000 Hz last 0.1 s. The sign flips every 50 samples, so a period is 100
        // samples and the tone 480 Hz.
        for (int i = 0; i < 4800; ++i) {
            const std::int16_t v = (i / 50) % 2 ? 8000 : -8000;
            // Low byte first, as WAV stores its samples: -8000 is E0C0 in hex and goes out as C0,
            // E0.
            samples += static_cast<char>(v & 0xFF);
            samples += static_cast<char>((v >> 8) & 0xFF);
        }
        const auto u32 = [](std::uint32_t v) {
            return std::string{static_cast<char>(v), static_cast<char>(v >> 8),
                               static_cast<char>(v >> 16), static_cast<char>(v >> 24)};
        };
        // The lengths are given because the literals contain zero bytes, and a string built from
        // the pointer alone would end at the first of them. The fields say PCM, one channel, 48000
        // frames and 96000 bytes a second, 2 bytes a frame, 16 bits.
        const std::string fmt = std::string("\x01\x00\x01\x00", 4) + u32(48000) + u32(96000) +
                                std::string("\x02\x00\x10\x00", 4);
        const std::string body = "WAVEfmt " + u32(16) + fmt + "data" +
                                 u32(static_cast<std::uint32_t>(samples.size())) + samples;
        // The size counts what follows it, 9636 bytes here, and not the 8 bytes of RIFF and the
        // size itself.
        return "RIFF" + u32(static_cast<std::uint32_t>(body.size())) + body;
    }
};

TEST_F(Source, SceneSourcesLoadRecipesAndWavsAndPlayOnEnable) {
    content.write("Sounds/tone.sound", "wave sine\nfreq 440\nlength 1\n");
    content.write("Sounds/buzz.wav", squareWav());
    content.write("scenes/room.json", R"({ "objects": [
        { "name": "Radio", "components": [ { "type": "AudioSource", "clip": "Sounds/tone",
          "volume": 0.5, "pitch": 0.5, "loop": true, "playOnEnable": true } ] },
        { "name": "Buzzer", "components": [ { "type": "AudioSource", "clip": "Sounds/buzz" } ] }
    ] })");
    // The engine starts again on the temporary folder, so the scene and its clips are looked up
    // there. The scene names its clips without an extension: one is a recipe, the other a WAV
    // file.
    startOver(content.root());
    world().loadSceneNow("scenes/room");
    auto* radio = world().find("Radio")->getComponent<engine::AudioSource>();
    auto* buzzer = world().find("Buzzer")->getComponent<engine::AudioSource>();
    ASSERT_TRUE(radio->clip && buzzer->clip);
    EXPECT_EQ(buzzer->clip->pcm().frames(), 4800u);
    EXPECT_FLOAT_EQ(radio->pitch, 0.5f);
    EXPECT_TRUE(radio->isPlaying());
    // The buzzer does not ask for playOnEnable, so loading the scene must leave it silent.
    EXPECT_FALSE(buzzer->isPlaying());
    render(0.5);
    // Half a second at pitch 0.5 moves a quarter of a second through the clip.
    EXPECT_NEAR(radio->time(), 0.25, 0.002);
    buzzer->play();
    EXPECT_TRUE(buzzer->isPlaying());
    EXPECT_GT(peak(render(0.05)), 0.0f);
}

// A template's fields load with no audio system yet: the clip field brings its kind along.
TEST_F(Source, ClipFieldsLoadBeforeTheAudioSystemExists) {
    content.write("Sounds/tone.sound", "wave sine\nfreq 440\nlength 1\n");
    content.write("Prefabs/Radio.json", R"({ "name": "Radio", "components": [
        { "type": "AudioSource", "clip": "Sounds/tone", "playOnEnable": true } ] })");
    engine::EngineSettings s;
    s.contentRoot = content.root();
    engine::Engine fresh(s);
    engine::GameObject* radio = fresh.world().loadTemplate("Prefabs/Radio");
    ASSERT_NE(radio, nullptr);
    ASSERT_TRUE(radio->getComponent<engine::AudioSource>()->clip);

    auto& sound = fresh.world().audio();
    // Loopback is chosen before anything plays, so the test needs no sound card.
    sound.useLoopback(true);
    EXPECT_EQ(sound.voicesInUse(), 0u) << "a template holds no voice";
    // The copy is live in the world where the template was not, so playOnEnable now acts and a
    // voice is taken.
    auto& copy = fresh.world().instantiate(*radio);
    EXPECT_TRUE(copy.getComponent<engine::AudioSource>()->isPlaying());
    EXPECT_EQ(sound.voicesInUse(), 1u);
}

TEST_F(Source, BrokenSoundInASceneNamesTheFileAndLine) {
    content.write("Sounds/bad.sound", "wave sine\nfreq 440\nlength 1\nvolume loud\n");
    // The cut falls in the samples: the header is 44 bytes, so 16 of the promised 9600 remain. The
    // message below names byte 36, where the data chunk begins after 12 bytes of RIFF header and
    // 24 of format chunk.
    content.write("Sounds/worse.wav", squareWav().substr(0, 60));
    content.write("scenes/bad.json", R"({ "objects": [ { "name": "Radio", "components": [
        { "type": "AudioSource", "clip": "Sounds/bad" } ] } ] })");
    content.write("scenes/worse.json", R"({ "objects": [ { "name": "Radio", "components": [
        { "type": "AudioSource", "clip": "Sounds/worse" } ] } ] })");
    startOver(content.root());
    struct Case {
        const char* scene;
        std::string file;
        const char* where;
    };
    for (const Case& c : {Case{"scenes/bad", "Sounds/bad.sound", ":4: 'volume' needs a number"},
                          Case{"scenes/worse", "Sounds/worse.wav", ": byte 36: a chunk of"}}) {
        SCOPED_TRACE(c.scene);
        try {
            world().loadSceneNow(c.scene);
            ADD_FAILURE() << "loaded";
        } catch (const engine::ContentError& e) {
            const std::string message = e.what();
            // The message must hold the full path on disk, with the extension the scene left out,
            // followed directly by the place in the file.
            EXPECT_NE(message.find((content.root() / c.file).string() + c.where), std::string::npos)
                << message;
        }
    }
}

// The sound card's device where there is one, the loopback device where there is none.
TEST_F(Source, WithoutLoopbackAnyMachinePlays) {
    engine::Engine fresh(engine::EngineSettings{});
    auto& s = fresh.world().createObject("quiet").addComponent<engine::AudioSource>();
    s.clip = sineClip(440, 0.5);
    // This may open a real sound card, so the source plays at volume 0 to keep the test run quiet.
    s.volume = 0;
    s.play();
    EXPECT_TRUE(fresh.world().audio().hasDevice());
    EXPECT_TRUE(s.isPlaying());
    fresh.step();
}

TEST_F(Source, DestroyedSourceStopsAndGivesBackItsVoice) {
    engine::AudioSource& s = source(sineClip(440));
    s.play();
    ASSERT_GT(peak(render(0.05)), 0.0f);
    EXPECT_EQ(audio().voicesInUse(), 1u);
    // destroy does not give the voice back by itself here; the engine step that follows completes
    // it, so the count is checked only after that.
    world().destroy(s.gameObject());
    engine().step();
    EXPECT_EQ(audio().voicesInUse(), 0u);
    EXPECT_EQ(peak(render(0.05), 100), 0.0f);

    engine::AudioSource& next = source(sineClip(220));
    // A source holds a voice from its creation, before play is called, so the count is 1 again
    // while nothing sounds.
    EXPECT_EQ(audio().voicesInUse(), 1u);
    EXPECT_FALSE(next.isPlaying()) << "a voice given back comes back fresh";
    EXPECT_FLOAT_EQ(next.pitch, 1.0f);
}

TEST_F(Source, DisablingStopsAndEnablingPlaysOnEnable) {
    engine::AudioSource& s = source(sineClip(440));
    s.playOnEnable = true;
    s.play();
    s.setEnabled(false);
    EXPECT_FALSE(s.isPlaying());
    s.play();
    EXPECT_FALSE(s.isPlaying()) << "a disabled source stays silent";
    // The flag was set while the source was already enabled and had no effect then; it acts when
    // the source goes from disabled to enabled.
    s.setEnabled(true);
    EXPECT_TRUE(s.isPlaying());
    // Switching off the whole object silences the source just as disabling the component does.
    s.gameObject().setActive(false);
    EXPECT_FALSE(s.isPlaying());
}

TEST_F(Source, OperationsAndFieldsReachTheVoice) {
    engine::AudioSource& s = source(sineClip(440));
    EXPECT_TRUE(engine::callOperation(s, "play"));
    EXPECT_TRUE(s.isPlaying());
    EXPECT_TRUE(engine::callOperation(s, "setPitch", engine::Argument{0.5f}));
    render(0.2);
    EXPECT_NEAR(s.time(), 0.1, 0.002);

    s.pitch = 0.25f;  // as an animation curve writes it
    // The step carries the field to the voice. The position is read only afterwards, so time that
    // passes in the step is left out of the difference: 0.4 s at pitch 0.25 is 0.1 s.
    engine().step();
    const double before = s.time();
    render(0.4);
    EXPECT_NEAR(s.time() - before, 0.1, 0.002);

    EXPECT_TRUE(engine::callOperation(s, "stop"));
    EXPECT_FALSE(s.isPlaying());
}

}  // namespace
