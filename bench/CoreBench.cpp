// The engine core against plain code doing the same work, in one run: a frame of a full scene
// (against a plain loop and against one virtual call per component), a frame of a small scene,
// a copy of a fighter-sized template, and the timed sequences of a busy scene.
//
//   ninja -C <build> bench_CoreBench && <build>/bench/bench_CoreBench
//
// Each figure is the median of five repetitions, in microseconds of wall time; the summary at the
// end sets each beside its baseline.

#include <benchmark/benchmark.h>

#include "support/MedianReporter.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Reflection.h"
#include "platform/core/World.h"
#include "platform/core/WorldAccess.h"
#include "platform/engine/Engine.h"
#include "platform/time/Clock.h"
#include "platform/time/Sequence.h"

namespace {

using engine::GameObject;
using engine::Ref;
using engine::Vec3;

constexpr double kFrame = 1.0 / 60.0;

// ---- components of the kind the game has many of

class Mover : public engine::Component {
public:
    Vec3 velocity{1, 0, 0};

protected:
    void onFrame() override {
        const auto dt = static_cast<float>(world().clock().deltaTime());
        GameObject& o = gameObject();
        o.setLocalPosition(o.localPosition() + velocity * dt);
    }
};

class Counter : public engine::Component {
public:
    int frames = 0;

protected:
    void onFrame() override { ++frames; }
};

// A bone of a fighter's rig: it follows one object, chains to the next joint, and knows the
// spark it throws on a hit, which lives outside the fighter.
class Joint : public engine::Component {
public:
    Ref<GameObject> follow;
    Ref<Joint> next;
    Ref<GameObject> spark;
    float stiffness = 0.5f;
    int layer = 0;
};

// A hit or hurt box, which must not hit the fighter it belongs to.
class Box : public engine::Component {
public:
    Vec3 size{1, 1, 0};
    float damage = 0;
    std::string label;
    std::vector<Ref<GameObject>> ignore;
};

class Blinker : public engine::Component {
public:
    int blinks = 0, sways = 0, pulses = 0, breaths = 0;

protected:
    void onEnable() override {
        startSequence("blink", loop(blinks));
        startSequence("sway", loop(sways));
        startSequence("pulse", loop(pulses));
        startSequence("breathe", loop(breaths));
    }

private:
    static engine::Sequence loop(int& ticks) {
        for (;;) {
            ++ticks;
            co_await engine::nextFrame();
        }
    }
};

const auto moverType =
    engine::registerComponent<Mover>("BenchMover").field("velocity", &Mover::velocity);
const auto counterType =
    engine::registerComponent<Counter>("BenchCounter").field("frames", &Counter::frames);
const auto jointType = engine::registerComponent<Joint>("BenchJoint")
                           .field("follow", &Joint::follow)
                           .field("next", &Joint::next)
                           .field("spark", &Joint::spark)
                           .field("stiffness", &Joint::stiffness)
                           .field("layer", &Joint::layer);
const auto boxType = engine::registerComponent<Box>("BenchBox")
                         .field("size", &Box::size)
                         .field("damage", &Box::damage)
                         .field("label", &Box::label)
                         .field("ignore", &Box::ignore);
const auto blinkerType = engine::registerComponent<Blinker>("BenchBlinker");

// A scene of `roots` objects with four children each, every one moving and counting.
void buildMovingScene(engine::World& w, int roots) {
    for (int r = 0; r < roots; ++r) {
        GameObject& root = w.createObject("crowd" + std::to_string(r));
        for (int c = 0; c < 5; ++c) {
            GameObject& o = c == 0 ? root : w.createObject("part" + std::to_string(c), &root);
            o.addComponent<Mover>().velocity = {0.1f * static_cast<float>(c), 1, 0};
            o.addComponent<Counter>();
        }
    }
}

void warmUp(engine::Engine& e) {
    for (int i = 0; i < 5; ++i)
        e.step();
}

// ---- one frame of a full scene

constexpr int kObjects = 2000;

void FrameOfScene(benchmark::State& state) {
    engine::Engine e(engine::EngineSettings{});
    // The objects' frame, not the drawing (measured on its own in RenderBench).
    e.setDrawing(false);
    buildMovingScene(e.world(), kObjects / 5);
    warmUp(e);
    for (auto _ : state)
        e.step();
}

// The same objects as bare data, stepped the same way: the clock advances, then each position
// moves by its velocity and each counter counts.
void FramePlainLoop(benchmark::State& state) {
    struct Plain {
        Vec3 position;
        Vec3 velocity;
        int frames = 0;
    };
    std::vector<Plain> objects(kObjects);
    for (int i = 0; i < kObjects; ++i)
        objects[static_cast<std::size_t>(i)].velocity = {0.1f * static_cast<float>(i % 5), 1, 0};
    engine::Clock clock;
    for (auto _ : state) {
        clock.advance(kFrame);
        benchmark::DoNotOptimize(objects.data());
        const auto dt = static_cast<float>(clock.deltaTime());
        for (Plain& p : objects) {
            p.position = p.position + p.velocity * dt;
            ++p.frames;
        }
        benchmark::ClobberMemory();
    }
}

// The floor of any component model: the same objects on the heap, each with the same two
// components on the heap in the same order, and one virtual call per component, with no engine
// around them. The mover reads the frame time from the clock through a pointer, as a component
// reads it from its world.
void FrameVirtualCalls(benchmark::State& state) {
    struct Thing {
        Vec3 position;
    };
    struct Part {
        virtual ~Part() = default;
        virtual void update() = 0;
    };
    struct MovePart final : Part {
        Thing* thing = nullptr;
        const engine::Clock* clock = nullptr;
        Vec3 velocity;
        void update() override {
            thing->position = thing->position + velocity * static_cast<float>(clock->deltaTime());
        }
    };
    struct CountPart final : Part {
        int frames = 0;
        void update() override { ++frames; }
    };
    engine::Clock clock;
    std::vector<std::unique_ptr<Thing>> things;
    std::vector<std::unique_ptr<Part>> parts;
    for (int i = 0; i < kObjects; ++i) {
        things.push_back(std::make_unique<Thing>());
        auto mover = std::make_unique<MovePart>();
        mover->thing = things.back().get();
        mover->clock = &clock;
        mover->velocity = {0.1f * static_cast<float>(i % 5), 1, 0};
        parts.push_back(std::move(mover));
        parts.push_back(std::make_unique<CountPart>());
    }
    for (auto _ : state) {
        clock.advance(kFrame);
        for (const auto& p : parts)
            p->update();
        benchmark::ClobberMemory();
    }
}

// A small scene's whole frame: 30 objects, two components each. What is left is the frame's
// fixed cost.
void FrameOfSmallScene(benchmark::State& state) {
    engine::Engine e(engine::EngineSettings{});
    e.setDrawing(false);
    buildMovingScene(e.world(), 30 / 5);
    warmUp(e);
    for (auto _ : state)
        e.step();
}

// ---- a copy of a fighter-sized template

// A content folder of this run's own, removed afterwards.
class TempContent {
public:
    TempContent() {
        std::random_device rd;
        root_ = std::filesystem::temp_directory_path() /
                ("sidestrike-bench-" + std::to_string(rd()) + std::to_string(rd()));
        std::filesystem::create_directories(root_ / "Prefabs");
    }
    ~TempContent() {
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }
    TempContent(const TempContent&) = delete;
    TempContent& operator=(const TempContent&) = delete;

