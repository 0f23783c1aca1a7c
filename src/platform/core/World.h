#pragma once

#include <any>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "platform/core/AppInfo.h"
#include "platform/core/Argument.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/SequenceRunner.h"
#include "platform/resources/Resources.h"
#include "platform/time/Clock.h"
#include "platform/time/Random.h"

namespace engine {

class Component;
class Prefs;
class Input;

// One loaded scene file, or the dormant holder of templates (which never runs).
struct Scene {
    int id = 0;
    int number = -1;   // the scene number it was loaded as, or -1
    std::string path;  // content path, e.g. "scenes/menu"
    bool dormant = false;
    std::vector<std::unique_ptr<GameObject>> roots;
};

enum class LoadMode : std::uint8_t {
    Alone,  // every object of every scene goes first
    OnTop,  // added to the running scenes
};

// A requested scene load. It completes at the start of the next frame; a timed sequence can
// `co_await until(load.done())` or simply `co_await world.loadScene(...)`.
class SceneLoad {
public:
    bool isDone() const { return state_->done; }
    // The loaded scene's id once done.
    int sceneId() const { return state_->sceneId; }
    std::function<bool()> done() const {
        return [s = state_] { return s->done; };
    }
    auto operator co_await() const { return until(done()); }

private:
    friend class World;
    struct State {
        bool done = false;
        int sceneId = 0;
    };
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

// A loaded template: an inactive object tree kept by the resource loader. Copies are made with
// World::instantiate(*root).
struct Template : Resource {
    GameObject* root = nullptr;
    World* world = nullptr;
    ~Template() override;
};

struct WorldSettings {
    std::filesystem::path contentRoot;
    std::uint64_t seed = 0;
    Prefs* prefs = nullptr;  // not owned; may be null in tests that need none
    Input* input = nullptr;  // not owned; may be null
    AppInfo app;             // its scenes are the ones loaded by number
};

// Everything that lives in the running game: the scenes and their objects, the clocks, the
// random source, the resources, the sequences. One thread drives it, one frame at a time, through
// the phase functions that the Engine's frame calls in order.
class World {
public:
    explicit World(WorldSettings settings);
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    Clock& clock() { return clock_; }
    const Clock& clock() const { return clock_; }
    Random& random() { return random_; }
    Resources& resources() { return resources_; }
    SequenceRunner& sequences() { return sequences_; }
    Prefs& prefs() const;
    Input& input() const;
    const AppInfo& app() const { return settings_.app; }
    bool hasPrefs() const { return settings_.prefs != nullptr; }
    bool hasInput() const { return settings_.input != nullptr; }

    // Scenes. Loads complete at the start of the next frame.
    SceneLoad loadScene(int number, LoadMode mode = LoadMode::Alone);
    SceneLoad loadSceneFile(std::string contentPath, LoadMode mode = LoadMode::Alone);
    // Loads at once, outside any frame (start-up, tests). Throws ContentError.
    Scene& loadSceneNow(std::string contentPath, LoadMode mode = LoadMode::Alone, int number = -1);
    // Reads every scene file and every template, so that broken content stops the game at
    // start-up rather than in the middle of a run. Throws ContentError. Runs no hook.
    void validateContent();
    std::vector<Scene*> scenes() const;  // running scenes, in load order
    // The scene new objects without a parent go to: the first running scene.
    Scene* activeScene() const;

    // Objects.
    GameObject& createObject(std::string name, GameObject* parent = nullptr);
    GameObject& createObjectIn(Scene& scene, std::string name);
    // A deep copy of `original` and its descendants; handles that point inside the copied tree
    // point into the copy, others are kept. Its hooks run at once if it ends up active.
    GameObject& instantiate(const GameObject& original, GameObject* parent = nullptr);
    GameObject& instantiate(const GameObject& original, Vec3 position, Vec3 eulerDegrees,
                            GameObject* parent = nullptr);
    // Makes `target` (a fresh, empty object) the same copy of `original` that instantiate makes,
    // without running any hook: the content loader builds a file's template copies this way.
    void copyInto(const GameObject& original, GameObject& target);
    // The template at content path `path` ("Prefabs/Character1"), loaded once; null if none.
    // Throws ContentError if its file is broken.
    GameObject* loadTemplate(std::string_view path);

