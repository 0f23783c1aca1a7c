#include "platform/ui/Canvas.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <span>

#include "platform/core/GameObject.h"
#include "platform/core/Reflection.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/render/DrawList.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/PointerHandler.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/Widget.h"

namespace engine {

// What an object inherits from the objects above it.
struct Canvas::Place {
    ScreenRect rect;
    ScreenRect clip;  // scroll views show their content only inside themselves
    float alpha = 1;
    bool interactable = true;
    Vec2 scale{1,
               1};  // screen pixels per reference pixel here: the canvas's, times objects' scales
    CanvasGroup* menu = nullptr;  // the nearest canvas group above that names a firstFocus
};

float Canvas::scaleFor(Vec2 screen, Vec2 reference) {
    // The negated tests also catch NaN, which a plain "at most zero" test would let through.
    if (!(reference.x > 0) || !(reference.y > 0)) return 1;
    return std::max(0.0f, std::min(screen.x / reference.x, screen.y / reference.y));
}

float Canvas::scale() const {
    return scaleFor(world().render().size(), referenceResolution);
}

ScreenRect Canvas::screenRect() const {
    const Vec2 s = world().render().size();
    return {0, 0, s.x, s.y};
}

void Canvas::onCreate() {
    world().render().addScreenLayer(this);
}

void Canvas::onDestroy() {
    world().render().removeScreenLayer(this);
}

// Inactive objects, objects that are not laid out and other canvases are skipped with
// everything under them, and so is what a scroll view clips away entirely.
template <class F>
void Canvas::walk(GameObject& object, const Place& parent, bool root, bool layOut, F& visit) {
    if (!object.activeInHierarchy()) return;
    Place here = parent;
    UiRect* rect = nullptr;
    bool clips = false;
    for (std::size_t i = 0; i < object.componentCount(); ++i) {
        Component& c = object.component(i);
        if (!root && dynamic_cast<Canvas*>(&c)) return;
        if (auto* r = dynamic_cast<UiRect*>(&c)) {
            if (!rect) rect = r;
        } else if (auto* g = dynamic_cast<CanvasGroup*>(&c); g && g->enabled()) {
            here.alpha *= std::clamp(g->alpha, 0.0f, 1.0f);
            here.interactable = here.interactable && g->interactable;
            if (g->firstFocus) here.menu = g;
        } else if (auto* s = dynamic_cast<ScrollView*>(&c); s && s->enabled() && s->clip) {
            clips = true;
        }
    }
    if (!root) {
        if (!rect) return;
        if (layOut) {
            const Vec2 own = UiRect::ownScale(object);
            here.rect = rect->layoutIn(parent.rect, parent.scale, own);
            here.scale = {parent.scale.x * own.x, parent.scale.y * own.y};
        } else {
            here.rect = rect->screenRect();
        }
    }
    if (rect && layOut) rect->screenRect_ = here.rect;
    visit(object, here);
    if (clips) here.clip = here.clip.intersect(here.rect);
    if (here.clip.empty()) return;
    for (std::size_t i = 0; i < object.childCount(); ++i)
        walk(object.child(i), here, false, layOut, visit);
}

void Canvas::onFrame() {
    const float s = scale();
    // On a screen of no size nothing shows, so nothing can be touched either.
    if (!world().hasInput() || !(s > 0)) return;
    const ScreenRect screen = screenRect();
    handlers_.clear();
    blockers_.clear();
    auto collect = [this](GameObject& object, const Place& place) {
        const ScreenRect shown = place.rect.intersect(place.clip);
        // Before its own object's handlers, which sit on the blocker rather than beneath it.
        if (auto* r = object.getComponent<UiRect>(); r && r->enabled() && r->blocksTouches) {
            blockers_.push_back(shown);
        }
        for (std::size_t i = 0; i < object.componentCount(); ++i) {
            auto* h = dynamic_cast<PointerHandler*>(&object.component(i));
            if (h && h->enabled()) {
                handlers_.push_back(
                    {Ref<PointerHandler>(h), shown, place.interactable, blockers_.size()});
            }
        }
    };
    const Place whole{screen, screen, 1, true, {s, s}};
    walk(gameObject(), whole, true, true, collect);
    const Input& input = world().input();
    const auto dt = static_cast<float>(world().clock().unscaledDeltaTime());
    // A handler may destroy or disable others (a button closing a panel): each is looked up again.
    for (const Handler& entry : handlers_) {
        PointerHandler* h = entry.handler.get();
        if (!h || !h->isActiveAndEnabled()) continue;
        const std::span<const ScreenRect> covers(blockers_.data() + entry.coveredFrom,
                                                 blockers_.size() - entry.coveredFrom);
        h->handlePointers(PointerFrame{input.touches(), entry.hitArea, entry.interactable,
                                       screen.height, s, dt, covers});
    }
    // After the touches, which may have closed or faded a menu: the keys move across what is
    // left, as the layout above placed it.
    auto see = [this](GameObject& object, const Place& place) {
        if (place.menu) focus_.see(object, *place.menu, place.alpha, place.interactable);
    };
    walk(gameObject(), whole, true, false, see);
    focus_.frame(input);
}

void Canvas::drawScreen(DrawList& list, std::uint64_t target, Vec2 screenSize) {
    if (isActiveAndEnabled()) drawTree(list, target, screenSize);
}

void Canvas::drawTree(DrawList& list, std::uint64_t target, Vec2 screenSize) {
    const ScreenRect screen{0, 0, screenSize.x, screenSize.y};
    const float s = scaleFor(screenSize, referenceResolution);
    if (!(s > 0)) return;
    ScreenRect clipped = screen;
    bool clipping = false, hidden = false;
    auto draw = [&](GameObject& object, const Place& place) {
        if (place.clip != clipped) {
            clipped = place.clip;
            clipping = place.clip != screen;
            const auto left = std::lround(place.clip.x), top = std::lround(place.clip.y);
            const SDL_Rect r{static_cast<int>(left), static_cast<int>(top),
                             static_cast<int>(std::lround(place.clip.right()) - left),
                             static_cast<int>(std::lround(place.clip.bottom()) - top)};
            // SDL reads an empty clip rectangle as no clipping at all; nothing shows there anyway.
            hidden = clipping && (r.w <= 0 || r.h <= 0);
            if (!hidden) list.setClipRect(clipping ? &r : nullptr);
        }
        if (hidden) return;
        for (std::size_t i = 0; i < object.componentCount(); ++i) {
            auto* w = dynamic_cast<Widget*>(&object.component(i));
            if (w && w->enabled())
                w->draw({&list, target, place.rect, place.alpha, place.scale.y, s,
                         object.localEulerAngles().z});
        }
    };
    walk(gameObject(), Place{screen, screen, 1, true, {s, s}}, true, true, draw);
    if (clipping) list.setClipRect(nullptr);
    focus_.draw(list, s);
}

namespace {
const auto registration = registerComponent<Canvas>("Canvas")
                              .field("referenceResolution", &Canvas::referenceResolution)
                              .field("sortingOrder", &Canvas::sortingOrder);
}  // namespace

}  // namespace engine
