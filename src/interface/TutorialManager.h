#pragma once

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

class Toggler;

// The tutorial switch of the options: the toasts show hints only while it is on.
class TutorialManager : public engine::Component {
public:
    // The newest manager created, while it lives.
    static engine::Ref<TutorialManager> instance;

    bool tutorialOn = true;
    engine::Ref<Toggler> tutorialToggler;

    void toggle();
    // The item screen opens: its one hint replaces whatever was showing.
    void itemMenu();

protected:
    void onCreate() override;
    void onDestroy() override;

private:
    void instantiate();
};
