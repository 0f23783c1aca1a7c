#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/engine/FramePacer.h"
#include "platform/render/RenderTarget.h"

struct SDL_Window;
struct SDL_Renderer;
typedef union SDL_Event SDL_Event;
struct _SDL_GameController;

namespace engine {

class Input;

struct WindowSettings {
    int width = 1280, height = 720;  // landscape
    bool fullscreen = false;
    std::string title;
    // False asks the driver for no vsync, as a driver that cannot give it would: the window
    // then holds its frames to the display's rate itself.
    bool vsync = true;
};

// The game's window: SDL2, resizable, high-DPI aware, with its renderer. It turns SDL's events
// into the game's input (each physical tap exactly once: touches come as touches, the left
// mouse button as touch 0, and neither is also reported as the other).
class Window {
public:
    // Null, with a message, when there is no display to open a window on.
    static std::unique_ptr<Window> open(const WindowSettings& settings, std::string& error);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // A drawing target for the render system; the window keeps owning the renderer.
    RenderTarget target();
    // Pixels of the drawable area (more than the window's size on a high-DPI screen).
    Vec2 drawableSize() const;

    // Hands every pending event to `input`. False once the player has closed the window.
    bool pumpEvents(Input& input);
    // Shows the frame drawn; without vsync, waits until the display's next frame is due. A frame
    // that was not drawn, being the one already shown, is not presented: no vsync holds it, so
    // the window sleeps until the display's next frame is due.
    void present();
    // Whether vsync was asked for and the driver says it gives it.
    bool vsyncGranted() const { return vsync_; }
    void toggleFullscreen();
    bool fullscreen() const { return fullscreen_; }

private:
    Window() = default;
    void handle(const SDL_Event& e, Input& input);
    Vec2 toPixels(float x, float y) const;  // window points, top-left origin -> pixels, bottom-left

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::vector<_SDL_GameController*> pads_;
    bool fullscreen_ = false;
    bool vsync_ = false;
    std::unique_ptr<FramePacer> pacer_;
    Presentation presentation_;
    bool open_ = true;
    bool mouseDown_ = false;
};

}  // namespace engine
