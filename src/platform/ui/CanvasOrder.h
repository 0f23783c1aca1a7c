#pragma once

#include <cstdint>
#include <vector>

namespace engine {

class World;
class Canvas;

// Keeps the canvases of one world in drawing order. Every canvas is a layer of the render system,
// which calls its layers in the order they were added; so the n-th canvas layer called in a
// frame draws the n-th canvas by sortingOrder. That way a new sortingOrder counts from the very
// next drawing, with no layer list to rebuild.
class CanvasOrder {
public:
    explicit CanvasOrder(World& world);

    void add(Canvas& canvas);
    void remove(Canvas& canvas);
    // The canvas whose turn it is in drawing number `frame`; null when every one has had it.
    Canvas* next(std::uint64_t frame);

private:
    std::vector<Canvas*> canvases_;  // not owned; in the order they were made
    std::vector<Canvas*> sorted_;
    std::uint64_t frame_ = UINT64_MAX;
    std::size_t turn_ = 0;
};

}  // namespace engine
