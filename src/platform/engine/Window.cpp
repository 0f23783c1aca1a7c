/*
 * Opens an SDL window with a renderer, turns SDL events into queued input and puts finished frames
 * on screen. After open(), target() lends the renderer out for drawing; a frame then pumps events,
 * is drawn, and ends in present(). The window and its render target share one Presentation: events
 * raise its redraw flag when the pixels on screen may be stale, and present() consumes its
 * unchanged flag to choose between presenting and merely sleeping. Mouse and finger positions are
 * both converted to drawable pixels counted from the bottom-left before they are queued.
 */
#include "platform/engine/Window.h"

#include <SDL.h>

#include <algorithm>
#include <cstddef>
#include <optional>
#include <utility>

#include "platform/engine/PresentPacing.h"
#include "platform/engine/SystemMessages.h"
#include "platform/input/Input.h"

namespace engine {

// Builds in stages, and `error` is written only on the paths that return null. The hints come
// first so that they are in force before any event can be produced.
std::unique_ptr<Window> Window::open(const WindowSettings& settings, std::string& error) {
    // Touches stay touches and clicks stay clicks: SDL would otherwise report each tap twice.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    // Makes Android deliver the back button as the key SDLK_AC_BACK, which the key table maps to
    // Back, instead of leaving the app.
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
    // Probing for a display makes the display libraries talk; the game says it in one line.
    const QuietStderr quiet;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS) != 0) {
        error = std::string("no display: ") + SDL_GetError();
        return nullptr;
    }
    // SDL returns null when no video driver is current, and a std::string must not be built from
    // null.
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    // These drivers initialise successfully but show nothing, so they count as having no display.
    // No Window exists yet to undo the initialisation, hence the explicit quit.
    if (driver == "dummy" || driver == "offscreen") {
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS);
        error = "no display";
        return nullptr;
    }
    // From here on an early return destroys `w`, and its destructor releases whatever has been
    // made so far and quits the subsystems.
    std::unique_ptr<Window> w(new Window());
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (settings.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    w->window_ = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                  SDL_WINDOWPOS_CENTERED, settings.width, settings.height, flags);
    if (!w->window_) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        return nullptr;
    }
    w->fullscreen_ = settings.fullscreen;
    const Uint32 vsync = settings.vsync ? SDL_RENDERER_PRESENTVSYNC : 0;
    w->renderer_ = SDL_CreateRenderer(w->window_, -1, SDL_RENDERER_ACCELERATED | vsync);
    // Without an accelerated renderer the software one is tried, with the same vsync request.
    if (!w->renderer_)
        w->renderer_ = SDL_CreateRenderer(w->window_, -1, SDL_RENDERER_SOFTWARE | vsync);
    if (!w->renderer_) {
        error = std::string("cannot draw in the window: ") + SDL_GetError();
        return nullptr;
    }
    // A driver may refuse vsync without failing, or say it gives vsync and not: the pacer
    // takes over whenever the presents are not held to the display.
    SDL_RendererInfo info{};
    w->vsync_ = settings.vsync && SDL_GetRendererInfo(w->renderer_, &info) == 0 &&
                (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
    SDL_DisplayMode mode{};
    const int display = SDL_GetWindowDisplayIndex(w->window_);
    // Stays 0 when the display or its mode cannot be queried, which the pacer takes as 60.
    const int hertz =
        display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 ? mode.refresh_rate : 0;
    w->pacer_ = std::make_unique<FramePacer>(hertz, w->vsync_);
    // SDL's default for filled shapes and lines ignores alpha; textures carry a blend mode of
    // their own.
    SDL_SetRenderDrawBlendMode(w->renderer_, SDL_BLENDMODE_BLEND);
    return w;
}

// Also runs for a half-opened window, so the renderer and window may be null. Pads, renderer and
// window must go before the subsystems they depend on are quit.
Window::~Window() {
    for (SDL_GameController* pad : pads_)
        SDL_GameControllerClose(pad);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS);
}

// The target holds a pointer to presentation_, so the window must outlive it.
RenderTarget Window::target() {
    // Whatever drew into the renderer before, the first frame drawn now must reach it.
    presentation_.redraw = true;
    return RenderTarget::window(window_, renderer_, &presentation_);
}

Vec2 Window::drawableSize() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    return {static_cast<float>(w), static_cast<float>(h)};
}

