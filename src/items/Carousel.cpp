#include "items/Carousel.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "interface/AudioManager.h"
#include "interface/UIManager.h"
#include "interface/UIScreen.h"
#include "items/CarouselShopItem.h"
#include "items/HatManager.h"
#include "items/WeaponManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Reflection.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/UiRect.h"

namespace {

const auto registration = engine::registerComponent<Carousel>("Carousel")
                              .field("width", &Carousel::width)
                              .field("radius", &Carousel::radius)
                              .field("offset", &Carousel::offset)
                              .field("canvas", &Carousel::canvas)
                              .field("scroller", &Carousel::scroller)
                              .operation("Moving", &Carousel::Moving)
                              .operation("showWeapons", &Carousel::showWeapons)
                              .operation("showHats", &Carousel::showHats);

// The screen the wheel's distances are given for.
constexpr float kReferenceScreenWidth = 950;
// An entry shrinks to nothing this many reference pixels per unit of radius from the centre.
constexpr float kShrinkDistance = 500;
// Smaller than this an entry is not drawn at all.
constexpr float kSmallestScale = 0.2f;
// The share of the way to its rest the wheel glides in a second, before the clamp to 1.
constexpr float kGlideRate = 20;

// The screen x of a rect's pivot. A rect with its left edge at 100, a width of 400 and a pivot of
// 0.25 gives 200.
float pivotX(const engine::UiRect& rect, const engine::ScreenRect& at) {
    return at.x + rect.pivot.x * at.width;
}

// Screen rects are in pixels but anchored positions are in canvas units, so pixel distances are
// divided by this before they go into an anchoredPosition or a size.
float canvasScale(const engine::GameObject& object) {
    const auto* canvas = object.getComponentInParent<engine::Canvas>();
    return canvas ? canvas->scale() : 1.0f;
}

}  // namespace

void Carousel::onFirstFrame() {
    readScreenRatio();
    if (WeaponManager* weapons = WeaponManager::instance.get())
        InstantiateWeapons(weapons->weaponInfoIndexes());
    if (engine::GameObject* parent = gameObject().parent()) parent->setActive(false);
}

void Carousel::onEnable() {
    // A wheel filled while hidden could not be laid out: it is, now that it shows.
    if (readScreenRatio() || unsettled_) settle();
}

bool Carousel::readScreenRatio() {
    const float screenWidth = world().hasInput() ? world().input().screenSize().x : 0.0f;
    const float ratio = screenWidth / kReferenceScreenWidth;
    if (ratio == screenRatio) return false;
    screenRatio = ratio;
    return true;
}

bool Carousel::frozen() const {
    // A popup over the shop (the upgrade popup, the refusal) holds the wheel where it was, so
    // that what the popup names stays what is centred and worn.
    const UIManager* ui = UIManager::instance.get();
    const UIScreen* shop = gameObject().getComponentInParent<UIScreen>();
    if (!ui || !shop || !ui->currentScreen) return false;
    return ui->currentScreen.get() != shop && ui->currentScreen->isPopup;
}

void Carousel::turnTo(int slot) {
    if (slot < 0 || slot >= count || frozen() || !gameObject().activeInHierarchy()) return;
    stepTo_ = slot == currentIndex ? -1 : slot;
}

int Carousel::slotOf(const CarouselItem& entry) const {
    for (int i = 0; i < count; ++i) {
        if (items[static_cast<std::size_t>(i)].carouselItem.get() == &entry) return i;
    }
    return -1;
}

void Carousel::showWeapons() {
    if (WeaponManager* weapons = WeaponManager::instance.get())
        InstantiateWeapons(weapons->weaponInfoIndexes());
}

void Carousel::showHats() {
    if (HatManager* hats = HatManager::instance.get()) InstantiateHats(hats->hatInfoIndexes());
}

