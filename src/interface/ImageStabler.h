#pragma once

#include "platform/core/Component.h"

// Keeps its object upright in the world whatever its parent does (a label on a spinning
// decoration, say).
class ImageStabler : public engine::Component {
protected:
    void onFrame() override;
};
