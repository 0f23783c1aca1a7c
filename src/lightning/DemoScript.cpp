/*
 * Fires lightning on request and runs it frame by frame until it has faded. Branch lightnings come
 * from lightningEffect, which maps two game points into the lightning camera's world and makes a
 * new object for each strike. Single bolts come from a pool built on the first frame and move
 * between inactiveBoltsObj and activeBoltsObj. Each frame first takes back finished bolts, then
 * reads the keys, then ages and draws the branches, and last the pooled bolts.
 */
#include "lightning/DemoScript.h"

#include <array>

#include "lightning/BranchLightning.h"
#include "lightning/LightningBolt.h"
#include "platform/core/GameObject.h"
#include "platform/core/Instance.h"
#include "platform/core/Reflection.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderSystem.h"

engine::Ref<DemoScript> DemoScript::instance;

namespace {

const auto registration = engine::registerComponent<DemoScript>("DemoScript")
                              .field("boltTemplate", &DemoScript::boltTemplate)
                              .field("branchTemplate", &DemoScript::branchTemplate)
                              .field("maxBolts", &DemoScript::maxBolts)
                              .field("lightningCam", &DemoScript::lightningCam)
                              .field("gamePointOffset", &DemoScript::gamePointOffset);

constexpr int kPooledSegments = 25;
constexpr engine::Color kWhite{1, 1, 1, 1};

// The digit keys 1 to 6, main keyboard and keypad, with the mode each selects.
struct ModeKey {
    engine::Key digit, keypad;
    DemoScript::Mode mode;
};
constexpr std::array<ModeKey, 6> kModeKeys{{
    {engine::Key::Digit1, engine::Key::Keypad1, DemoScript::Mode::bolt},
    {engine::Key::Digit2, engine::Key::Keypad2, DemoScript::Mode::branch},
    {engine::Key::Digit3, engine::Key::Keypad3, DemoScript::Mode::moving},
    {engine::Key::Digit4, engine::Key::Keypad4, DemoScript::Mode::text},
    {engine::Key::Digit5, engine::Key::Keypad5, DemoScript::Mode::nodes},
    {engine::Key::Digit6, engine::Key::Keypad6, DemoScript::Mode::burst},
}};

}  // namespace

void DemoScript::onCreate() {
    engine::claimNewestInstance(instance, this);
    // The render system is handed a pointer to a member of this component, so onDestroy has to
    // take the layer out again before the member goes.
    world().render().addScreenLayer(&layer_);
}

void DemoScript::onDestroy() {
    world().render().removeScreenLayer(&layer_);
}

void DemoScript::onFirstFrame() {
    activeBoltsObj.clear();
    inactiveBoltsObj.clear();
    branchesObj.clear();
    const engine::GameObject* original = boltTemplate.get();
    if (original && maxBolts > 0) {
        activeBoltsObj.reserve(static_cast<std::size_t>(maxBolts));
        inactiveBoltsObj.reserve(static_cast<std::size_t>(maxBolts));
        for (int i = 0; i < maxBolts; ++i) {
            engine::GameObject& copy = world().instantiate(*original, &gameObject());
            LightningBolt* bolt = copy.getComponent<LightningBolt>();
            // The lines of each bolt are made here too, so that firing a pooled bolt later only
            // switches existing objects on and creates none.
            if (bolt) bolt->Initialize(kPooledSegments);
            copy.setActive(false);
            if (bolt) inactiveBoltsObj.emplace_back(bolt);
        }
        if (!inactiveBoltsObj.empty())
            world().reserveActivation(inactiveBoltsObj.front().get()->gameObject());
    }
    lightningEffect({0, 0, 0}, {1000, 1000, 0});
}

// Goes through the screen: the main camera tells where the game point appears, and the lightning
// camera tells which of its own points appears there. With the default offset a point at y = 20 is
// projected from y = 2.57. If either camera is missing, x and y come back as they are, without the
// offset taken off.
engine::Vec2 DemoScript::toLightningWorld(engine::Vec3 gamePoint) const {
    const engine::Camera* main = engine::Camera::main(world());
    const engine::Camera* cam = lightningCam.get();
    if (!main || !cam) return {gamePoint.x, gamePoint.y};
    const engine::Vec3 screen = main->worldToScreenPoint(gamePoint - gamePointOffset);
    const engine::Vec3 p = cam->screenToWorldPoint(screen);
    return {p.x, p.y};
}

