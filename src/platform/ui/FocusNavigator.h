#pragma once

#include <vector>

#include "platform/core/Handle.h"
#include "platform/core/Math.h"
#include "platform/ui/ScreenRect.h"

namespace engine {

class DrawList;

class Button;
class CanvasGroup;
class GameObject;
class Input;
class KeyWheel;

// Menus without a touch screen or a mouse; every canvas has one. Each frame, after the canvas
// has handed out the touches, it finds the canvas's live menu: the last canvas group in
// hierarchy order (the one drawn on top) that names a firstFocus and shows a pressable button,
// and only once it is fully faded in, so a screen that is opening or closing takes no keys. One
// of the menu's buttons has the focus.
//
//   arrows, D-pad     move the focus to the nearest button that way (nothing there: it stays)
//   Tab               the next button in hierarchy order, round to the first
//   Return, Space, A  press the focused button, as a tap does
//
// The focus ring, an outline around the focused button, shows from the first of these keys and
// hides at the next touch or click; the first arrow or Tab only shows it where it is. With no
// live menu (a fight) the keys are left alone, and the arrows strike.
//
// A menu that names a wheel (CanvasGroup::wheel, shown) hands it Left and Right: each steps
// the wheel one entry, at once, and puts the focus on its centred entry, which the focus keeps
// while the wheel turns, so that Return presses the entry that is in the middle now. The
// entry is also reached by Up, Down and Tab (after the menu's own buttons).
class FocusNavigator {
public:
    static constexpr Color kRingColor{1, 0.82f, 0.25f, 1};
    static constexpr float kRingWidth = 5;  // reference pixels
    static constexpr float kRingGap = 6;    // reference pixels between the button and the ring

    // The canvas's walk hands over each object it reaches under a menu, in hierarchy order,
    // with the opacity and interactability the object inherits; then comes the frame.
    void see(GameObject& object, CanvasGroup& menu, float alpha, bool interactable);
    // One frame over what was seen since the last; the keys and touches are this frame's.
    void frame(const Input& input);
    // Draws the ring around the focused button as the canvas last laid it out, `scale` screen
    // pixels per reference pixel.
    void draw(DrawList& list, float scale) const;

    // The button Return would press now; null while no menu is live.
    Button* focused() const;
    // The ring is drawn: a menu is live and keys have been used since the last touch.
    bool ringShown() const { return showing_ && focused(); }

    // A pressable button under a menu, as one frame's walk finds it; kept no longer.
    struct Seen {
        CanvasGroup* menu;
        Button* button;
        bool opaque;  // every canvas group above it is fully faded in
        ScreenRect rect;
    };

private:
    struct Candidate {
        Ref<Button> button;
        ScreenRect rect;
    };
    void findLiveMenu();
    // The live menu's wheel, when it shows; its centred entry joins the candidates.
    void findWheel(CanvasGroup& menu);
    void move(Vec2 direction);
    void next();
    int indexOfFocus() const;

    Ref<CanvasGroup> menu_;
    Ref<Button> focus_;
    bool showing_ = false;
    Ref<KeyWheel> wheel_;      // the live menu's wheel, shown
    Ref<Button> wheelButton_;  // its centred entry, as this frame found it
    bool onWheel_ = false;     // the focus was on the wheel's entry at the end of last frame
    std::vector<Candidate> candidates_;  // the live menu's pressable buttons, hierarchy order
    std::vector<Seen> seen_;  // kept between frames so that steady frames allocate nothing
};

}  // namespace engine
