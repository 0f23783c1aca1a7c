/*
 * Turns the run's difficulty into waves of enemies. When both spawners are clear, onFrame has
 * newString choose a string and sendWave cut it at the "-" into two lists of gaps. Each list
 * drives its own spawnLine sequence, which places the enemies and reports them to its
 * NpcGenerator. The spawners' counts and batch flags are the shared state that holds the next wave
 * back.
 */
#include "match/MasterGenerator.h"

#include <charconv>
#include <string_view>

#include "match/CharacterController.h"
#include "match/GameManager.h"
#include "match/NpcGenerator.h"
#include "platform/core/Numbers.h"
#include "platform/core/Reflection.h"
#include "platform/core/World.h"

namespace {

const auto registration = engine::registerComponent<MasterGenerator>("MasterGenerator")
                              .field("player", &MasterGenerator::player);

// The gaps of one side's line, read in the file's order. A piece that is not a number reads as
// 0 (the enemy stands right behind the one before); the table is ours, so that never happens.
std::vector<float> readGaps(std::string_view part) {
    std::vector<float> gaps;
    while (true) {
        const std::size_t comma = part.find(',');
        const std::string_view piece = part.substr(0, comma);
        // Declared afresh for each piece, so that one that fails to parse cannot take over the gap
        // before it.
        float value = 0;
        engine::readNumber(piece.data(), piece.data() + piece.size(), value);
        gaps.push_back(value);
        if (comma == std::string_view::npos) break;
        part.remove_prefix(comma + 1);
    }
    return gaps;
}

}  // namespace

// The outer index is groupOf's result. Each number becomes one enemy: "1,2,1-2,2" makes three on
// one side and two on the other.
std::array<std::vector<std::string>, 5> MasterGenerator::initialWaveStrings() {
    return {{
        {"1,2,1-2,2", "2,2-1,1", "4,1-2,2", "2,2,1-4,1", "3-1,1,2", "1,1-1,1", "2,1-2,2",
         "2,2-1,1,3", "2,2-1,2,1", "2,1,2-1"},
        {"2,3,2-1,1,4,3", "2,1.5,2,1-2,4", "1,3,1-2,4,1", "2,1-1.5,2.5,1", "2,2.5-1,1,2,1",
         "2,1-2,2,2", "1,1,3-1,3,1", "2,3,3-1,3,3", "1,2,2,2-2,3,1,3", "1,3,1-1,2,2,2"},
        {"1.5,1,1.5,1-1,3,1,2", "3,2.5,3-1,2,1,1.5", "1.5,2,2,1-3,2,1.5", "4.5,1,1-1,2,1,1,2.5,1",
         "4,1.5,1.5,1-3,3,1.5,1", "1,3,2-1,1.5,1,2,1", "1,3,1-2,1,3,1", "1,2,1,3,1-1,2,3",
         "1,4,1,2-1,1,2,1", "1,3,2,1,1-1,2,2,2,2"},
        {"3,1,2.5,3,1-1,1,3,1.5,1,2", "1,2.5,1.5,4,1-1,1.5,1,1.5,4", "7,1.5,2,1.5,1-1,3,3,2.5,1,1",
         "1,3,1,3,1-2.5,1,1.5,1,1", "4.5,1.5,2,1.5,1-1,3,3,2.5,1,1", "1,3,1-1,2,3,1,1",
         "3,1,2,1-1,2,2,2,2,1,1", "1,3,4,1,2,5-3,3,4,1,5,1,1", "1,3,2,4,1,3-3,1,4,5,1,2,1",
         "1,5,4,4,1-4,3,2,1,1"},
        {"1,3,1.5,5,1-1,1,2.5,1,1,3,1,1.5,1", "2.5,1,1,3,3,2-1,2,1.5,1,3,3,2.5",
         "3,1,4,1-1,2,2.5,1.5,1,1,3,1", "1,1,2,1-2,1,2,2,1,1", "1,4,5,3,2,1,1-2,4,1,5,1,2,1",
         "1,4,4,3,2,3,1,4-1,2,1,2,4", "1,4,2,1,5,1-1,1,5,1,2,1,1", "1,2,1,3,1,3,1-1,3,4,1,2,1,1"},
    }};
}

int MasterGenerator::groupOf(float d) {
    if (d < 3.7f) return 0;
    if (d < 4.4f) return 1;
    // Compared in double, unlike its neighbours: 5.1f widens to just under 5.1, so a difficulty of
    // exactly 5.1f stays in group 2, while one of exactly 3.7f is already in group 1.
    if (static_cast<double>(d) < 5.1) return 2;
    if (d < 5.8f) return 3;
    return 4;
}

void MasterGenerator::onFirstFrame() {
    waveStrings = initialWaveStrings();
    if (engine::GameObject* o = world().find("LeftNpcGenerator"))
        leftGenerator = o->getComponent<NpcGenerator>();
    if (engine::GameObject* o = world().find("RightNpcGenerator"))
        rightGenerator = o->getComponent<NpcGenerator>();
}