// Scales by the ratio of drawable pixels to window points, then flips the rows. With a 1280x720
// window on a 2560x1440 drawable, the point (100, 10) becomes (200, 1440 - 1 - 20) = (200, 1419).
// The lower bound of 1 avoids dividing by a zero window size.
Vec2 Window::toPixels(float x, float y) const {
    int ww = 1, wh = 1;
    SDL_GetWindowSize(window_, &ww, &wh);
    const Vec2 d = drawableSize();
    const float sx = d.x / static_cast<float>(std::max(ww, 1));
    const float sy = d.y / static_cast<float>(std::max(wh, 1));
    // Rows count from the bottom: the top row of a 720-pixel screen is row 719.
    return {x * sx, d.y - 1 - y * sy};
}

void Window::toggleFullscreen() {
    fullscreen_ = !fullscreen_;
    // The desktop flavour of fullscreen keeps the display's current mode; 0 goes back to a window.
    SDL_SetWindowFullscreen(window_, fullscreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

void Window::present() {
    // Reading the flag also clears it, so a report of an unchanged frame holds for one present
    // only.
    if (std::exchange(presentation_.unchanged, false)) {
        pacer_->waitUnpresented();
        return;
    }
    SDL_RenderPresent(renderer_);
    paceAfterPresent(*pacer_);
}

bool Window::pumpEvents(Input& input) {
    SDL_Event e;
    while (SDL_PollEvent(&e))
        handle(e, input);
    // Set after the queue is drained, so a resize handled above already counts. Engine::step
    // replaces this size with the picture's when the view is letterboxed.
    input.setScreenSize(drawableSize());
    // Covers the mouse alone; Input counts fingers as held through its own list of touches.
    input.setPointerHeld(mouseDown_);
    return open_;
}

namespace {

// The keys the game hears, by the keyboard's code and the pad's button; anything else it does
// not. Several codes may be one key (Escape and the phone's back button are both Back).
constexpr std::pair<SDL_Keycode, Key> kKeyboardKeys[] = {
    {SDLK_LEFT, Key::Left},    {SDLK_RIGHT, Key::Right},   {SDLK_ESCAPE, Key::Back},
    {SDLK_AC_BACK, Key::Back}, {SDLK_1, Key::Digit1},      {SDLK_2, Key::Digit2},
    {SDLK_3, Key::Digit3},     {SDLK_4, Key::Digit4},      {SDLK_5, Key::Digit5},
    {SDLK_6, Key::Digit6},     {SDLK_KP_1, Key::Keypad1},  {SDLK_KP_2, Key::Keypad2},
    {SDLK_KP_3, Key::Keypad3}, {SDLK_KP_4, Key::Keypad4},  {SDLK_KP_5, Key::Keypad5},
    {SDLK_KP_6, Key::Keypad6}, {SDLK_F11, Key::F11},       {SDLK_UP, Key::Up},
    {SDLK_DOWN, Key::Down},    {SDLK_RETURN, Key::Return}, {SDLK_KP_ENTER, Key::Return},
    {SDLK_SPACE, Key::Space},  {SDLK_TAB, Key::Tab},
};

constexpr std::pair<Uint8, Key> kPadKeys[] = {
    {SDL_CONTROLLER_BUTTON_DPAD_LEFT, Key::Left},
    {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, Key::Left},
    {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, Key::Right},
    {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, Key::Right},
    {SDL_CONTROLLER_BUTTON_B, Key::Back},
    {SDL_CONTROLLER_BUTTON_DPAD_UP, Key::Up},
    {SDL_CONTROLLER_BUTTON_DPAD_DOWN, Key::Down},
    {SDL_CONTROLLER_BUTTON_A, Key::Return},
};

// Linear search returning the first match. The table's length is deduced from the array, and a
// code that is not listed gives nullopt, which the caller ignores.
template <class Code, std::size_t N>
std::optional<Key> keyFor(const std::pair<Code, Key> (&keys)[N], Code code) {
    for (const auto& [known, key] : keys) {
        if (known == code) return key;
    }
    return std::nullopt;
}

// After these the window's pixels may not be the frame last presented.
bool redrawsAfter(Uint8 event) {
    switch (event) {
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_RESIZED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_DISPLAY_CHANGED:
            return true;
        default:
            return false;
    }
}

// Finger ids are large numbers; the game wants small ones, and the mouse is touch 0.
int fingerId(SDL_FingerID id) {
    // Gives 1 to 1000, never the mouse's 0: id 2005 becomes 6. The unsigned cast keeps a negative
    // id from giving a negative remainder.
    return 1 + static_cast<int>(static_cast<Uint64>(id) % 1000);
}

}  // namespace

void Window::handle(const SDL_Event& e, Input& input) {
    switch (e.type) {
        case SDL_QUIT:
            // Only noted here: the remaining events are still handled before pumpEvents returns
            // false.
            open_ = false;
            break;
        case SDL_WINDOWEVENT:
            // Separate tests rather than a choice, because one event may do two things: minimising
            // both asks for a redraw and tells the game it is in the background.
            if (redrawsAfter(e.window.event)) presentation_.redraw = true;
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
                input.queueAppEvent(AppEvent::FocusLost);
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED)
                input.queueAppEvent(AppEvent::FocusGained);
            if (e.window.event == SDL_WINDOWEVENT_MINIMIZED)
                input.queueAppEvent(AppEvent::EnteredBackground);
            if (e.window.event == SDL_WINDOWEVENT_RESTORED)
                input.queueAppEvent(AppEvent::EnteredForeground);
            break;
        // Phones report the background this way. Input keeps one flag per kind, so a minimise
        // arriving before the same frame does not count twice.
        case SDL_APP_WILLENTERBACKGROUND:
            input.queueAppEvent(AppEvent::EnteredBackground);
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            input.queueAppEvent(AppEvent::EnteredForeground);
            break;
        case SDL_RENDER_TARGETS_RESET:
        case SDL_RENDER_DEVICE_RESET:
            // The renderer has lost what it held, so the next frame has to be drawn anew even if
            // nothing in it moved.
            presentation_.redraw = true;
            break;
        case SDL_APP_LOWMEMORY:
            input.queueAppEvent(AppEvent::LowMemory);
            break;
        case SDL_KEYDOWN:
            // Auto-repeat from a held key is dropped, so the game hears one press.
            if (e.key.repeat) break;
            // Tested before the table, where Return would also reach the game as a key. F11 below
            // differs: it toggles and is queued too.
            if (e.key.keysym.sym == SDLK_RETURN && (e.key.keysym.mod & KMOD_ALT)) {
                toggleFullscreen();
                break;
            }
            if (const std::optional<Key> key = keyFor(kKeyboardKeys, e.key.keysym.sym)) {
                if (*key == Key::F11) toggleFullscreen();
                input.queueKey(*key);
            }
            break;
        case SDL_CONTROLLERDEVICEADDED:
            // For this event `which` is a device index, as the open call expects. A pad that
            // cannot be opened is not stored.
            if (SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which))
                pads_.push_back(pad);
            break;
        case SDL_CONTROLLERBUTTONDOWN:
            if (const std::optional<Key> key = keyFor(kPadKeys, e.cbutton.button))
                input.queueKey(*key);
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
            mouseDown_ = true;
            input.queueTouch(
                {0, TouchPhase::Began,
                 toPixels(static_cast<float>(e.button.x), static_cast<float>(e.button.y))});
            break;
        case SDL_MOUSEMOTION:
            // Motion without the left button down is hovering, not a touch.
            if (e.motion.which == SDL_TOUCH_MOUSEID || !mouseDown_) break;
            input.queueTouch(
                {0, TouchPhase::Moved,
                 toPixels(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y))});
            break;
        case SDL_MOUSEBUTTONUP:
            // A release whose press this window never saw is dropped, so no touch ends without
            // having begun.
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT ||
                !mouseDown_)
                break;
            mouseDown_ = false;
            input.queueTouch(
                {0, TouchPhase::Ended,
                 toPixels(static_cast<float>(e.button.x), static_cast<float>(e.button.y))});
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            const Vec2 d = drawableSize();
            // Finger coordinates run from 0 to 1 across the window, so they scale straight to
            // pixels: (0.25, 0.25) on a 1280x720 drawable becomes (320, 540).
            const Vec2 p{e.tfinger.x * d.x, d.y - e.tfinger.y * d.y};
            const TouchPhase phase = e.type == SDL_FINGERDOWN ? TouchPhase::Began
                                     : e.type == SDL_FINGERUP ? TouchPhase::Ended
                                                              : TouchPhase::Moved;
            input.queueTouch({fingerId(e.tfinger.fingerId), phase, p});
            break;
        }
        default:
            break;
    }
}

}  // namespace engine
