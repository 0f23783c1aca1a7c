#include "match/StopperCheck.h"

#include <cmath>
#include <iomanip>
#include <sstream>
#include <string>

#include "match/CharacterController.h"
#include "platform/core/GameObject.h"
#include "platform/core/LoadContext.h"
#include "platform/physics/BoxCollider2D.h"

namespace {

// The dash puts the stopper 20 units ahead of the fighter (PlayerRole::placeStopper), and the
// shipped one is 1 unit wide and 6 tall. Thinner than a tenth of a unit, physics drops the box as
// too flat to meet; wider than 10, it reaches back over the 3.2-unit-wide fighter before the dash
// has begun, and the contact that should end the dash never starts. The fighter stands 18 units
// tall; a box taller than 100 is no stopper but a fault, and one of 1e38 is beyond what physics
// can place at all.
constexpr float kNarrowest = 0.1f, kWidest = 10;
constexpr float kLowest = 0.1f, kTallest = 100;

std::string objectPath(const engine::GameObject& object) {
    std::string path = object.name;
    for (const engine::GameObject* p = object.parent(); p; p = p->parent())
        path = p->name + '/' + path;
    return path;
}

std::string number(float value) {
    std::ostringstream text;
    text << std::setprecision(4) << value;
    return text.str();
}

// The world heights that a box collider on `object` spans.
struct Span {
    float low, high;
};
Span heightOf(const engine::GameObject& object, const engine::BoxCollider2D& box) {
    const float scale = std::abs(object.lossyScale().y);
    const float middle = object.position().y + box.offset.y * scale;
    const float half = box.size.y * scale / 2;
    return {middle - half, middle + half};
}

}  // namespace

void checkPlayerStopper(CharacterController& controller, engine::LoadContext& ctx) {
    if (!controller.isPlayer) return;
    const engine::GameObject* stopper = controller.stopper.get();
    if (!stopper) ctx.fail("the player has no stopper, so its dash never ends");
    const std::string name = '"' + objectPath(*stopper) + '"';
    const auto* box = stopper->getComponent<engine::BoxCollider2D>();
    if (!box || !box->isTrigger) {
        ctx.fail("the player's stopper " + name +
                 " has no trigger box (a BoxCollider2D with \"isTrigger\": true) for its dash "
                 "to meet");
    }
    const engine::Vec3 scale = stopper->lossyScale();
    const float width = std::abs(box->size.x * scale.x), height = std::abs(box->size.y * scale.y);
    if (!(width >= kNarrowest && width <= kWidest) || !(height >= kLowest && height <= kTallest)) {
        ctx.fail("the player's stopper " + name + " is " + number(width) + " by " + number(height) +
                 " units; the dash meets one from " + number(kNarrowest) + " to " +
                 number(kWidest) + " wide and " + number(kLowest) + " to " + number(kTallest) +
                 " tall");
    }
    // Placing it keeps its height, so it must stand where the fighter's body passes.
    const engine::GameObject& player = controller.gameObject();
    const auto* body = player.getComponent<engine::BoxCollider2D>();
    if (!body) return;
    const Span reach = heightOf(*stopper, *box), fighter = heightOf(player, *body);
    if (reach.high < fighter.low || reach.low > fighter.high) {
        ctx.fail("the player's stopper " + name + " spans heights " + number(reach.low) + " to " +
                 number(reach.high) + ", which the fighter's body (" + number(fighter.low) +
                 " to " + number(fighter.high) + ") never passes, so its dash never ends");
    }
}
