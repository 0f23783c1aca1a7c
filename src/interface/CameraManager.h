#pragma once

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"

namespace engine {
class Image;
}

// The two full-screen overlays above the fight: a flash that takes a colour and fades out on
// its own in game time, and a tint switched on and off at the death, slowed time and game over.
class CameraManager : public engine::Component {
public:
    // The newest manager created, while it lives.
    static engine::Ref<CameraManager> instance;

    engine::Ref<engine::Image> blackFlash;           // transparent when idle
    float flashSpeed = 1;                            // opacity lost per second of game time
    engine::Ref<engine::Image> grayscaleSubstitude;  // its object shows only while the tint is on

    void flash(engine::Color color, float speed);
    void toggleGrayscale(bool on, engine::Color color);

    // For the trace: the flash's colour now, and the tint's while it shows.
    engine::Color flashColor() const;
    bool tintShown() const;
    engine::Color tintColor() const;

protected:
    void onCreate() override;
    void onFrame() override;
    void onDestroy() override;
};
