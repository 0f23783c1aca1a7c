/*
 * Builds one forked lightning strike out of separate bolts and keeps it going until the last of
 * them has faded. Initialize fires the main bolt first, because the branches start at points read
 * from that bolt's finished path. The owner then calls UpdateBranch and Draw on every frame; both
 * work through boltsObj, which UpdateBranch empties as bolts finish.
 */
#include "lightning/BranchLightning.h"

#include <array>
#include <utility>

#include "lightning/LightningBolt.h"
#include "platform/core/GameObject.h"
#include "platform/core/Reflection.h"
#include "platform/core/World.h"

namespace {

const auto registration = engine::registerComponent<BranchLightning>("BranchLightning");

constexpr int kSegmentsPerBolt = 5;
constexpr float kBranchAngle = 30.0f;
constexpr engine::Color kWhite{1, 1, 1, 1};

}  // namespace

LightningBolt* BranchLightning::addBolt(const engine::GameObject& boltTemplate, engine::Vec2 from,
                                        engine::Vec2 to) {
    engine::GameObject& copy = world().instantiate(boltTemplate, &gameObject());
    copy.setActive(true);
    LightningBolt* bolt = copy.getComponent<LightningBolt>();
    if (!bolt) return nullptr;
    // Initialize fills the bolt's pool of lines and ActivateBolt takes its path from that pool, so
    // the other order would give a bolt without lines.
    bolt->Initialize(kSegmentsPerBolt);
    bolt->ActivateBolt(from, to, kWhite, 1);
    boltsObj.emplace_back(bolt);
    return bolt;
}

void BranchLightning::Initialize(engine::Vec2 start, engine::Vec2 end,
                                 const engine::GameObject& boltTemplate) {
    Start = start;
    End = end;
    const LightningBolt* main = addBolt(boltTemplate, start, end);
    engine::Random& random = world().random();
    const int count = random.range(3, 6);
    const engine::Vec2 diff = end - start;
    std::array<float, 5> fractions{};
    for (int i = 0; i < count; ++i)
        fractions[static_cast<std::size_t>(i)] = random.range(0.0f, 1.0f);
    // At most five: an insertion sort in place.
    for (int i = 1; i < count; ++i) {
        for (int j = i; j > 0 && fractions[static_cast<std::size_t>(j)] <
                                     fractions[static_cast<std::size_t>(j - 1)];
             --j)
            std::swap(fractions[static_cast<std::size_t>(j)],
                      fractions[static_cast<std::size_t>(j - 1)]);
    }
    // The fractions are in ascending order by now, so neighbouring branches along the main bolt
    // lean to opposite sides.
    for (int i = 0; i < count; ++i) {
        const float f = fractions[static_cast<std::size_t>(i)];
        const engine::Vec2 from = main ? main->GetPoint(f) : start;
        const float degrees = i % 2 == 0 ? kBranchAngle : -kBranchAngle;
        // A branch that starts nearer the far end is shorter: at f = 0.6 it spans 0.2 to 0.3 of
        // the distance from start to end, at f = 0 it spans 0.5 to 0.75.
        const engine::Vec2 reach = diff * (random.range(0.5f, 0.75f) * (1 - f));
        const engine::Vec3 turned =
            engine::Quat::axisAngle({0, 0, 1}, degrees).rotate({reach.x, reach.y, 0});
        addBolt(boltTemplate, from, from + engine::Vec2{turned.x, turned.y});
    }
}

void BranchLightning::UpdateBranch() {
    // Backwards, so that erasing an entry does not shift the ones still to be visited.
    for (std::size_t i = boltsObj.size(); i-- > 0;) {
        LightningBolt* bolt = boltsObj[i].get();
        if (bolt) bolt->UpdateBolt();
        if (bolt && !bolt->IsComplete()) continue;
        if (bolt) world().destroy(bolt->gameObject());
        boltsObj.erase(boltsObj.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

void BranchLightning::Draw() {
    for (const engine::Ref<LightningBolt>& bolt : boltsObj) {
        if (LightningBolt* b = bolt.get()) b->Draw();
    }
}