void Carousel::InstantiateWeapons(const std::map<std::int32_t, std::string>& weaponInfoIndexes) {
    const WeaponManager* weapons = WeaponManager::instance.get();
    if (!weapons) return;
    instantiate("weapon", "Prefabs/carouselButtonWeapon", weaponInfoIndexes, weapons->weaponInfos(),
                weapons->viewedWeapon());
}

void Carousel::InstantiateHats(const std::map<std::int32_t, std::string>& hatInfoIndexes) {
    const HatManager* hats = HatManager::instance.get();
    if (!hats) return;
    instantiate("hat", "Prefabs/carouselButtonHat", hatInfoIndexes, hats->hatInfos(),
                hats->viewedHat());
}

template <class Info>
void Carousel::instantiate(const char* kind, const char* templatePath,
                           const std::map<std::int32_t, std::string>& indexes,
                           const std::map<std::string, Info, std::less<>>& infos,
                           const std::string& viewed) {
    type = kind;
    stepTo_ = -1;
    // The map's indexes in order; content without gaps makes position and index the same.
    std::vector<const Info*> byPosition;
    for (const auto& [index, name] : indexes) {
        if (const auto it = infos.find(name); it != infos.end()) byPosition.push_back(&it->second);
    }
    count = static_cast<int>(byPosition.size());
    startingIndex = 0;
    int viewedPosition = 0;
    if (const auto it = infos.find(viewed); it != infos.end()) {
        startingIndex = it->second.index;
        for (int k = 0; k < count; ++k) {
            if (byPosition[static_cast<std::size_t>(k)] == &it->second) viewedPosition = k;
        }
    }
    currentIndex = count - 1 - viewedPosition;
    // previousIndex keeps the slot centred before the fill: the other catalogue's centre in
    // another slot clicks as the wheel changes over. The first fill is no move of the wheel.
    if (!filled_) previousIndex = currentIndex;
    filled_ = true;
    findReferences();

    // At once, not at the end of the frame: the new entries take the old ones' places now.
    engine::GameObject& content = gameObject();
    while (content.childCount() > 0)
        world().destroyImmediate(content.child(0));

    items.assign(static_cast<std::size_t>(count), item{});
    buttonTemplate = world().loadTemplate(templatePath);
    if (!buttonTemplate) return;
    for (int j = 0; j < count; ++j) {
        const Info& info = *byPosition[static_cast<std::size_t>(count - 1 - j)];
        engine::GameObject& entry = world().instantiate(*buttonTemplate, &content);
        entry.setAsFirstSibling();
        entry.name = "carouselItem" + info.name;
        item& slot = items[static_cast<std::size_t>(j)];
        slot.button = &entry;
        slot.carouselItem = entry.getComponent<CarouselItem>();
        if (auto* shop = dynamic_cast<CarouselShopItem*>(slot.carouselItem.get())) shop->show(info);
        entry.setAsFirstSibling();
    }
    settle();
}

void Carousel::settle() {
    // While hidden, the wheel only notes that a layout is due; onEnable calls back here once it
    // shows.
    unsettled_ = !gameObject().activeInHierarchy();
    if (unsettled_) return;
    // Comes first because it changes the content's size and pivot, from which the positions below
    // are measured.
    fitContent();
    // Each entry is placed where it rests when centred; the layout pass below moves the ones
    // that show.
    const float o = origin();
    for (int j = 0; j < count; ++j) {
        engine::GameObject* entry = items[static_cast<std::size_t>(j)].button.get();
        if (entry) placeEntry(*entry, o + spacing() * static_cast<float>(count - 1 - j));
    }
    engine::UiRect* content = contentRect();
    if (content) {
        const engine::ScreenRect at = content->currentScreenRect();
        // Adds the gap between where the pivot should be and where it is. With the origin at 475,
        // a spacing of 200 and slot 3, the pivot goes to 1075. currentIndex must already be right
        // here, since Moving cannot pass the centre to a slot two or more away.
        content->anchoredPosition.x +=
            (o + spacing() * static_cast<float>(currentIndex) - pivotX(*content, at)) /
            canvasScale(gameObject());
    }
    Moving();
}