    void write(const std::string& path, const nlohmann::json& data) const {
        std::ofstream(root_ / path, std::ios::binary) << data.dump(2);
    }
    const std::filesystem::path& root() const { return root_; }

private:
    std::filesystem::path root_;
};

constexpr int kBones = 13;  // each with a hit box and a hurt box below it: 40 objects in all

std::string bonePath(int b) {
    return "Fighter/bone" + std::to_string(b);
}

nlohmann::json rigPart(const std::string& name, const std::string& follow, const std::string& next,
                       const std::string& parent, float damage) {
    return {{"name", name},
            {"position", {0.1, 0.2}},
            {"components",
             {{{"type", "BenchJoint"},
               {"follow", follow},
               {"next", next},
               {"spark", {{"template", "Prefabs/Spark"}}},
               {"stiffness", 0.8},
               {"layer", 3}},
              {{"type", "BenchBox"},
               {"size", {0.4, 0.6}},
               {"damage", damage},
               {"label", name},
               {"ignore", {"Fighter", parent}}}}}};
}

// A fighter: a root, thirteen bones under it, and a hit box and a hurt box under each bone.
nlohmann::json fighterTemplate() {
    nlohmann::json root = rigPart("Fighter", "Fighter", bonePath(0), "Fighter", 0);
    root["tag"] = "Enemy";
    root["children"] = nlohmann::json::array();
    for (int b = 0; b < kBones; ++b) {
        const std::string bone = bonePath(b);
        nlohmann::json part = rigPart("bone" + std::to_string(b), "Fighter",
                                      bonePath((b + 1) % kBones), "Fighter", 0);
        part["children"] = {rigPart("hit", bone, bone + "/hurt", bone, 10),
                            rigPart("hurt", bone, bone + "/hit", bone, 0)};
        root["children"].push_back(part);
    }
    return root;
}

// A running fight scene with the fighter template loaded, as the game has it when it spawns.
struct CopyScene {
    TempContent content;
    std::unique_ptr<engine::Engine> engine;
    GameObject* fighter = nullptr;
    GameObject* spark = nullptr;

