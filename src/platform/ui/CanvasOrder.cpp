/*
 * Hands out one canvas per call, lowest sortingOrder first. The first call with a new frame number
 * copies and sorts the list; later calls step through that copy. The stable sort keeps equal
 * canvases in the order they were added.
 */
#include "platform/ui/CanvasOrder.h"

#include <algorithm>

#include "platform/ui/Canvas.h"

namespace engine {

CanvasOrder::CanvasOrder(World&) {}

void CanvasOrder::add(Canvas& canvas) {
    canvases_.push_back(&canvas);
}

void CanvasOrder::remove(Canvas& canvas) {
    std::erase(canvases_, &canvas);
    std::erase(sorted_, &canvas);
}

Canvas* CanvasOrder::next(std::uint64_t frame) {
    if (frame != frame_) {
        frame_ = frame;
        turn_ = 0;
        sorted_.assign(canvases_.begin(), canvases_.end());
        std::stable_sort(sorted_.begin(), sorted_.end(), [](const Canvas* a, const Canvas* b) {
            return a->sortingOrder < b->sortingOrder;
        });
    }
    return turn_ < sorted_.size() ? sorted_[turn_++] : nullptr;
}

}  // namespace engine