// Fills in only the references that are unset, so ones assigned beforehand are kept.
void Carousel::findReferences() {
    if (!scroller) {
        if (engine::GameObject* parent = gameObject().parent())
            scroller = parent->getComponent<engine::ScrollView>();
    }
    if (!canvas) canvas = world().find("Scroller");
}

void Carousel::fitContent() {
    // The scroll view keeps its content inside the window. Sized and pivoted so, the content's
    // position can run from the origin (the first slot centred) to count - 1 spacings to the
    // right of it (the last slot centred), and no farther.
    engine::UiRect* content = contentRect();
    const engine::GameObject* parent = gameObject().parent();
    const engine::UiRect* window = parent ? parent->getComponent<engine::UiRect>() : nullptr;
    if (!content || !window) return;
    const engine::ScreenRect view = window->currentScreenRect();
    const float c = canvasScale(gameObject());
    const float o = origin();
    // The distance from the pivot to the content's left edge, chosen so that this edge meets the
    // window's when the last slot is centred. For a 950-wide window at 0, the origin at 475, 5
    // entries 200 apart and scale 1, left is 475 + 800 = 1275 and right is 475. The content is
    // then 1750 wide, and its pivot can run from 475 to 1275.
    const float left = (o - view.x + spacing() * static_cast<float>(std::max(count - 1, 0))) / c;
    const float right = (view.right() - o) / c;
    // Keeps the division for the pivot below away from a zero width; the content then stays as it
    // was.
    if (!(left + right > 0)) return;
    // With both anchors on the window's left edge, sizeDelta.x is the whole width and not an
    // addition to a stretched one.
    content->anchorMin.x = 0;
    content->anchorMax.x = 0;
    content->sizeDelta.x = left + right;
    content->pivot.x = left / (left + right);
}

engine::UiRect* Carousel::contentRect() const {
    return gameObject().getComponent<engine::UiRect>();
}

float Carousel::origin() const {
    const engine::GameObject* o = canvas.get();
    // Looks the object up without storing it, as this method is const; findReferences and Moving
    // do the storing.
    if (!o) o = world().find("Scroller");
    const engine::UiRect* rect = o ? o->getComponent<engine::UiRect>() : nullptr;
    if (!rect) return 0;
    return pivotX(*rect, rect->currentScreenRect());
}

float Carousel::contentPosition() const {
    const engine::UiRect* content = contentRect();
    if (!content || !gameObject().activeInHierarchy()) return 0;
    return pivotX(*content, content->currentScreenRect());
}

void Carousel::setContentPosition(float x) {
    engine::UiRect* content = contentRect();
    if (!content) return;
    // The move is relative: the pixel distance still to go, turned into canvas units, is added to
    // the present anchored position.
    const float to =
        content->anchoredPosition.x + (x - contentPosition()) / canvasScale(gameObject());
    // A scroll view that drives this content makes the move itself, and its move event brings
    // Moving. Without one, the position is written directly and Moving has to be called by hand.
    if (engine::ScrollView* view = scroller.get(); view && view->content.get() == content) {
        view->setContentPosition(to);
    } else if (to != content->anchoredPosition.x) {
        content->anchoredPosition.x = to;
        Moving();
    }
}

void Carousel::placeEntry(engine::GameObject& entry, float x) const {
    engine::UiRect* rect = entry.getComponent<engine::UiRect>();
    const engine::UiRect* content = contentRect();
    if (!rect || !content) return;
    const engine::ScreenRect at = content->currentScreenRect();
    // Measured from the entry's anchor inside the content. With the content at -800 and 1750 wide,
    // an anchor at 0.5 and x at 475, the distance is 475 + 800 - 875 = 400 pixels, or 200 units at
    // scale 2.
    rect->anchoredPosition.x =
        (x - at.x - rect->anchorMin.x * at.width) / canvasScale(gameObject());
}

