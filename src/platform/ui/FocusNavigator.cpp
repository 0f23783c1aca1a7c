/*
 * Moves the keyboard focus between the buttons of one canvas's topmost menu and presses the
 * focused one. Each frame the canvas passes its menu objects to see in drawing order, then calls
 * frame once; frame picks the live menu and its candidates from what was seen, then applies the
 * keys. The candidate list and the wheel are rebuilt every frame, while the menu, the focus and
 * whether the ring shows carry over. At drawing, draw puts the ring around the focused button.
 */
#include "platform/ui/FocusNavigator.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/core/GameObject.h"
#include "platform/input/Input.h"
#include "platform/render/DrawList.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/KeyWheel.h"
#include "platform/ui/UiRect.h"

namespace engine {

namespace {

// The menu's own rule for a wheel that lies outside its tree: fully faded in and unlocked, up
// to its canvas.
bool shownAndUnlocked(const GameObject& object) {
    for (const GameObject* o = &object; o; o = o->parent()) {
        // Groups on the canvas object itself, or above it, are not consulted.
        if (o != &object && o->getComponent<Canvas>()) return true;
        for (std::size_t i = 0; i < o->componentCount(); ++i) {
            const auto* g = dynamic_cast<const CanvasGroup*>(&o->component(i));
            if (g && g->enabled() && (!g->interactable || g->alpha < 0.999f)) return false;
        }
    }
    return true;
}

Vec2 centre(const ScreenRect& r) {
    return {r.x + r.width / 2, r.y + r.height / 2};
}

}  // namespace

Button* FocusNavigator::focused() const {
    return menu_ ? focus_.get() : nullptr;
}

int FocusNavigator::indexOfFocus() const {
    for (std::size_t i = 0; i < candidates_.size(); ++i) {
        if (candidates_[i].button == focus_) return static_cast<int>(i);
    }
    return -1;
}

void FocusNavigator::see(GameObject& object, CanvasGroup& menu, float alpha, bool interactable) {
    const auto* rect = object.getComponent<UiRect>();
    if (!interactable || !rect) return;
    for (std::size_t i = 0; i < object.componentCount(); ++i) {
        auto* b = dynamic_cast<Button*>(&object.component(i));
        // A faded button is still recorded, marked not opaque, so that a menu fading in or out
        // counts as the top one and keeps the keys from the menus beneath.
        if (b && b->enabled() && b->interactable)
            seen_.push_back({&menu, b, alpha >= 0.999f, rect->screenRect()});
    }
}

void FocusNavigator::findLiveMenu() {
    // The menu drawn last is on top; while it is not fully shown, nothing beneath it is live.
    CanvasGroup* top = seen_.empty() ? nullptr : seen_.back().menu;
    candidates_.clear();
    for (const Seen& s : seen_) {
        if (s.menu == top && s.opaque) candidates_.push_back({Ref<Button>(s.button), s.rect});
    }
    seen_.clear();
    // Tested before the wheel is looked up, so a wheel's entry alone does not make a menu live.
    if (candidates_.empty()) top = nullptr;
    // Dropping the old focus makes a menu that comes up again, even after a mere fade, start at
    // its firstFocus.
    if (menu_ != top) {
        menu_ = top;
        focus_ = nullptr;
        onWheel_ = false;
    }
    wheel_ = nullptr;
    wheelButton_ = nullptr;
    if (top) findWheel(*top);
    // The wheel turns under the focus: the focus stays on whichever entry is centred now.
    if (onWheel_ && wheelButton_) focus_ = wheelButton_;
    // A focus that is still a candidate stays. Otherwise firstFocus gets it, or the first button
    // drawn when firstFocus is not among the candidates.
    if (!top || indexOfFocus() >= 0) return;
    focus_ = candidates_.front().button;
    for (const Candidate& c : candidates_) {
        if (c.button == top->firstFocus) focus_ = c.button;
    }
}

void FocusNavigator::findWheel(CanvasGroup& menu) {
    KeyWheel* wheel = menu.wheel.get();
    if (!wheel || !wheel->enabled() || !wheel->gameObject().activeInHierarchy() ||
        !shownAndUnlocked(wheel->gameObject()))
        return;
    // Set before the button is checked, so the sideways arrows turn the wheel even when its entry
    // cannot take the focus.
    wheel_ = wheel;
    Button* b = wheel->focusButton();
    if (!b || !b->enabled() || !b->interactable || !b->gameObject().activeInHierarchy()) return;
    const auto* rect = b->getComponent<UiRect>();
    if (!rect) return;
    wheelButton_ = b;
    candidates_.push_back({wheelButton_, rect->screenRect()});
}

void FocusNavigator::move(Vec2 direction) {
    const int from = indexOfFocus();
    if (from < 0) return;
    const Vec2 start = centre(candidates_[static_cast<std::size_t>(from)].rect);
    float best = std::numeric_limits<float>::infinity();
    for (const Candidate& c : candidates_) {
        const Vec2 p = centre(c.rect);
        const float along = (p.x - start.x) * direction.x + (p.y - start.y) * direction.y;
        // Leaves out the focused button itself, at distance 0, and whatever lies level with it or
        // behind.
        if (!(along > 0.5f)) continue;
        const float across =
            std::abs((p.x - start.x) * direction.y - (p.y - start.y) * direction.x);
        // Straight ahead beats nearer but off to the side.
        const float cost = along + 2 * across;
        // Going right from (100, 100), a button at (300, 100) costs 200 and one at (180, 180)
        // costs 80 + 2 * 80 = 240, so the farther one wins. Equal costs keep the earlier
        // candidate.
        if (cost < best) {
            best = cost;
            focus_ = c.button;
        }
    }
}

void FocusNavigator::next() {
    // With no focus among the candidates this starts at index 0; after the last it wraps, as 3 % 3
    // = 0. The list must not be empty, which frame ensures by returning early without a focused
    // button.
    const auto from = static_cast<std::size_t>(std::max(indexOfFocus(), -1) + 1);
    focus_ = candidates_[from % candidates_.size()].button;
}

void FocusNavigator::frame(const Input& input) {
    findLiveMenu();
    for (const Touch& t : input.touches()) {
        // Touching hides the ring but keeps the focus, so the next Tab or arrow only brings the
        // ring back, except a sideways arrow that turns a wheel.
        if (t.phase == TouchPhase::Began) showing_ = false;
    }
    if (!focused()) return;

    // Screen rows grow downwards.
    const struct {
        Key key;
        Vec2 direction;
    } arrows[] = {
        {Key::Up, {0, -1}}, {Key::Down, {0, 1}}, {Key::Left, {-1, 0}}, {Key::Right, {1, 0}}};
    for (const auto& a : arrows) {
        if (!input.keyDown(a.key)) continue;
        const bool sideways = a.key == Key::Left || a.key == Key::Right;
        if (KeyWheel* wheel = wheel_.get(); wheel && sideways) {
            wheel->step(a.key == Key::Right ? 1 : -1);
            if (wheelButton_) focus_ = wheelButton_;
        } else if (showing_) {
            move(a.direction);
        }
        showing_ = true;
    }
    if (input.keyDown(Key::Tab)) {
        if (showing_) next();
        showing_ = true;
    }
    // Remembered for the next frame, when findLiveMenu moves the focus to the entry centred by
    // then.
    onWheel_ = wheelButton_ && focus_ == wheelButton_;
    if (input.keyDown(Key::Return) || input.keyDown(Key::Space)) {
        showing_ = true;
        // Last: the press may close this menu, or load another scene.
        if (Button* b = focused()) b->click();
    }
}

void FocusNavigator::draw(DrawList& list, float scale) const {
    if (!ringShown()) return;
    const auto* rect = focused()->getComponent<UiRect>();
    if (!rect || rect->screenRect().empty()) return;
    const float gap = kRingGap * scale;
    const float width = std::max(1.0f, std::round(kRingWidth * scale));
    const ScreenRect r = rect->screenRect();
    const auto px = [](float v) { return static_cast<int>(std::lround(v)); };
    const int left = px(r.x - gap - width), top = px(r.y - gap - width);
    const int right = px(r.right() + gap + width), bottom = px(r.bottom() + gap + width);
    const int w = px(width);
    // The side strips stop short of the top and bottom ones, so no corner is blended twice: a 100
    // by 40 ring 2 wide has sides 36 high.
    const SDL_Rect sides[] = {{left, top, right - left, w},
                              {left, bottom - w, right - left, w},
                              {left, top + w, w, bottom - top - 2 * w},
                              {right - w, top + w, w, bottom - top - 2 * w}};
    list.setDrawBlendMode(SDL_BLENDMODE_BLEND);
    list.setDrawColor(channelByte(kRingColor.r), channelByte(kRingColor.g),
                      channelByte(kRingColor.b), channelByte(kRingColor.a));
    list.fillRects(sides, 4);
}

}  // namespace engine