void MasterGenerator::onFrame() {
    GameManager* game = GameManager::instance.get();
    NpcGenerator* left = leftGenerator.get();
    NpcGenerator* right = rightGenerator.get();
    if (!game || game->bossMode || !left || !right) return;
    // The counts alone are not enough: a count is zero before a line's first enemy is made, and
    // again if the first ones die while others are still to come.
    if (left->count() > 0 || right->count() > 0 || left->ongoingBatch() || right->ongoingBatch())
        return;
    left->resetCount();
    right->resetCount();
    newString();
    if (!waveString.empty()) sendWave();
}

void MasterGenerator::newString() {
    const float d = GameManager::instance ? GameManager::instance->difficulty : 3.0f;
    std::vector<std::string>& list = waveStrings[static_cast<std::size_t>(groupOf(d))];
    // Slot 0 holds the string used last, so the draw starts at 1 and the swap brings the new one
    // to the front: a group of two or more does not repeat a string twice running. The upper bound
    // has to be exclusive, as i indexes the list.
    if (list.size() > 1) {
        const int i = world().random().range(1, static_cast<int>(list.size()));
        std::swap(list[static_cast<std::size_t>(i)], list[0]);
    }
    if (!list.empty()) waveString = list[0];
}

void MasterGenerator::sendWave() {
    sendWave(world().random().range(0, 2) == 1);
}

void MasterGenerator::sendWave(bool swapped) {
    const std::size_t dash = waveString.find('-');
    const std::string_view all = waveString;
    const std::string_view first = all.substr(0, dash);
    const std::string_view second =
        dash == std::string_view::npos ? std::string_view{} : all.substr(dash + 1);
    // The views look into waveString, which a later newString overwrites, so the sequences get
    // vectors of their own.
    std::vector<float> leftWave = readGaps(swapped ? second : first);
    std::vector<float> rightWave = readGaps(swapped ? first : second);
    startSequence("spawnLeft", spawnLeft(std::move(leftWave)));
    startSequence("spawnRight", spawnRight(std::move(rightWave)));
}

engine::Sequence MasterGenerator::spawnLeft(std::vector<float> leftWave) {
    return spawnLine(*leftGenerator, std::move(leftWave), true);
}

engine::Sequence MasterGenerator::spawnRight(std::vector<float> rightWave) {
    return spawnLine(*rightGenerator, std::move(rightWave), false);
}

// The left spawner reads its gaps from the last to the first, the right one from the first to
// the last: in the wave string the player stands at the "-".
engine::Sequence MasterGenerator::spawnLine(NpcGenerator& generator, std::vector<float> wave,
                                            bool fromLeft) {
    // Held by handle, because the spawner may be destroyed while the sequence waits between
    // frames.
    engine::Ref<NpcGenerator> spawner(&generator);
    spawner->beginBatch();
    const int n = static_cast<int>(wave.size());
    if (n == 0) {
        spawner->endBatch();
        co_return;
    }
    co_await engine::nextFrame();
    for (int k = 0; k < n; ++k) {
        NpcGenerator* g = spawner.get();
        engine::GameObject* enemyTemplate = g ? g->enemyTemplate.get() : nullptr;
        GameManager* game = GameManager::instance.get();
        if (!g || !enemyTemplate) co_return;
        engine::GameObject* root = game ? game->mainObject.get() : nullptr;
        const float v = wave[static_cast<std::size_t>(fromLeft ? n - 1 - k : k)];
        const float step = 12.5f * v;
        const engine::GameObject* playerObject = player ? &player->gameObject() : nullptr;
        const engine::Vec3 at = playerObject ? playerObject->position() : engine::Vec3{};
        engine::GameObject* last = g->lastNpc();
        // lastNpc may still be an enemy of the wave before, so a zero count outranks it. If the
        // line's enemies so far are all dead, the next one leads, measured from the player again.
        const bool leads = g->count() == 0 || !last;
        // For "4,1" on the left the leader takes the 1 and stands 12.5 + 100 = 112.5 units from
        // the player; the next is put 4 * 12.5 = 50 units behind wherever the leader is by then.
        // The 0.01 steps in z keep neighbours in a line at different depths.
        engine::Vec3 place;
        if (leads)
            place = fromLeft ? at + engine::Vec3{-step - 100.0f, 0, 0}
                             : at + engine::Vec3{step + 100.0f, 0, 5};
        else
            place = fromLeft ? last->position() - engine::Vec3{step, 0, 0.01f}
                             : last->position() + engine::Vec3{step, 0, 0.01f};
        // Placed before its hooks run, so its body starts where the enemy stands.
        engine::GameObject& npc =
            world().instantiate(*enemyTemplate, place, enemyTemplate->localEulerAngles(), root);
        npc.name = "npc";
        if (auto* fighter = npc.getComponent<CharacterController>())
            fighter->enemyRole().joinLine(leads, last);
        g->enemyMade(npc);
        // Ended in the same step as the last enemy is made, so the count already includes it when
        // the flag drops.
        if (k == n - 1) {
            g->endBatch();
            co_return;
        }
        co_await engine::nextFrame();
    }
}