void Carousel::Moving() {
    if (!canvas) canvas = world().find("Scroller");
    if (!gameObject().activeInHierarchy()) return;
    // A new screen size changes every distance: the wheel is laid out anew about the same
    // centre before anything is measured with the old ones, which would hand the centre on.
    if (readScreenRatio()) {
        settle();
        return;
    }
    const bool held = frozen();
    const float o = origin();
    const float d = contentPosition() - o;
    const float w = spacing();
    const float shrink = kShrinkDistance * radius * screenRatio;
    for (int i = 0; i < count; ++i) {
        engine::GameObject* entry = items[static_cast<std::size_t>(i)].button.get();
        if (!entry) continue;
        if (std::abs(i - currentIndex) >= 2) {
            entry->setActive(false);
            continue;
        }
        entry->setActive(true);
        const float e = d - w * static_cast<float>(i);
        const float f = 1.0f - std::fabs(e) / shrink;
        const float scale = f < kSmallestScale ? 0.0f : f;
        entry->setLocalScale({scale, scale, entry->localScale().z});
        if (!held && -w / 2 < e && e < w / 2) {
            currentIndex = i;
            if (i != previousIndex) OnNewItem();
            previousIndex = currentIndex;
            entry->setAsLastSibling();
        }
        placeEntry(*entry, o + offset * screenRatio + f * e);
    }
    for (int i = 0; i < count; ++i) {
        if (auto* shop = dynamic_cast<CarouselShopItem*>(
                items[static_cast<std::size_t>(i)].carouselItem.get()))
            shop->showCentred(i == currentIndex);
    }
}

void Carousel::OnNewItem() {
    if (AudioManager::instance) AudioManager::instance->playScrollSound();
    if (currentIndex < 0 || currentIndex >= count) return;
    // The manager gets the entry's catalogue index, not the slot number, because the two run in
    // opposite directions.
    const CarouselItem* centred = items[static_cast<std::size_t>(currentIndex)].carouselItem.get();
    if (!centred) return;
    if (type == "weapon") {
        if (WeaponManager* weapons = WeaponManager::instance.get())
            weapons->changeViewedWeapon(centred->index);
    } else if (type == "hat") {
        if (HatManager* hats = HatManager::instance.get()) hats->changeViewedHat(centred->index);
    }
}

void Carousel::onFrame() {
    if (!scroller) findReferences();
    if (readScreenRatio()) settle();
    if (frozen()) {
        stepTo_ = -1;
        if (engine::ScrollView* view = scroller.get()) view->stopMovement();
        return;
    }
    // The finger leads while it is down; the wheel glides only once it lets go.
    if (world().hasInput() && world().input().pointerHeld()) {
        stepTo_ = -1;
        return;
    }
    if (stepTo_ == currentIndex || stepTo_ >= count) stepTo_ = -1;
    const int resting = stepTo_ >= 0 ? stepTo_ : currentIndex;
    const float p = contentPosition();
    const float target = origin() + spacing() * static_cast<float>(resting);
    const float k = std::min(1.0f, kGlideRate * static_cast<float>(world().clock().deltaTime()));
    if (p != target) setContentPosition(p + (target - p) * k);
}

CarouselShopItem* Carousel::currentShopItem() const {
    if (currentIndex < 0 || currentIndex >= count) return nullptr;
    return dynamic_cast<CarouselShopItem*>(
        items[static_cast<std::size_t>(currentIndex)].carouselItem.get());
}

void Carousel::step(int side) {
    // Slots run against the screen: the entry to the right of the centre is the slot below.
    const int to = (stepTo_ >= 0 ? stepTo_ : currentIndex) - side;
    if (to < 0 || to >= count || frozen() || !gameObject().activeInHierarchy()) return;
    stepTo_ = to;
}

engine::Button* Carousel::focusButton() const {
    if (currentIndex < 0 || currentIndex >= count) return nullptr;
    const engine::GameObject* entry = items[static_cast<std::size_t>(currentIndex)].button.get();
    return entry ? entry->getComponent<engine::Button>() : nullptr;
}
