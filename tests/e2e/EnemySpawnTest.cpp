#include <gtest/gtest.h>

// First: its replacement of operator new holds for everything below.
#include "support/CountingAllocator.h"

#include <sstream>
#include <string>
#include <vector>

#include "match/CharacterController.h"
#include "match/MasterGenerator.h"
#include "match/NpcGenerator.h"
#include "platform/animation/Animator.h"
#include "platform/core/BlockRecycler.h"
#include "platform/core/Reflection.h"
#include "platform/engine/Engine.h"
#include "platform/prefs/Prefs.h"
#include "platform/render/SpriteRenderer.h"
#include "support/LargestWave.h"

namespace {

void describeFields(std::ostream& out, engine::Component& c) {
    c.type()->forEachField([&](const engine::FieldInfo& f) {
        out << ' ' << f.name << '=';
        if (auto* b = f.in<bool>(c))
            out << *b;
        else if (auto* i = f.in<std::int32_t>(c))
            out << *i;
        else if (auto* x = f.in<float>(c))
            out << *x;
        else if (auto* s = f.in<std::string>(c))
            out << '"' << *s << '"';
        else if (auto* v = f.in<engine::Vec3>(c))
            out << v->x << ',' << v->y << ',' << v->z;
        else if (auto* k = f.in<engine::Color>(c))
            out << k->r << ',' << k->g << ',' << k->b << ',' << k->a;
        else
            out << '?';
    });
}

// What tells one enemy from another: its tree, every plain field of its components, its
// animation states, its sprites and their colours (its outfit), and where it stands.
void describe(std::ostream& out, engine::GameObject& o, int depth) {
    const engine::Vec3 p = o.localPosition(), e = o.localEulerAngles(), s = o.localScale();
    out << std::string(static_cast<std::size_t>(depth), ' ') << o.name << " [" << o.tag << "] "
        << o.activeSelf() << ' ' << p.x << ',' << p.y << ',' << p.z << ' ' << e.z << ' ' << s.x
        << ',' << s.y << '\n';
    for (std::size_t i = 0; i < o.componentCount(); ++i) {
        engine::Component& c = o.component(i);
        out << std::string(static_cast<std::size_t>(depth) + 2, ' ') << c.type()->name << ' '
            << c.enabled();
        if (auto* a = dynamic_cast<engine::Animator*>(&c))
            out << " state=" << a->currentStateName();
        if (auto* r = dynamic_cast<engine::SpriteRenderer*>(&c))
            out << " sprite=" << (r->sprite ? r->sprite->path : "");
        describeFields(out, c);
        out << '\n';
    }
    for (std::size_t i = 0; i < o.childCount(); ++i)
        describe(out, o.child(i), depth + 1);
}

std::vector<CharacterController*> livingEnemies() {
    std::vector<CharacterController*> out;
    for (NpcGenerator* g : {CharacterController::player->leftGenerator.get(),
                            CharacterController::player->rightGenerator.get()}) {
        for (const auto& npc : g->npcs())
            if (CharacterController* c = npc.get()) out.push_back(c);
    }
    return out;
}

struct SecondWave {
    std::vector<std::string> enemies;  // described just after the last one came in
    long allocations = 0;              // over the frames that sent it
};

// The largest wave walks in, every enemy of it dies, and the same wave is sent again.
SecondWave killTheWaveAndSendItAgain() {
    auto prefs = engine::Prefs::inMemory();
    auto engine = benchsupport::largestWaveFight(*prefs);
    for (int i = 0; i < 30; ++i)
        engine->step();
    for (CharacterController* c : livingEnemies())
        engine->world().destroy(c->gameObject());
    for (int i = 0; i < 10; ++i)
        engine->step();
    auto* waves = engine->world().find("MasterGenerator")->getComponent<MasterGenerator>();
    SecondWave out;
    const long before = testsupport::allocationCount();
    waves->sendWave(false);
    for (int i = 0; i < 10; ++i)
        engine->step();
    out.allocations = testsupport::allocationCount() - before;
    for (CharacterController* c : livingEnemies()) {
        std::ostringstream text;
        describe(text, c->gameObject(), 0);
        out.enemies.push_back(text.str());
    }
    return out;
}

}  // namespace

// The dead enemies' blocks make the next wave's enemies; each is built by its constructor and
// copied from the template as a new one is, so nothing of its last life shows.
TEST(EnemySpawns, EnemiesBuiltInTheDeadOnesBlocksAreTheTemplatesFreshCopies) {
    engine::BlockRecycler::setKeeping(false);
    const SecondWave fresh = killTheWaveAndSendItAgain();
    engine::BlockRecycler::setKeeping(true);
    const SecondWave reused = killTheWaveAndSendItAgain();
    ASSERT_EQ(fresh.enemies.size(), 14u);
    ASSERT_EQ(reused.enemies.size(), fresh.enemies.size());
    for (std::size_t i = 0; i < fresh.enemies.size(); ++i)
        EXPECT_EQ(reused.enemies[i], fresh.enemies[i]) << "enemy " << i;
    const double perEnemy =
        static_cast<double>(reused.allocations) / static_cast<double>(reused.enemies.size());
    EXPECT_LT(reused.allocations, fresh.allocations);
    EXPECT_LE(perEnemy, 10.0) << "fresh: " << static_cast<double>(fresh.allocations) / 14.0
                              << " per enemy";
}