    CopyScene() {
        content.write("Prefabs/Fighter.json", fighterTemplate());
        content.write("Prefabs/Spark.json", {{"name", "Spark"}});
        engine::EngineSettings s;
        s.contentRoot = content.root();
        engine = std::make_unique<engine::Engine>(s);
        engine::World& w = engine->world();
        fighter = w.loadTemplate("Prefabs/Fighter");
        spark = w.loadTemplate("Prefabs/Spark");
        buildMovingScene(w, 60);
        warmUp(*engine);
    }
};

int countObjects(const GameObject& o) {
    int n = 1;
    for (std::size_t i = 0; i < o.childCount(); ++i)
        n += countObjects(o.child(i));
    return n;
}

// Each copy is timed alone; it is destroyed, and a frame runs, outside the timed region.
void CopyTemplate(benchmark::State& state) {
    CopyScene scene;
    engine::World& w = scene.engine->world();
    {
        // A copy that kept its handles on the template would be cheaper and wrong.
        GameObject& copy = w.instantiate(*scene.fighter);
        const Joint* j = copy.getComponent<Joint>();
        if (countObjects(copy) != 1 + 3 * kBones || j->follow.get() != &copy ||
            j->next.get() != copy.child(0).getComponent<Joint>() || j->spark.get() != scene.spark) {
            state.SkipWithError("the copy's handles are not redirected as expected");
        }
        w.destroyImmediate(copy);
    }
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        GameObject& copy = w.instantiate(*scene.fighter);
        const auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        w.destroyImmediate(copy);
        scene.engine->step();
    }
}

Joint& addRigPart(GameObject& o, GameObject& follow, GameObject& parent, GameObject& root,
                  GameObject& spark, float damage) {
    o.setLocalPosition({0.1f, 0.2f, 0});
    Joint& j = o.addComponent<Joint>();
    j.follow = &follow;
    j.spark = &spark;
    j.stiffness = 0.8f;
    j.layer = 3;
    Box& b = o.addComponent<Box>();
    b.size = {0.4f, 0.6f, 0};
    b.damage = damage;
    b.label = o.name;
    b.ignore = {&root, &parent};
    return j;
}

// The same 40 objects and 80 components with the same fields, made one call at a time.
void CopyByHand(benchmark::State& state) {
    CopyScene scene;
    engine::World& w = scene.engine->world();
    std::vector<Joint*> bones(kBones);
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        GameObject& root = w.createObject("Fighter");
        root.tag = "Enemy";
        Joint& rootJoint = addRigPart(root, root, root, root, *scene.spark, 0);
        for (int b = 0; b < kBones; ++b) {
            GameObject& bone = w.createObject("bone" + std::to_string(b), &root);
            bones[static_cast<std::size_t>(b)] =
                &addRigPart(bone, root, root, root, *scene.spark, 0);
            GameObject& hit = w.createObject("hit", &bone);
            GameObject& hurt = w.createObject("hurt", &bone);
            Joint& hitJoint = addRigPart(hit, bone, bone, root, *scene.spark, 10);
            Joint& hurtJoint = addRigPart(hurt, bone, bone, root, *scene.spark, 0);
            hitJoint.next = &hurtJoint;
            hurtJoint.next = &hitJoint;
        }
        rootJoint.next = bones[0];
        for (int b = 0; b < kBones; ++b)
            bones[static_cast<std::size_t>(b)]->next =
                bones[static_cast<std::size_t>((b + 1) % kBones)];
        const auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        w.destroyImmediate(root);
        scene.engine->step();
    }
}

