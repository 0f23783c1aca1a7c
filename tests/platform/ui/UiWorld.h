#pragma once

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/engine/Engine.h"
#include "platform/render/RenderSystem.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiRect.h"

namespace uitest {

// What buttons and scroll views in the tests call: registered as "Shop".
class Shop : public engine::Component {
public:
    std::vector<int> opened;
    int closed = 0;
    int moves = 0;

    void open(int item) { opened.push_back(item); }
    void close() { ++closed; }
    void moved() { ++moves; }
};

inline engine::EngineSettings screen(int width, int height, std::filesystem::path content = {}) {
    engine::EngineSettings s;
    s.width = width;
    s.height = height;
    s.contentRoot = std::move(content);
    return s;
}

// A headless engine drawing into an image of its screen size, with a canvas at the root of its
// scene and a 1280 by 720 reference. Rows in the helpers count from the top, as rects do.
class UiWorld {
public:
    explicit UiWorld(int width = 1280, int height = 720, std::filesystem::path content = {})
        : engine(screen(width, height, std::move(content))), height_(height) {}

    engine::Engine engine;
    engine::World& world = engine.world();
    engine::RenderSystem& render = world.render();
    engine::GameObject& canvasObject = world.createObject("Canvas");
    engine::Canvas& canvas = canvasObject.addComponent<engine::Canvas>();

    // An object with a UiRect under `parent` (the canvas when null), placed by its centre.
    engine::GameObject& element(const std::string& name, engine::Vec2 position, engine::Vec2 size,
                                engine::GameObject* parent = nullptr) {
        engine::GameObject& o = world.createObject(name, parent ? parent : &canvasObject);
        auto& r = o.addComponent<engine::UiRect>();
        r.anchoredPosition = position;
        r.sizeDelta = size;
        return o;
    }
    engine::Image& box(const std::string& name, engine::Vec2 position, engine::Vec2 size,
                       engine::Color color, engine::GameObject* parent = nullptr) {
        auto& image = element(name, position, size, parent).addComponent<engine::Image>();
        image.color = color;
        return image;
    }

    engine::Color at(int x, int row) const { return render.pixel(x, height_ - 1 - row); }
    // The touch position (from the bottom-left) of the pixel at `x`, `row` (from the top).
    engine::Vec2 touchAt(float x, float row) const {
        return {x, static_cast<float>(height_) - 1 - row};
    }
    engine::Vec2 touchAt(const engine::ScreenRect& r) const {
        return touchAt(r.x + r.width / 2, r.y + r.height / 2);
    }
    template <class Pred>
    int countInRow(int row, int fromX, int toX, Pred pred) const {
        int n = 0;
        for (int x = fromX; x < toX; ++x)
            n += pred(at(x, row)) ? 1 : 0;
        return n;
    }

    void touch(int id, engine::TouchPhase phase, engine::Vec2 position) {
        engine.input().queueTouch({id, phase, position});
        engine.step();
    }

private:
    int height_;
};

inline bool near(engine::Color a, engine::Color b, float tolerance = 0.02f) {
    return std::abs(a.r - b.r) < tolerance && std::abs(a.g - b.g) < tolerance &&
           std::abs(a.b - b.b) < tolerance;
}
inline bool lit(engine::Color c) {
    return c.r + c.g + c.b > 0.3f;
}

}  // namespace uitest
