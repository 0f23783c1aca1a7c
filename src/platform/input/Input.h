#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/core/Math.h"

namespace engine {

enum class Key : std::uint8_t {
    Left,
    Right,
    Back,  // Escape on desktop, the back key on phones, a gamepad's B
    Digit1,
    Digit2,
    Digit3,
    Digit4,
    Digit5,
    Digit6,
    Keypad1,
    Keypad2,
    Keypad3,
    Keypad4,
    Keypad5,
    Keypad6,
    F11,
    // Menus: the arrows (Left and Right above, Up and Down here) and Tab move the focus, Return
    // and Space press the focused button; a gamepad's D-pad and A do the same.
    Up,
    Down,
    Return,
    Space,
    Tab,
    Count
};

enum class TouchPhase : std::uint8_t { Began, Moved, Stationary, Ended };

// What the system tells the game about the application itself.
enum class AppEvent : std::uint8_t {
    FocusLost,
    FocusGained,
    EnteredBackground,
    EnteredForeground,
    LowMemory,  // the system asks the game to let go of what it can
    Count
};

// One finger (or the left mouse button, as touch 0). Positions are pixels from the bottom-left.
struct Touch {
    int id = 0;
    TouchPhase phase = TouchPhase::Began;
    Vec2 position;
};

// What the player did this frame. The window (or a test, or an input script) queues events at
// any time; beginFrame() makes the queued ones this frame's input.
class Input {
public:
    const std::vector<Touch>& touches() const { return touches_; }
    // Went down during this frame.
    bool keyDown(Key key) const { return keys_[static_cast<std::size_t>(key)]; }
    bool anyKeyDown() const;
    // A mouse button or any finger is held.
    bool pointerHeld() const { return pointerHeld_ || !touches_.empty(); }
    Vec2 screenSize() const { return screenSize_; }
    // Where the picture starts in the window (see setPictureOrigin): a tap a program makes at a
    // point of the picture is queued at that point plus this.
    Vec2 pictureOrigin() const { return pictureOrigin_; }

    void queueKey(Key key) { queuedKeys_.push_back(key); }
    // A touch event; a touch that is not updated in a frame becomes stationary, and an ended one
    // goes away in the next frame. A finger changes phase at most once per frame: a second event
    // for the same finger (a click that begins and ends between two frames) waits for the next.
    void queueTouch(Touch touch) { queuedTouches_.push_back(touch); }
    // Both halves of a tap: it begins in the coming frame and ends in the one after.
    void queueTap(Vec2 position, int id = 0);
    void queueAppEvent(AppEvent e) { queuedApp_[static_cast<std::size_t>(e)] = true; }
    // Happened since the last frame.
    bool appEvent(AppEvent e) const { return app_[static_cast<std::size_t>(e)]; }
    void setPointerHeld(bool held) { pointerHeld_ = held; }
    void setScreenSize(Vec2 pixels) { screenSize_ = pixels; }
    // Where the picture starts in the window (pixels from its bottom-left) when the window is
    // letterboxed: touches arrive in window pixels and are read in the picture's.
    void setPictureOrigin(Vec2 pixels) { pictureOrigin_ = pixels; }

    void beginFrame();

private:
    std::vector<Touch> touches_;
    std::array<bool, static_cast<std::size_t>(Key::Count)> keys_{};
    std::vector<Key> queuedKeys_;
    std::vector<Touch> queuedTouches_;
    std::vector<Touch> carried_;
    std::vector<Touch> pending_;  // kept between frames so reading input allocates nothing
    std::vector<int> changed_;
    std::array<bool, static_cast<std::size_t>(AppEvent::Count)> app_{}, queuedApp_{};
    bool pointerHeld_ = false;
    Vec2 screenSize_{1280, 720};
    Vec2 pictureOrigin_{0, 0};
};

}  // namespace engine