// ---- the timed sequences of a busy scene

constexpr int kSequences = 1000;

// 250 objects with four looping sequences each, started under their names when enabled. The
// clock advances before each step, as it does at the start of every frame.
void SequencesStep(benchmark::State& state) {
    engine::Engine e(engine::EngineSettings{});
    engine::World& w = e.world();
    buildMovingScene(w, 100);
    for (int i = 0; i < kSequences / 4; ++i)
        w.createObject("lamp" + std::to_string(i)).addComponent<Blinker>();
    warmUp(e);
    if (w.sequences().count() != kSequences) state.SkipWithError("sequences did not start");
    for (auto _ : state) {
        engine::detail::WorldAccess::beginFrame(w, kFrame);
        engine::detail::WorldAccess::advanceSequences(w);
    }
}

// As many std::function calls doing the same counting, after the same clock advance.
void SequencesStdFunction(benchmark::State& state) {
    std::vector<int> ticks(kSequences);
    std::vector<std::function<void()>> steps;
    for (int& t : ticks)
        steps.emplace_back([&t] { ++t; });
    engine::Clock clock;
    for (auto _ : state) {
        clock.advance(kFrame);
        for (const auto& f : steps)
            f();
        benchmark::ClobberMemory();
    }
}

constexpr int kRepetitions = 5;

void wallTime(benchmark::internal::Benchmark* b) {
    b->Unit(benchmark::kMicrosecond)->Repetitions(kRepetitions)->ReportAggregatesOnly(true);
    b->UseRealTime();
}
// For benchmarks that time only part of each iteration themselves.
void timedInside(benchmark::internal::Benchmark* b) {
    b->Unit(benchmark::kMicrosecond)->Repetitions(kRepetitions)->ReportAggregatesOnly(true);
    b->UseManualTime();
}

BENCHMARK(FrameOfScene)->Apply(wallTime);
BENCHMARK(FramePlainLoop)->Apply(wallTime);
BENCHMARK(FrameVirtualCalls)->Apply(wallTime);
BENCHMARK(FrameOfSmallScene)->Apply(wallTime);
BENCHMARK(CopyTemplate)->Apply(timedInside);
BENCHMARK(CopyByHand)->Apply(timedInside);
BENCHMARK(SequencesStep)->Apply(wallTime);
BENCHMARK(SequencesStdFunction)->Apply(wallTime);

class SummaryReporter : public benchsupport::MedianReporter {
public:
    SummaryReporter() : benchsupport::MedianReporter() {}

    void summary() const {
        std::printf("\nMedians of %d repetitions, wall time:\n", kRepetitions);
        line("frame of 2000 objects", "FrameOfScene", "plain loop", "FramePlainLoop",
             "target ratio <= 3");
        line("frame of 2000 objects", "FrameOfScene", "4000 virtual calls", "FrameVirtualCalls",
             "target ratio <= 1.5");
        line("frame of 30 objects", "FrameOfSmallScene", "frame of 2000 objects", "FrameOfScene",
             "its fixed cost");
        line("copy of a 40-object template", "CopyTemplate", "same objects by hand", "CopyByHand",
             "target < 50 us");
        line("1000 sequences stepped", "SequencesStep", "1000 std::function calls",
             "SequencesStdFunction", "target < 100 us");
    }

private:
    void line(const char* what, const char* name, const char* baseline, const char* baseName,
              const char* target) const {
        const double a = median(name), b = median(baseName);
        if (a < 0 || b < 0) return;
        std::printf("  %-30s %8.2f us   %-26s %8.2f us   ratio %6.2f   (%s)\n", what, a, baseline,
                    b, a / b, target);
    }
};

}  // namespace

int main(int argc, char** argv) {
    SummaryReporter reporter;
    return benchsupport::runBenchmarks(argc, argv, reporter, [&] { reporter.summary(); });
}
