// A fight that kills, drawn: the player strikes whatever comes within a dash's reach and a new
// largest wave comes in when one is dead, on the real content, drawn each frame by SDL's
// software renderer into the headless image. Counted per frame, frames of a kill and frames of
// a wave's arrival set apart from the steady ones: the labels' text renderings (the pop-up
// "+6 SOULS" grows in and shrinks away over frames that render no text; figure 0 in a steady
// frame), the textures made (figure 0) and every malloc of the frame's thread, whoever asks
// (figure 0), with those SDL's software renderer makes itself (it wraps each textured triangle
// in surfaces of its own; a window's renderer does not) told apart. The baseline, in the same
// run, is the same fight not drawn.
//
//   ninja -C <build> bench_KillingFightBench && <build>/bench/bench_KillingFightBench

#include <benchmark/benchmark.h>

#include "support/MallocCount.h"

#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>

#include "items/WeaponManager.h"
#include "match/CharacterController.h"
#include "match/GameManager.h"
#include "match/MasterGenerator.h"
#include "match/NpcGenerator.h"
#include "platform/core/World.h"
#include "platform/engine/Engine.h"
#include "platform/prefs/Prefs.h"
#include "platform/render/DrawList.h"
#include "platform/ui/Label.h"
#include "support/LargestWave.h"
#include "support/MedianReporter.h"

namespace {

constexpr int kFrames = 900;
// How far a dash carries the player before its reach box ends.
constexpr float kDash = 20;
// Frames after a wave is sent that count as its arrival, not as steady fighting.
constexpr int kArrival = 10;

struct Tally {
    long frames = 0, renders = 0, textures = 0, mallocs = 0, sdl = 0;
    double per(long n) const { return frames ? static_cast<double>(n) / frames : -1; }
};
struct Figures {
    Tally steady, kills, arrivals;
    long killed = 0;
};
Figures drawnFigures, undrawnFigures;

float nearest(const NpcGenerator* g, float x) {
    float best = std::numeric_limits<float>::infinity();
    for (const auto& r : g->npcs()) {
        const CharacterController* e = r.get();
        if (e && e->gameObject().tag != "Dead")
            best = std::min(best, std::abs(e->gameObject().position().x - x));
    }
    return best;
}

// Strikes toward an enemy in reach; sends the next wave once the last one is dead. Returns
// whether a wave was sent.
bool play(MasterGenerator& waves) {
    CharacterController* p = CharacterController::player.get();
    const float x = p->gameObject().position().x;
    const float left = nearest(p->leftGenerator.get(), x);
    const float right = nearest(p->rightGenerator.get(), x);
    if (std::isinf(left) && std::isinf(right)) {
        waves.sendWave(false);
        return true;
    }
    const PlayerState now = p->playerState();
    float range = 0;
    if (const WeaponManager* weapons = WeaponManager::instance.get()) {
        const auto it = weapons->weaponInfos().find(weapons->selectedWeapon());
        if (it != weapons->weaponInfos().end()) range = it->second.range;
    }
    if ((now == PlayerState::Standing || now == PlayerState::RecoveringAfterHit) &&
        p->actionQueue.empty() && std::min(left, right) <= kDash + range * 0.8f)
        p->hitButtonPressed(right < left);
    return false;
}

void fight(benchmark::State& state, bool drawn, Figures& f) {
    auto prefs = engine::Prefs::inMemory();
    auto engine = benchsupport::largestWaveFight(*prefs);
    engine->setDrawing(drawn);
    auto* waves = engine->world().find("MasterGenerator")->getComponent<MasterGenerator>();
    // Two waves fought first: every sound, pop-up text and buffer has been met once.
    int sinceWave = 0;
    for (int i = 0; i < 1200; ++i) {
        if (play(*waves)) sinceWave = 0;
        engine->step();
    }
    if (GameManager::instance->minionsKilled == 0) state.SkipWithError("no kills");
    f = {};
    for (auto _ : state) {
        if (play(*waves)) sinceWave = 0;
        const int killedBefore = GameManager::instance->minionsKilled;
        const auto renders = engine::Label::renderCountOfAll();
        const auto textures = engine::createdTextureCount();
        const long mallocs = benchsupport::mallocCount();
        const long sdl = benchsupport::libraryMallocCount();
        engine->step();
        Tally& t = GameManager::instance->minionsKilled != killedBefore ? f.kills
                   : sinceWave < kArrival                               ? f.arrivals
                                                                        : f.steady;
        ++t.frames;
        t.renders += static_cast<long>(engine::Label::renderCountOfAll() - renders);
        t.textures += static_cast<long>(engine::createdTextureCount() - textures);
        t.mallocs += benchsupport::mallocCount() - mallocs;
        t.sdl += benchsupport::libraryMallocCount() - sdl;
        f.killed += GameManager::instance->minionsKilled - killedBefore;
        ++sinceWave;
    }
    if (GameManager::instance->state() != GameState::Playing) state.SkipWithError("the run ended");
    state.counters["kills"] = static_cast<double>(f.killed);
    state.counters["mallocs/steady"] = f.steady.per(f.steady.mallocs);
}

void DrawnFight(benchmark::State& state) {
    fight(state, true, drawnFigures);
}
void UndrawnFight(benchmark::State& state) {
    fight(state, false, undrawnFigures);
}

BENCHMARK(DrawnFight)->Unit(benchmark::kMicrosecond)->Iterations(kFrames);
BENCHMARK(UndrawnFight)->Unit(benchmark::kMicrosecond)->Iterations(kFrames);

void print(const char* name, const Tally& d, const Tally& u) {
    std::printf(
        "  %-24s %4ld frames: texts %5.3f  textures %5.3f  mallocs %7.2f,"
        " of them SDL's %7.2f   (not drawn: %5.2f)\n",
        name, d.frames, d.per(d.renders), d.per(d.textures), d.per(d.mallocs), d.per(d.sdl),
        u.per(u.mallocs));
}

}  // namespace

int main(int argc, char** argv) {
    benchsupport::countThisThread();
    benchsupport::setLibrary("libSDL2-2.0");
    benchsupport::MedianReporter reporter;
    return benchsupport::runBenchmarks(argc, argv, reporter, [] {
        const Figures& d = drawnFigures;
        const Figures& u = undrawnFigures;
        std::printf("\nPer frame of a drawn fight that kills (last repetition, %ld kills):\n",
                    d.killed);
        print("steady (target 0, 0, 0)", d.steady, u.steady);
        print("a kill", d.kills, u.kills);
        print("a wave arriving", d.arrivals, u.arrivals);
    });
}
