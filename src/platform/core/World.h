#pragma once

#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/AppInfo.h"
#include "platform/core/Argument.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/ScratchBuffers.h"
#include "platform/core/SequenceRunner.h"
#include "platform/resources/Resources.h"
#include "platform/time/Clock.h"
#include "platform/time/Random.h"

namespace engine {

class Component;
class Prefs;
class GameServices;
class Input;
class PhysicsWorld;
class AnimationSystem;
class RenderSystem;
class AudioSystem;
class HttpClient;
namespace detail {
class WorldAccess;
}
namespace content {
struct ParsedScene;
}

// One loaded scene file, or the dormant holder of templates (which never runs).
struct Scene {
    int id = 0;
    int number = -1;   // the scene number it was loaded as, or -1
    std::string path;  // content path, e.g. "scenes/menu"
    bool dormant = false;
    RecycledVector<std::unique_ptr<GameObject>> roots;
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

// The engine's systems, made and owned by the Engine, which hands them to its world. They live
// longer than every object of the world, so a component may reach them from any of its hooks.
struct Systems {
    Input* input = nullptr;
    PhysicsWorld* physics = nullptr;
    AnimationSystem* animation = nullptr;
    RenderSystem* render = nullptr;
    AudioSystem* audio = nullptr;
    HttpClient* http = nullptr;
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
    Prefs* prefs = nullptr;            // not owned; may be null in tests that need none
    GameServices* services = nullptr;  // not owned; may be null where none is needed
    AppInfo app;                       // its scenes are the ones loaded by number
};

// Everything that lives in the running game: the scenes and their objects, the clocks, the
// random source, the resources, the sequences. One thread drives it, one frame at a time. The
// Engine makes it, gives it its systems and runs its frame phases (detail::WorldAccess); what is
// public here is what components and the executable use.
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
    const AppInfo& app() const { return settings_.app; }
    bool hasPrefs() const { return settings_.prefs != nullptr; }
    // The game-services client, which outlives scene loads.
    GameServices& services() const;
    bool hasServices() const { return settings_.services != nullptr; }

    // The engine's systems. Asking a world that was given none (one made without an Engine) is
    // a programming error.
    Input& input() const;
    bool hasInput() const { return systems_.input != nullptr; }
    PhysicsWorld& physics() const;
    AnimationSystem& animation() const;
    RenderSystem& render() const;
    AudioSystem& audio() const;
    HttpClient& http() const;

    // Scenes. Loads complete at the start of the next frame.
    SceneLoad loadScene(int number, LoadMode mode = LoadMode::Alone);
    SceneLoad loadSceneFile(std::string contentPath, LoadMode mode = LoadMode::Alone);
    // Loads at once, outside any frame (start-up, tests). Throws ContentError.
    Scene& loadSceneNow(std::string contentPath, LoadMode mode = LoadMode::Alone, int number = -1);
    // Reads every template and every scene file (those under scenes/ and the program's
    // numbered scenes, which must exist), then asks the program's own content checks, so that
    // broken content stops the game at start-up rather than in the middle of a run. Throws
    // ContentError at the first fault. Runs no hook.
    void validateContent();
    // Reads one scene file as validateContent does; throws ContentError for one that is missing
    // or broken.
    void validateScene(const std::string& contentPath);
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
    // Makes room for waking or parking a tree like `object` later without allocating (a pool
    // built once and woken piece by piece). Waking a bigger tree than any before grows lists.
    void reserveActivation(GameObject& object);
    // The template at content path `path` ("Prefabs/Character1"), loaded once; null if none.
    // Throws ContentError if its file is broken.
    GameObject* loadTemplate(std::string_view path);

    // Destroys at the end of the frame; the handle stays true until then, finds skip it now.
    void destroy(GameObject& object);
    void destroy(Component& component);
    // Destroys now. Not from a hook of the object itself, of an object below it or of the
    // component itself: use destroy() there.
    void destroyImmediate(GameObject& object);
    void destroyImmediate(Component& component);

    // Active objects only, skipping those pending destruction; depth first in scene order.
    GameObject* find(std::string_view name) const;
    GameObject* findWithTag(std::string_view tag) const;
    std::vector<GameObject*> findAllWithTag(std::string_view tag) const;

private:
    friend class GameObject;
    friend class Component;
    friend class detail::WorldAccess;
    friend struct Template;

