// Feeds arbitrary bytes to the content loader as each kind of JSON content at once: a scene, a
// template, an animation clip and an animator controller. The folder beside them is the game's
// own content, so that the file may name its real templates, clips and sprites.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "FuzzContent.h"
#include "platform/animation/AnimationClip.h"
#include "platform/animation/AnimatorController.h"
#include "platform/core/World.h"
#include "platform/engine/Engine.h"
#include "platform/log/Warn.h"
#include "platform/resources/ContentError.h"

namespace {

template <class F>
void expectContentErrorsOnly(F&& load) {
    try {
        load();
    } catch (const engine::ContentError&) {
        // Bad content is refused with its message; anything else thrown is a fault.
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const fuzzsupport::FuzzContent content(true, {"Fuzz"});
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    content.write("Fuzz/Scene.json", text);
    content.write("Fuzz/Template.json", text);
    content.write("Fuzz/Clip.json", text);
    content.write("Fuzz/Controller.controller.json", text);

    const engine::WarningCapture quiet;
    engine::EngineSettings settings;
    settings.contentRoot = content.root();
    engine::Engine engine(settings);
    engine::World& world = engine.world();
    expectContentErrorsOnly([&] {
        world.loadSceneNow("Fuzz/Scene");
        // One frame, so that what the scene built wakes up and runs once.
        engine.step(1.0 / 60.0);
    });
    expectContentErrorsOnly([&] { world.loadTemplate("Fuzz/Template"); });
    expectContentErrorsOnly([&] { world.resources().load<engine::AnimationClip>("Fuzz/Clip"); });
    expectContentErrorsOnly(
        [&] { world.resources().load<engine::AnimatorController>("Fuzz/Controller"); });
    return 0;
}
