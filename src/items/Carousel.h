#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "interface/ItemWheel.h"
#include "platform/core/Handle.h"

namespace engine {
class Button;
class GameObject;
class ScrollView;
class UiRect;
}  // namespace engine

class CarouselItem;
class CarouselShopItem;

// The shop wheel: the entries of one catalogue side by side on a scroll view's content. The
// entry nearest the centre is the viewed item, drawn largest and on top; its neighbours shrink
// with their distance from the centre, and on release the wheel glides until the viewed entry
// rests in the centre. Lives on the scroll view's content object.
//
// Distances are screen pixels: `width`, `offset` and the shrink distance are given for a screen
// 950 pixels wide and scaled by screenRatio. The catalogue runs from index 0 on the left to the
// last index on the right; slot j of `items` holds index count - 1 - j, so slot i rests in the
// centre when the content stands W x i to the right of the origin.
class Carousel : public ItemWheel {
public:
    // The entry of one slot: its root object, which is its button, and its CarouselItem.
    struct item {
        engine::Ref<engine::GameObject> button;
        engine::Ref<CarouselItem> carouselItem;
    };

    std::string type;  // "weapon" or "hat"
    int count = 0;
    std::vector<item> items;                       // by slot
    engine::GameObject* buttonTemplate = nullptr;  // the loaded entry template; not owned
    float width = 200;      // between neighbours, reference pixels of a 950-wide screen
    float radius = 3;       // how slowly entries shrink away from the centre; larger is slower
    float offset = 0;       // shift of the centre, reference pixels of a 950-wide screen
    float screenRatio = 1;  // screen width in pixels / 950
    // The origin: its horizontal position is the centre. Unset: the object named "Scroller".
    engine::Ref<engine::GameObject> canvas;
    // What moves the wheel. Unset: the scroll view on the wheel's parent.
    engine::Ref<engine::ScrollView> scroller;
    int currentIndex = 0;   // the centred slot
    int previousIndex = 0;  // the slot centred when the last centring ended
    int startingIndex = 0;  // catalogue index of the item viewed when the wheel was last filled

    void InstantiateWeapons(const std::map<std::int32_t, std::string>& weaponInfoIndexes);
    void InstantiateHats(const std::map<std::int32_t, std::string>& hatInfoIndexes);
    // Lays out the entries about the centre and hands the centre to the entry within half a
    // spacing of it. Bound to the scroll view's every move.
    void Moving();
    // A new slot came to the centre: its item becomes the viewed (and selected) one.
    void OnNewItem();

    void showWeapons() override;
    void showHats() override;

    // One entry toward `side` on the screen (1: the next catalogue index, on the right), by
    // the glide a drag released on that neighbour gets, so the new-item step comes as the
    // neighbour passes within half a spacing of the centre. A key during the glide steps on
    // from where it is headed; at either end nothing happens.
    void step(int side) override;
    // Glides the wheel until `slot` is centred, clicking as it comes; not while frozen.
    void turnTo(int slot);
    // The slot that holds `entry`, or -1.
    int slotOf(const CarouselItem& entry) const;
    // While a popup stands over the shop the wheel neither glides, steps nor hands the centre
    // on.
    bool frozen() const;
    // The centred entry's button: the menu's focus stands on it for the wheel.
    engine::Button* focusButton() const override;

    // The shop entry of the centred slot, or null.
    CarouselShopItem* currentShopItem() const;
    // Pixels between neighbouring entries on this screen (width x screenRatio).
    float spacing() const { return width * screenRatio; }
    // The horizontal screen positions of the origin and of the content, in pixels; 0 for
    // either while it is not laid out.
    float origin() const;
    float contentPosition() const;
    // Moves the content so that its horizontal screen position becomes `x` pixels.
    void setContentPosition(float x);

protected:
    void onEnable() override;
    void onFirstFrame() override;
    void onFrame() override;

private:
    template <class Info>
    void instantiate(const char* kind, const char* templatePath,
                     const std::map<std::int32_t, std::string>& indexes,
                     const std::map<std::string, Info, std::less<>>& infos,
                     const std::string& viewed);
    // Fits the content, puts it at the viewed slot's rest and lays the entries out; put off
    // until the wheel shows, when it is hidden.
    void settle();
    void findReferences();
    // Takes screenRatio from the screen's width; whether it changed.
    bool readScreenRatio();
    void fitContent();
    // Puts `entry`'s horizontal screen position at `x` pixels.
    void placeEntry(engine::GameObject& entry, float x) const;
    engine::UiRect* contentRect() const;

    bool unsettled_ = false;  // filled while hidden: laid out when it shows
    bool filled_ = false;     // a fill has been made
    int stepTo_ = -1;         // the slot a key sent the glide to, until it is centred
};