    struct PendingLoad {
        std::string path;
        LoadMode mode;
        std::shared_ptr<SceneLoad::State> state;
        int number = -1;
    };
    // While a BuildScope lives, objects and components are made without running hooks; the
    // builder runs them when done.
    struct BuildScope {
        explicit BuildScope(World& w) : world(w) { ++world.buildDepth_; }
        ~BuildScope() { --world.buildDepth_; }
        BuildScope(const BuildScope&) = delete;
        BuildScope& operator=(const BuildScope&) = delete;
        World& world;
    };
    // What a tree walk's visitor answers for each object.
    enum class Visit : std::uint8_t { Children, SkipChildren, Stop };
    // Visits `root` and its descendants depth first, parents before children, in sibling
    // order. The visitor returns Visit (or nothing, for Children) and must not change the tree.
    // False once a visitor said Stop.
    template <class F>
    static bool walk(GameObject& root, F&& visit);

    // The building and activation machinery, for GameObject, the content loader and the
    // engine.
    Scene& dormantScene() { return *scenes_.front(); }
    void attach(GameObject& object, std::unique_ptr<Component> component,
                std::optional<std::uint8_t> hooks);
    void copyInto(const GameObject& original, GameObject& target);
    void cloneTree(const GameObject& from, GameObject& to,
                   std::vector<std::pair<HandleId, HandleId>>& remap,
                   std::vector<Component*>& made);
    void activationChanged(GameObject& root);
    void enabledChanged(Component& component);
    void reparent(GameObject& object, GameObject* parent);
    void runCreateAndEnable(GameObject& root) {
        GameObject* const one = &root;
        runCreateAndEnable(std::span<GameObject* const>(&one, 1));
    }
    void runCreateAndEnable(std::span<GameObject* const> roots);
    std::shared_ptr<Template> readTemplate(const std::filesystem::path& file);
    void provide(const Systems& systems) { systems_ = systems; }
    // Every object goes (their hooks run), then the resources: the Engine calls this while its
    // systems still live.
    void shutdown();

    // The phases of one frame, in the order the Engine calls them.
    void beginFrame(double realSeconds);  // advances the clocks, completes scene loads
    void runFirstFrames();
    void runFrame();
    void advanceSequences();
    void runAfterFrame();
    void endFrame();  // deferred destruction
    // Reports a trigger contact to every enabled component of `receiver`, naming `other`.
    void sendTriggerEnter(GameObject& receiver, Component& otherCollider);

    void completeLoads();
    Scene& newScene(std::string path, int number, bool dormant);
    void dropScene(Scene& scene);
    void unloadAll();
    void destroyTree(GameObject& object);
    template <class Pred>
    GameObject* findFirst(Pred pred) const;
    void compactLists();
    void unlist(Component& c);
    // Every hook runs through here, so that destroying at once can tell which components are
    // inside one of their own hooks.
    template <class Hook>
    void call(Component& c, Hook&& hook);

    WorldSettings settings_;
    Systems systems_;
    Clock clock_;
    Random random_;
    Resources resources_;
    SequenceRunner sequences_;
    std::vector<std::unique_ptr<Scene>> scenes_;  // [0] is the dormant holder of templates
    // The program's first scene file as validateContent read it, until that scene loads.
    std::shared_ptr<const content::ParsedScene> checkedScene_;
    int nextSceneId_ = 1;
    // The frame's lists, in creation order, of the components whose type overrides the hook;
    // null where one has gone since the last end of frame. New components are appended and wait
    // for the next frame, so a walk by index sees every change safely.
    std::vector<Component*> frameList_;
    std::vector<Component*> afterList_;
    std::size_t holes_ = 0;
    // The components whose first frame has not come yet, of every type, in creation order: the
    // first frame is also when a component starts taking part in the other two phases.
    std::vector<Ref<Component>> unstarted_;
    // Whether one of them may have become ready since the last first-frame walk (made, enabled,
    // its object activated, or born in a frame now past). A pool of thousands of inactive objects
    // (the lightning's) would otherwise be walked every frame for nothing.
    bool mayStart_ = true;
    // The components an activation walks, one reused list per nesting depth (their hooks may
    // activate more objects): waking a pooled object allocates nothing once these have grown.
    // A deque, so that a deeper list added meanwhile leaves the outer ones where they are.
    std::deque<std::vector<Ref<Component>>> activationLists_;
    std::size_t activationDepth_ = 0;
    class ActivationList;
    std::vector<Ref<GameObject>> destroyObjects_;
    std::vector<Ref<Component>> destroyComponents_;
    // The lists of the destroy walks and of trigger contacts, reused from death to death.
    ScratchBuffers<Ref<Component>> componentScratch_;
    ScratchBuffers<Component*> rawScratch_;
    ScratchBuffers<std::pair<HandleId, HandleId>> remapScratch_;
    ScratchBuffers<Ref<GameObject>> objectScratch_;
    ScratchBuffers<HandleId> idScratch_;
    std::vector<PendingLoad> pendingLoads_;
    std::function<void()> onSceneLoaded_;  // the preference store checkpoints here
    bool loadingAtFrameStart_ = false;
    int buildDepth_ = 0;
    bool tearingDown_ = false;
};

}  // namespace engine