    // Destroys at the end of the frame; the handle stays true until then, finds skip it now.
    void destroy(GameObject& object);
    void destroy(Component& component);
    // Destroys now. Not from a hook of the object itself: use destroy() there.
    void destroyImmediate(GameObject& object);
    void destroyImmediate(Component& component);

    // Active objects only, skipping those pending destruction; depth first in scene order.
    GameObject* find(std::string_view name) const;
    GameObject* findWithTag(std::string_view tag) const;
    std::vector<GameObject*> findAllWithTag(std::string_view tag) const;

    // Reports a trigger contact to every enabled component of `receiver`, naming `other`.
    void sendTriggerEnter(GameObject& receiver, Component& otherCollider);

    // The phases of one frame, in the order the Engine calls them.
    void beginFrame(double realSeconds);  // advances the clocks, completes scene loads
    void runFirstFrames();
    void runFrame();
    void advanceSequences();
    void runAfterFrame();
    void endFrame();  // deferred destruction

    // Called when a scene load completes (the preference store checkpoints here).
    std::function<void()> onSceneLoaded;

    // Engine systems that live beside the world (physics, rendering), made on first use.
    template <class T>
    T& system();

    // Internal: used by the content loader and GameObject. While a BuildScope lives, objects
    // and components are made without running hooks; the builder runs them when done.
    struct BuildScope {
        explicit BuildScope(World& w) : world(w) { ++world.buildDepth_; }
        ~BuildScope() { --world.buildDepth_; }
        BuildScope(const BuildScope&) = delete;
        BuildScope& operator=(const BuildScope&) = delete;
        World& world;
    };
    Scene& dormantScene() { return *scenes_.front(); }
    void attach(GameObject& object, std::unique_ptr<Component> component);
    void activationChanged(GameObject& root);
    void reparent(GameObject& object, GameObject* parent);
    void runCreateAndEnable(GameObject& root) {
        runCreateAndEnable(std::vector<GameObject*>{&root});
    }
    void runCreateAndEnable(const std::vector<GameObject*>& roots);

private:
    struct PendingLoad {
        std::string path;
        LoadMode mode;
        std::shared_ptr<SceneLoad::State> state;
        int number = -1;
    };

    void completeLoads();
    Scene& newScene(std::string path, int number, bool dormant);
    void unloadAll();
    void destroyTree(GameObject& object);
    void collectComponents(GameObject& root, std::vector<Component*>& out) const;
    void deactivateHooks(GameObject& root);
    void updateActive(GameObject& object, bool parentActive);
    template <class Pred>
    GameObject* findFirst(Pred pred) const;
    void compactLists();
    void unlist(Component& c);
    void call(Component& c, void (Component::*hook)());

    WorldSettings settings_;
    Clock clock_;
    Random random_;
    Resources resources_;
    SequenceRunner sequences_;
    std::vector<std::unique_ptr<Scene>> scenes_;  // [0] is the dormant holder of templates
    int nextSceneId_ = 1;
    // Every live component in creation order, with the hooks it overrides; null = gone.
    struct Listed {
        Component* component;
        std::uint8_t hooks;
    };
    std::vector<Listed> components_;
    // The components whose first frame has not come yet, in creation order.
    std::vector<Ref<Component>> unstarted_;
    std::size_t nullCount_ = 0;
    std::vector<Ref<GameObject>> destroyObjects_;
    std::vector<Ref<Component>> destroyComponents_;
    std::vector<PendingLoad> pendingLoads_;
    bool loadingAtFrameStart_ = false;
    int buildDepth_ = 0;
    bool tearingDown_ = false;
    Component* running_ = nullptr;  // the component whose hook the frame is running
    std::map<std::type_index, std::shared_ptr<void>> systems_;
    friend struct Template;
};

template <class T>
T& World::system() {
    auto& slot = systems_[std::type_index(typeid(T))];
    if (!slot) slot = std::make_shared<T>(*this);
    return *static_cast<T*>(slot.get());
}

}  // namespace engine
