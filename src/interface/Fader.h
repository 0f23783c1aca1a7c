#pragma once

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"

namespace engine {
class Image;
}

// A full-screen fade, one at a time for the whole game: it darkens to a colour and then loads a
// scene, or brightens from a colour and hides itself. Nothing in the game starts one yet.
class Fader : public engine::Component {
public:
    static engine::Ref<engine::Image> fader;
    static bool fading;
    static bool fadeIn;  // true: grows opaque, then loads `level`; false: grows clear, then hides
    static float fadeSpeed;
    static engine::Color color;
    static int level;

    static void fade(float speed, engine::Color fadeColor, bool in, int sceneLevel);

protected:
    void onCreate() override;
    void onFrame() override;
};