void DemoScript::lightningEffect(engine::Vec3 pp1, engine::Vec3 pp2) {
    const engine::GameObject* branchOriginal = branchTemplate.get();
    const engine::GameObject* boltOriginal = boltTemplate.get();
    // Checked before anything is instantiated, so a missing template leaves no empty copy in the
    // scene.
    if (!branchOriginal || !boltOriginal) return;
    const engine::Vec2 p1 = toLightningWorld(pp1);
    const engine::Vec2 p2 = toLightningWorld(pp2);
    engine::GameObject& copy = world().instantiate(*branchOriginal, &gameObject());
    copy.setActive(true);
    BranchLightning* branch = copy.getComponent<BranchLightning>();
    if (!branch) return;
    branch->Initialize(p1, p2, *boltOriginal);
    branchesObj.emplace_back(branch);
}

void DemoScript::CreatePooledBolt(engine::Vec2 source, engine::Vec2 dest, engine::Color color,
                                  float thickness) {
    if (inactiveBoltsObj.empty()) return;
    const engine::Ref<LightningBolt> taken = inactiveBoltsObj.back();
    // Taken off the list before the null check: a reference whose bolt is gone leaves the pool for
    // good, and this call fires nothing.
    inactiveBoltsObj.pop_back();
    LightningBolt* bolt = taken.get();
    if (!bolt) return;
    bolt->gameObject().setActive(true);
    activeBoltsObj.push_back(taken);
    bolt->ActivateBolt(source, dest, color, thickness);
}

void DemoScript::readDemoKeys() {
    if (!world().hasInput()) return;
    const engine::Input& input = world().input();
    // The first key in table order wins when several are down. In nodes mode a bolt is fired on
    // every frame, including the one that selects the mode; the return in the loop keeps that
    // frame from firing two.
    for (const ModeKey& key : kModeKeys) {
        if (!input.keyDown(key.digit) && !input.keyDown(key.keypad)) continue;
        currentMode = key.mode;
        if (currentMode == Mode::nodes) CreatePooledBolt(pos1, pos2, kWhite, 1);
        return;
    }
    if (currentMode == Mode::nodes) CreatePooledBolt(pos1, pos2, kWhite, 1);
}

void DemoScript::onFrame() {
    for (std::size_t i = activeBoltsObj.size(); i-- > 0;) {
        LightningBolt* bolt = activeBoltsObj[i].get();
        if (bolt && !bolt->IsComplete()) continue;
        // A copy, because the erase below removes the list's own reference and the bolt still has
        // to go back to the pool.
        const engine::Ref<LightningBolt> done = activeBoltsObj[i];
        activeBoltsObj.erase(activeBoltsObj.begin() + static_cast<std::ptrdiff_t>(i));
        if (!bolt) continue;
        // Hands the lines back to the bolt's own pool. Without it the next ActivateBolt would find
        // only the lines left over and add them behind the old path.
        bolt->DeactivateSegments();
        bolt->gameObject().setActive(false);
        inactiveBoltsObj.push_back(done);
    }
    readDemoKeys();
    for (std::size_t i = branchesObj.size(); i-- > 0;) {
        BranchLightning* branch = branchesObj[i].get();
        if (branch && !branch->IsComplete()) {
            branch->UpdateBranch();
            branch->Draw();
            continue;
        }
        // A branch lightning that has run out of bolts during one frame's update is destroyed here
        // on the next frame. An entry whose object is already gone is just dropped.
        if (branch) world().destroy(branch->gameObject());
        branchesObj.erase(branchesObj.begin() + static_cast<std::ptrdiff_t>(i));
    }
    // After the keys, so that a bolt fired on this frame is already drawn on it.
    for (const engine::Ref<LightningBolt>& bolt : activeBoltsObj) {
        if (LightningBolt* b = bolt.get()) {
            b->UpdateBolt();
            b->Draw();
        }
    }
}
