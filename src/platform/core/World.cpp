/*
 * Keeps scenes of objects and components, drives the components' hooks frame by frame and takes
 * everything apart again. Trees are built with hooks held back by `buildDepth_`, then
 * `runCreateAndEnable` wakes them in one go; `attach` stamps each component with its birth frame
 * and lists it for the frame walks. Slot 0 of `scenes_` holds the dormant templates, whose
 * components get no hooks, and running scenes follow it. In a frame, `beginFrame` comes first,
 * `runFirstFrames` goes before `runFrame`, and `endFrame` carries out the queued destructions.
 * Hooks may create, destroy or reactivate things at almost any point, so walks that call them hold
 * weak `Ref`s or indexes and check the state again before each call.
 */
#include "platform/core/World.h"

#include <algorithm>
#include <type_traits>

#include "platform/core/Assert.h"
#include "platform/core/Component.h"
#include "platform/core/ContentLoader.h"
#include "platform/core/Reflection.h"
#include "platform/resources/ContentError.h"

namespace engine {

namespace fs = std::filesystem;

Template::~Template() {
    // While the world shuts down, the template's tree is left to `scenes_.clear()`, which frees it
    // with the dormant scene.
    if (world && !world->tearingDown_ && root) world->destroyImmediate(*root);
}

World::World(WorldSettings settings)
    : settings_(std::move(settings)), random_(settings_.seed), resources_(settings_.contentRoot) {
    setSequenceClock(&clock_);
    // Made before anything else can add a scene, so it takes index 0. `unloadAll`, `scenes`,
    // `activeScene` and `findFirst` rely on that and start at 1.
    newScene("", -1, /*dormant=*/true);
    // Room for a busy frame's destructions, so that the first death of a fight allocates nothing.
    destroyObjects_.reserve(64);
    destroyComponents_.reserve(64);
}

World::~World() {
    shutdown();
    // The sequence clock is shared by the whole program. A world made later may have put its own
    // there, and that one must stay.
    if (&sequenceClock() == &clock_) setSequenceClock(nullptr);
}

// The order matters. `unloadAll` runs `onDisable` and `onDestroy` hooks, which may still ask for
// physics, audio or resources, so `systems_` is emptied last. `tearingDown_` is set first, both to
// make a second call do nothing and to keep the templates released by `releaseAll` from destroying
// their trees.
void World::shutdown() {
    if (tearingDown_) return;
    tearingDown_ = true;
    unloadAll();
    checkedScene_.reset();
    sequences_.clear();
    resources_.releaseAll();
    scenes_.clear();
    systems_ = {};
}

std::shared_ptr<Template> World::readTemplate(const fs::path& file) {
    auto t = std::make_shared<Template>();
    t->world = this;
    // If loading throws, `root` is still null and the half-made template's destructor has nothing
    // to destroy.
    t->root = &content::loadTemplate(*this, file);
    return t;
}

Prefs& World::prefs() const {
    ENGINE_ASSERT(settings_.prefs, "this world was made without a preference store");
    return *settings_.prefs;
}

GameServices& World::services() const {
    ENGINE_ASSERT(settings_.services, "this world was made without a game-services client");
    return *settings_.services;
}

// `shutdown` empties `systems_`, so this accessor and the ones below it fail their assertion from
// then on.
Input& World::input() const {
    ENGINE_ASSERT(systems_.input, "this world has no input: make it through an Engine");
    return *systems_.input;
}

PhysicsWorld& World::physics() const {
    ENGINE_ASSERT(systems_.physics, "this world has no physics: make it through an Engine");
    return *systems_.physics;
}

AnimationSystem& World::animation() const {
    ENGINE_ASSERT(systems_.animation,
                  "this world has no animation system: make it through an Engine");
    return *systems_.animation;
}

RenderSystem& World::render() const {
    ENGINE_ASSERT(systems_.render, "this world has no render system: make it through an Engine");
    return *systems_.render;
}

AudioSystem& World::audio() const {
    ENGINE_ASSERT(systems_.audio, "this world has no audio system: make it through an Engine");
    return *systems_.audio;
}

HttpClient& World::http() const {
    ENGINE_ASSERT(systems_.http, "this world has no HTTP client: make it through an Engine");
    return *systems_.http;
}

// Visits a parent before its children, which `activationChanged` depends on. A visitor that
// returns nothing goes everywhere. The loop iterates `children_` directly, so a visitor must not
// add or remove objects in the tree: callers that run hooks collect `Ref`s here and call the hooks
// afterwards.
template <class F>
bool World::walk(GameObject& root, F&& visit) {
    Visit next = Visit::Children;
    if constexpr (std::is_void_v<decltype(visit(root))>) {
        visit(root);
    } else {
        next = visit(root);
    }
    // False means the whole walk was stopped, and each level passes it up. A skipped subtree
    // returns true, so that its siblings are still visited.
    if (next == Visit::Stop) return false;
    if (next == Visit::SkipChildren) return true;
    for (auto& child : root.children_) {
        if (!walk(*child, visit)) return false;
    }
    return true;
}

// Inlined, so that the frame's walks call each hook straight through the component's vtable.
template <class Hook>
[[gnu::always_inline]] inline void World::call(Component& c, Hook&& hook) {
    // Destroying at once refuses a component whose hook runs, so the depth must come down
    // however the hook ends: a hook that throws (broken content found in onCreate) would
    // otherwise leave its component undestroyable.
    struct Depth {
        // A count rather than a flag, because hooks nest: an `onCreate` during which its own
        // component is disabled takes the depth through 1, 2, 1, 0. It lives in the component and
        // is lowered after the hook returns, so the component has to outlast the hook.
        std::uint32_t& depth;
        explicit Depth(std::uint32_t& d) : depth(d) { ++depth; }
        ~Depth() { --depth; }
        Depth(const Depth&) = delete;
        Depth& operator=(const Depth&) = delete;
    } running(c.hookDepth_);
    // A plain hook is passed as a member pointer. One that takes arguments comes as a callable, as
    // in `sendTriggerEnter`.
    if constexpr (std::is_member_function_pointer_v<std::decay_t<Hook>>) {
        (c.*hook)();
    } else {
        hook(c);
    }
}

// ---- scenes

Scene& World::newScene(std::string path, int number, bool dormant) {
    auto s = std::make_unique<Scene>();
    // Dormant scenes share id 0 and use up no number, so checking content does not shift the ids
    // of running scenes.
    s->id = dormant ? 0 : nextSceneId_++;
    s->number = number;
    s->path = std::move(path);
    s->dormant = dormant;
    // The list owns scenes through pointers, so a `Scene&` stays valid while more scenes are
    // added.
    scenes_.push_back(std::move(s));
    return *scenes_.back();
}

SceneLoad World::loadScene(int number, LoadMode mode) {
    const std::vector<std::string>& scenes = settings_.app.scenes;
    ENGINE_ASSERT(number >= 0 && static_cast<std::size_t>(number) < scenes.size(),
                  "no scene has this number in the application's scene list");
    SceneLoad load = loadSceneFile(scenes[static_cast<std::size_t>(number)], mode);
    // `loadSceneFile` has just queued its request at the back with -1, the mark of a scene not
    // loaded by number.
    pendingLoads_.back().number = number;
    return load;
}

SceneLoad World::loadSceneFile(std::string contentPath, LoadMode mode) {
    SceneLoad load;
    // Only a request: `completeLoads` does the work and reports through the state that the queue
    // entry shares with the returned `SceneLoad`.
    pendingLoads_.push_back({std::move(contentPath), mode, load.state_, -1});
    return load;
}

Scene& World::loadSceneNow(std::string contentPath, LoadMode mode, int number) {
    const fs::path file = resources_.find(contentPath, {".json"});
    if (file.empty()) {
        throw ContentError((settings_.contentRoot / contentPath).string() +
                           ".json: no such scene file");
    }
    // The tree the start-up check read serves the first load of its file, and only that one.
    std::shared_ptr<const content::ParsedScene> parsed = std::move(checkedScene_);
    // The move above empties `checkedScene_` whichever file is asked for, so a tree read from
    // another file is dropped here. Finding and parsing both come before `unloadAll`: an exception
    // from either leaves the running scenes standing.
    if (!parsed || content::parsedFile(*parsed) != file) parsed = content::parseScene(file);
    if (mode == LoadMode::Alone) unloadAll();
    Scene& scene = newScene(std::move(contentPath), number, false);
    try {
        content::loadScene(*this, scene, *parsed);
    } catch (...) {
        // Leave no half-built scene behind.
        dropScene(scene);
        throw;
    }
    std::vector<GameObject*> roots;
    for (auto& root : scene.roots)
        roots.push_back(root.get());
    // All roots go in one call, so that each `onCreate` in the scene comes before the first
    // `onEnable`, across roots and not just within one tree.
    runCreateAndEnable(roots);
    if (onSceneLoaded_) onSceneLoaded_();
    return scene;
}

// Destroys root by root, then frees the scene itself; the reference is dead afterwards. Components
// whose `onCreate` has not run get no `onDisable` or `onDestroy`, so a scene that failed while
// being built goes quietly.
void World::dropScene(Scene& scene) {
    while (!scene.roots.empty())
        destroyTree(*scene.roots.back());
    std::erase_if(scenes_, [&](const auto& s) { return s.get() == &scene; });
}

void World::validateScene(const std::string& contentPath) {
    const fs::path file = resources_.find(contentPath, {".json"});
    if (file.empty()) {
        throw ContentError((settings_.contentRoot / contentPath).string() +
                           ".json: no such scene file");
    }
    std::shared_ptr<const content::ParsedScene> parsed = content::parseScene(file);
    // In a dormant scene objects are inactive and `attach` stops before the frame lists, so the
    // content is built in full without a hook running.
    Scene& scene = newScene(contentPath, -1, /*dormant=*/true);
    try {
        content::loadScene(*this, scene, *parsed);
    } catch (...) {
        dropScene(scene);
        throw;
    }
    dropScene(scene);
    // The program's first scene is loaded next: from this reading.
    if (!settings_.app.scenes.empty() && settings_.app.scenes.front() == contentPath)
        checkedScene_ = std::move(parsed);
}

void World::validateContent() {
    resources_.loadAll<Template>("Prefabs");
    // The program loads its scenes by number, in the middle of a session: one that is missing
    // would only be found then.
    std::vector<std::string> scenePaths = resources_.list("scenes", {".json"});
    for (const std::string& path : settings_.app.scenes) {
        if (std::find(scenePaths.begin(), scenePaths.end(), path) == scenePaths.end())
            scenePaths.push_back(path);
    }
    // An exception from one scene ends the check there; the remaining scenes and the content
    // checks are not reached.
    for (const std::string& path : scenePaths)
        validateScene(path);
    for (void (*check)(World&) : settings_.app.contentChecks)
        check(*this);
}

void World::completeLoads() {
    if (pendingLoads_.empty()) return;
    std::vector<PendingLoad> loads;
    // Taken out first: a hook that asks for another scene while these load puts its request in the
    // emptied queue, where it waits for the next call.
    loads.swap(pendingLoads_);
    // Anything these loads create counts as present before this frame, so it gets its first
    // frame now.
    loadingAtFrameStart_ = true;
    for (PendingLoad& load : loads) {
        // Requests run in the order they were made. With A and then B queued, both
        // `LoadMode::Alone`, A is built and its hooks run before B unloads it.
        Scene& scene = loadSceneNow(load.path, load.mode, load.number);
        load.state->sceneId = scene.id;
        load.state->done = true;
    }
    loadingAtFrameStart_ = false;
}

void World::unloadAll() {
    // Every object of every running scene goes; the dormant templates stay.
    for (std::size_t i = scenes_.size(); i-- > 1;) {
        Scene& scene = *scenes_[i];
        // Checked afresh each time, since hooks run by `destroyTree` may add roots to the scene.
        while (!scene.roots.empty())
            destroyTree(*scene.roots.back());
    }
    // The `min` keeps `resize` from growing an empty list by a null scene.
    scenes_.resize(std::min<std::size_t>(scenes_.size(), 1));
}

std::vector<Scene*> World::scenes() const {
    std::vector<Scene*> out;
    for (std::size_t i = 1; i < scenes_.size(); ++i)
        out.push_back(scenes_[i].get());
    return out;
}

// The oldest scene still running. With {dormant, A, B} it is A, so objects made without a parent
// go to A.
Scene* World::activeScene() const {
    return scenes_.size() > 1 ? scenes_[1].get() : nullptr;
}

// ---- objects

GameObject& World::createObjectIn(Scene& scene, std::string name) {
    scene.roots.push_back(std::make_unique<GameObject>(*this, scene, std::move(name)));
    GameObject& o = *scene.roots.back();
    // A root has no parent to take its state from, so the scene decides. Everything below a
    // template's root inherits false, which is what keeps its hooks from running.
    o.activeInHierarchy_ = !scene.dormant;
    return o;
}

GameObject& World::createObject(std::string name, GameObject* parent) {
    if (!parent) {
        Scene* scene = activeScene();
        // With no scene running, a nameless one is made to hold the object, and it becomes the
        // active scene.
        return createObjectIn(scene ? *scene : newScene("", -1, false), std::move(name));
    }
    parent->children_.push_back(
        std::make_unique<GameObject>(*this, *parent->scene_, std::move(name)));
    GameObject& o = *parent->children_.back();
    o.parent_ = parent;
    o.activeInHierarchy_ = parent->activeInHierarchy_;
    return o;
}

namespace {

using HandleMap = std::vector<std::pair<HandleId, HandleId>>;

}  // namespace

// Copies one object and recurses into its children, adding an old-to-new handle pair for each
// object and component. References inside the copies still point at the originals, since a target
// may be copied later than the field that names it; `copyInto` redirects them. Call it with a
// build scope open, or `attach` would run `onCreate` on components whose references are not yet
// fixed.
void World::cloneTree(const GameObject& from, GameObject& to,
                      std::vector<std::pair<HandleId, HandleId>>& remap,
                      std::vector<Component*>& made) {
    // Room for what is coming, rather than growing a list step by step.
    to.components_.reserve(from.components_.size());
    to.children_.reserve(from.children_.size());
    to.name = from.name;
    to.tag = from.tag;
    to.setLocalPosition(from.localPosition());
    to.setLocalEulerAngles(from.localEulerAngles());
    to.setLocalScale(from.localScale());
    to.setActive(from.activeSelf());
    remap.emplace_back(from.handleId(), to.handleId());
    for (std::size_t i = 0; i < from.componentCount(); ++i) {
        const Component& src = from.component(i);
        const ComponentType* type = src.type();
        ENGINE_ASSERT(type && type->create,
                      "only registered component types can be copied: register the type with "
                      "engine::registerComponent");
        std::unique_ptr<Component> copy = type->create();
        type->forEachField([&](const FieldInfo& f) { f.copy(*copy, src); });
        copy->setEnabled(src.enabled());
        Component& c = to.addComponent(std::move(copy));
        remap.emplace_back(src.handleId(), c.handleId());
        made.push_back(&c);
    }
    for (std::size_t i = 0; i < from.childCount(); ++i) {
        // The empty name is a placeholder: the recursive call copies the real one.
        GameObject& child = createObject("", &to);
        cloneTree(from.child(i), child, remap, made);
    }
}

void World::copyInto(const GameObject& original, GameObject& target) {
    BuildScope building(*this);
    // Kept from copy to copy: an enemy's tree has dozens of objects and components, and a map
    // of their handles would take a node from the heap for each.
    auto remapLease = remapScratch_.take();
    HandleMap& remap = *remapLease;
    auto madeLease = rawScratch_.take();
    std::vector<Component*>& made = *madeLease;
    cloneTree(original, target, remap, made);
    // Sorted by old handle for the binary search below.
    std::sort(remap.begin(), remap.end());
    for (Component* c : made) {
        c->type()->forEachField([&](const FieldInfo& f) {
            if (!f.visitRefs) return;
            f.visitRefs(*c, [&](RefBase& ref) {
                const auto it =
                    std::lower_bound(remap.begin(), remap.end(), ref.id(),
                                     [](const auto& e, HandleId id) { return e.first < id; });
                // A reference into the copied tree moves to the copy and any other keeps its
                // target. With pairs 10→20 and 11→21, a reference to 11 becomes 21, while one to
                // 5, outside the tree, stays 5.
                if (it != remap.end() && it->first == ref.id()) ref.setId(it->second);
            });
        });
    }
}

GameObject& World::instantiate(const GameObject& original, GameObject* parent) {
    GameObject* copy = nullptr;
    {
        BuildScope building(*this);
        copy = &createObject("", parent);
        copyInto(original, *copy);
    }
    // The scope above has to close first, because `runCreateAndEnable` returns at once while
    // anything is being built. Inside an outer build this call therefore does nothing, and whoever
    // opened that build must wake the copy.
    if (copy->activeInHierarchy()) runCreateAndEnable(*copy);
    return *copy;
}

GameObject& World::instantiate(const GameObject& original, Vec3 position, Vec3 eulerDegrees,
                               GameObject* parent) {
    GameObject* copy = nullptr;
    {
        // Placed before its hooks run, so they see it where it was put.
        BuildScope building(*this);
        // Runs no hooks, as `building` is still open; they run once, after the placing, from the
        // call below.
        copy = &instantiate(original, parent);
        copy->setPosition(position);
        copy->setEulerAngles(eulerDegrees);
    }
    if (copy->activeInHierarchy()) runCreateAndEnable(*copy);
    return *copy;
}

// Null when nothing was loaded. The object lives only as long as its `Template`, whose destructor
// destroys it.
GameObject* World::loadTemplate(std::string_view path) {
    auto t = resources_.load<Template>(path);
    return t ? t->root : nullptr;
}

void World::attach(GameObject& object, std::unique_ptr<Component> component,
                   std::optional<std::uint8_t> hooks) {
    Component& c = *component;
    c.object_ = &object;
    c.type_ = ComponentRegistry::instance().byType(std::type_index(typeid(c)));
    // A type nobody registered, added without its static type, might override any hook.
    c.hooks_ = hooks ? *hooks : c.type_ ? c.type_->hooks : hooks::kAll;
    const std::uint64_t frame = clock_.frameCount();
    // `runFirstFrames` starts a component only in a frame later than its birth. Made by a hook in
    // frame 7 it is born in 7 and can start in 8; made by a scene load at the start of frame 7 it
    // is given 6 and can start in 7. The test for 0 keeps the unsigned subtraction from wrapping.
    c.bornFrame_ = (loadingAtFrameStart_ && frame > 0) ? frame - 1 : frame;
    object.components_.push_back(std::move(component));
    // Templates never run: their components stay off the frame's lists.
    if (object.scene_->dormant) return;
    if (c.hooks_ & hooks::kFrame) {
        // Remembering the index lets `unlist` clear the entry without searching.
        c.frameSlot_ = static_cast<std::uint32_t>(frameList_.size());
        frameList_.push_back(&c);
    }
    if (c.hooks_ & hooks::kAfterFrame) {
        c.afterSlot_ = static_cast<std::uint32_t>(afterList_.size());
        afterList_.push_back(&c);
    }
    // Held weakly, because the component may be destroyed before its first frame.
    unstarted_.emplace_back(&c);
    mayStart_ = true;
    // The hooks are only postponed: `runCreateAndEnable` calls them when the build is finished or
    // when the object becomes active.
    if (buildDepth_ > 0 || !object.activeInHierarchy_) return;
    c.created_ = true;
    call(c, &Component::onCreate);
    // Read again, because `onCreate` may have disabled or destroyed the component or deactivated
    // its object.
    if (c.enabled_ && !c.pendingDestroy_ && object.activeInHierarchy_)
        call(c, &Component::onEnable);
}

// Lends the list of the current activation depth, emptied, and gives it back on leaving.
class World::ActivationList {
public:
    explicit ActivationList(World& w) : world_(w) {
        if (w.activationLists_.size() <= w.activationDepth_) w.activationLists_.emplace_back();
        // Each nesting level has its own list. A hook called from `runCreateAndEnable` at depth 0
        // may activate another tree, which then fills list 1 while the outer loop is still reading
        // list 0. Cleared lists keep their capacity for the next use at that depth.
        list_ = &w.activationLists_[w.activationDepth_++];
        list_->clear();
    }
    ~ActivationList() {
        list_->clear();
        --world_.activationDepth_;
    }
    ActivationList(const ActivationList&) = delete;
    ActivationList& operator=(const ActivationList&) = delete;
    std::vector<Ref<Component>>& operator*() { return *list_; }

private:
    World& world_;
    std::vector<Ref<Component>>* list_;
};

// Grows the list of the current depth to fit this tree, then hands it back empty. A later
// activation of the tree at the same depth finds the room already there.
void World::reserveActivation(GameObject& object) {
    std::size_t count = 0;
    walk(object, [&](GameObject& o) { count += o.components_.size(); });
    ActivationList lease(*this);
    (*lease).reserve(count);
}

// Expects trees just built or just made active: `onCreate` runs once in a component's life, but
// `onEnable` runs here for every component that is created, enabled and active, whether or not it
// ran before. Components that hooks add meanwhile are not in `refs`; `attach` calls their hooks
// itself.
void World::runCreateAndEnable(std::span<GameObject* const> roots) {
    if (buildDepth_ > 0) return;
    ActivationList lease(*this);
    std::vector<Ref<Component>>& refs = *lease;
    for (GameObject* root : roots) {
        walk(*root, [&](GameObject& o) {
            for (auto& c : o.components_)
                refs.emplace_back(c.get());
        });
    }
    // Every created hook of the tree before any enabled hook: managers register before anyone
    // asks for them.
    for (const Ref<Component>& r : refs) {
        Component* c = r.get();
        if (!c || c->created_ || !c->object_->activeInHierarchy_) continue;
        // Set before the call, so that an activation from inside `onCreate` does not create the
        // component again.
        c->created_ = true;
        call(*c, &Component::onCreate);
    }
    for (const Ref<Component>& r : refs) {
        Component* c = r.get();
        if (!c || !c->created_ || !c->enabled_ || !c->object_->activeInHierarchy_) continue;
        call(*c, &Component::onEnable);
    }
}

void World::activationChanged(GameObject& root) {
    const bool parentActive =
        root.parent_ ? root.parent_->activeInHierarchy_ : !root.scene_->dormant;
    const bool now = root.activeSelf_ && parentActive;
    // The object's own flag may have changed without effect, for instance under an inactive
    // parent.
    if (now == root.activeInHierarchy_) return;
    const auto update = [&] {
        walk(root, [&](GameObject& o) {
            // The walk reaches a parent first, so its value is already the new one. A child whose
            // own flag is off stays inactive under an active root.
            const bool above = &o == &root ? parentActive : o.parent_->activeInHierarchy_;
            o.activeInHierarchy_ = o.activeSelf_ && above;
        });
    };
    if (now) {
        update();
        mayStart_ = true;
        runCreateAndEnable(root);
        return;
    }
    ActivationList lease(*this);
    std::vector<Ref<Component>>& wasRunning = *lease;
    // Collected before `update`, which overwrites the only record of what was active. Inactive
    // branches are skipped and so get no second `onDisable`.
    walk(root, [&](GameObject& o) {
        if (!o.activeInHierarchy_) return Visit::SkipChildren;
        for (auto& c : o.components_)
            wasRunning.emplace_back(c.get());
        return Visit::Children;
    });
    update();
    if (buildDepth_ > 0) return;
    for (const Ref<Component>& r : wasRunning) {
        Component* c = r.get();
        if (!c) continue;
        // Deactivation ends the object's sequences, not its delayed calls.
        sequences_.stopAll(*c);
        if (c->created_ && c->enabled_) call(*c, &Component::onDisable);
    }
}

void World::enabledChanged(Component& c) {
    // Set even if the object is inactive; at worst that costs one scan in `runFirstFrames`.
    if (c.enabled_) mayStart_ = true;
    // Before `onCreate` the new value is just kept, and is read when the component is created.
    if (!c.object_ || !c.object_->activeInHierarchy_ || !c.created_ || c.pendingDestroy_) return;
    call(c, c.enabled_ ? &Component::onEnable : &Component::onDisable);
}

void World::reparent(GameObject& object, GameObject* parent) {
    auto& from = object.parent_ ? object.parent_->children_ : object.scene_->roots;
    auto it =
        std::find_if(from.begin(), from.end(), [&](const auto& p) { return p.get() == &object; });
    ENGINE_ASSERT(it != from.end(), "object missing from its parent's children");
    // Only the owning pointer moves, so `object` and references to it stay valid.
    std::unique_ptr<GameObject> owned = std::move(*it);
    from.erase(it);
    Scene& scene = parent ? *parent->scene_ : *object.scene_;
    // Components attached in a dormant scene were left off the frame lists, so a template moved
    // into a running scene would get no frame hooks.
    ENGINE_ASSERT(!object.scene_->dormant || scene.dormant,
                  "a template's objects are copied, never moved out: use World::instantiate");
    (parent ? parent->children_ : scene.roots).push_back(std::move(owned));
    object.parent_ = parent;
    if (&scene != object.scene_) walk(object, [&](GameObject& o) { o.scene_ = &scene; });
    // The new parent may be active where the old one was not, or the reverse, so hooks can run
    // here.
    activationChanged(object);
}

// Only marks and queues. Until `endFrame` the components keep receiving their hooks, while
// `findFirst` already passes over the tree. The marks also keep a child from being queued again
// after its parent.
void World::destroy(GameObject& object) {
    if (object.pendingDestroy_) return;
    walk(object, [](GameObject& o) { o.pendingDestroy_ = true; });
    destroyObjects_.emplace_back(&object);
}

void World::destroy(Component& component) {
    if (component.pendingDestroy_) return;
    component.pendingDestroy_ = true;
    destroyComponents_.emplace_back(&component);
}

void World::destroyImmediate(GameObject& object) {
    destroyTree(object);
}

// Tells the whole tree first, all `onDisable` and then all `onDestroy`, and only then frees it, so
// that hooks can still reach their neighbours. Hooks may destroy parts of the tree, or all of it,
// which is why components are reached through `Ref`s.
void World::destroyTree(GameObject& object) {
    Ref<GameObject> self(&object);
    auto lease = componentScratch_.take();
    std::vector<Ref<Component>>& refs = *lease;
    walk(object, [&](GameObject& o) {
        o.pendingDestroy_ = true;
        for (auto& c : o.components_) {
            // The hook would return into a component that is gone.
            ENGINE_ASSERT(c->hookDepth_ == 0,
                          "an object cannot destroy itself at once from its own hooks: use "
                          "World::destroy, which takes effect at the end of the frame");
            refs.emplace_back(c.get());
        }
    });
    for (const Ref<Component>& r : refs) {
        Component* c = r.get();
        if (c && c->created_ && c->enabled_ && c->object_->activeInHierarchy_) {
            call(*c, &Component::onDisable);
        }
    }
    for (const Ref<Component>& r : refs) {
        Component* c = r.get();
        if (c && c->created_) call(*c, &Component::onDestroy);
    }
    auto dyingLease = idScratch_.take();
    std::vector<HandleId>& dying = *dyingLease;
    for (const Ref<Component>& r : refs) {
        Component* c = r.get();
        if (!c) continue;
        dying.push_back(c->handleId());
        // The frame lists hold raw pointers, so each component has to leave them before it is
        // freed.
        unlist(*c);
    }
    std::sort(dying.begin(), dying.end());
    sequences_.forget(dying);
    if (!self) return;  // a hook destroyed it already
    // Looked up after the hooks, one of which may have given the object another parent. Erasing it
    // from its owner frees the whole subtree.
    auto& owner = object.parent_ ? object.parent_->children_ : object.scene_->roots;
    auto it =
        std::find_if(owner.begin(), owner.end(), [&](const auto& p) { return p.get() == &object; });
    if (it != owner.end()) owner.erase(it);
}

void World::destroyImmediate(Component& component) {
    ENGINE_ASSERT(component.hookDepth_ == 0,
                  "a component cannot destroy itself at once from its own hooks: use "
                  "World::destroy, which takes effect at the end of the frame");
    Ref<Component> self(&component);
    // From here on `enabledChanged` runs no hooks for this component, so a change to its enabled
    // flag inside `onDisable` cannot call it back.
    component.pendingDestroy_ = true;
    if (component.created_ && component.enabled_ && component.object_->activeInHierarchy_) {
        call(component, &Component::onDisable);
    }
    if (self && component.created_) call(component, &Component::onDestroy);
    // Either hook may have led to the component being destroyed already; nothing may touch it
    // then.
    if (!self) return;
    sequences_.stopAll(component);
    sequences_.cancelInvoke(component, {});
    unlist(component);
    auto& owned = component.object_->components_;
    std::erase_if(owned, [&](const auto& p) { return p.get() == &component; });
}

// Searches running scenes from the oldest, parents before children. An inactive or dying object
// hides everything below it.
template <class Pred>
GameObject* World::findFirst(Pred pred) const {
    GameObject* found = nullptr;
    for (std::size_t s = 1; s < scenes_.size() && !found; ++s) {
        for (const auto& root : scenes_[s]->roots) {
            const bool goOn = walk(*root, [&](GameObject& o) {
                if (!o.activeInHierarchy_ || o.pendingDestroy_) return Visit::SkipChildren;
                if (!pred(o)) return Visit::Children;
                found = &o;
                return Visit::Stop;
            });
            if (!goOn) break;
        }
    }
    return found;
}

GameObject* World::find(std::string_view name) const {
    return findFirst([&](const GameObject& o) { return o.name == name; });
}

GameObject* World::findWithTag(std::string_view tag) const {
    return findFirst([&](const GameObject& o) { return o.tag == tag; });
}

std::vector<GameObject*> World::findAllWithTag(std::string_view tag) const {
    std::vector<GameObject*> out;
    // The predicate refuses every object, so the search never stops early and serves as a plain
    // visit.
    findFirst([&](GameObject& o) {
        if (o.tag == tag) out.push_back(&o);
        return false;
    });
    return out;
}

void World::sendTriggerEnter(GameObject& receiver, Component& otherCollider) {
    if (!receiver.activeInHierarchy_) return;
    auto lease = componentScratch_.take();
    std::vector<Ref<Component>>& refs = *lease;
    for (auto& c : receiver.components_)
        refs.emplace_back(c.get());
    Ref<Component> other(&otherCollider);
    for (const Ref<Component>& r : refs) {
        Component* c = r.get();
        // Checked for each receiver, since an earlier handler may have destroyed either side or
        // switched the receiver off.
        if (!c || !other || !c->created_ || !c->enabled_ || !receiver.activeInHierarchy_) continue;
        call(*c, [&](Component& target) { target.onTriggerEnter(*other); });
    }
}

// ---- the frame

void World::beginFrame(double realSeconds) {
    // The clock goes first because `attach` takes birth frames from it: objects loaded by the next
    // line must count against the new frame.
    clock_.advance(realSeconds);
    completeLoads();
}

void World::runFirstFrames() {
    if (!mayStart_) return;
    mayStart_ = false;  // hooks of this walk that make or wake components set it again
    const std::uint64_t frame = clock_.frameCount();
    bool born = false;  // one was born too late for this frame: it starts in a later one
    // Indexes, not iterators: hooks may add components, which wait for the next frame.
    for (std::size_t i = 0; i < unstarted_.size(); ++i) {
        Component* c = unstarted_[i].get();
        if (!c || c->started_) continue;
        if (c->bornFrame_ >= frame) {
            born = true;
            continue;
        }
        // Stays in `unstarted_` without setting `mayStart_`. `enabledChanged` or
        // `activationChanged` sets the flag again when the component wakes, so sleeping ones do
        // not cause a scan each frame.
        if (!c->enabled_ || !c->object_->activeInHierarchy_) continue;
        // Set even for a type without `onFirstFrame`, because `runFrame` and `runAfterFrame` skip
        // components that have not started.
        c->started_ = true;
        if (c->hooks_ & hooks::kFirstFrame) call(*c, &Component::onFirstFrame);
    }
    if (born) mayStart_ = true;
    // Erased only after the loop, so that its index stays right while hooks run.
    std::erase_if(unstarted_, [](const Ref<Component>& r) {
        const Component* c = r.get();
        return !c || c->started_;
    });
}

void World::runFrame() {
    // Indexes, not iterators: hooks may add components (appended, not started, so they wait
    // for the next frame) and destroy them (left as holes until the end of the frame). A started
    // component was born before this frame: its first frame came in an earlier one or just now.
    for (std::size_t i = 0; i < frameList_.size(); ++i) {
        Component* c = frameList_[i];
        if (!c || !c->started_ || !c->enabled_ || !c->object_->activeInHierarchy_) continue;
        call(*c, &Component::onFrame);
    }
}

void World::advanceSequences() {
    sequences_.advance(clock_);
}

void World::runAfterFrame() {
    for (std::size_t i = 0; i < afterList_.size(); ++i) {
        // Null where `unlist` has left a hole, as in `runFrame`.
        Component* c = afterList_[i];
        if (!c || !c->started_ || !c->enabled_ || !c->object_->activeInHierarchy_) continue;
        call(*c, &Component::onAfterFrame);
    }
}

void World::endFrame() {
    // Destruction may destroy more (hooks), so the queues are drained until empty.
    while (!destroyComponents_.empty() || !destroyObjects_.empty()) {
        auto componentLease = componentScratch_.take();
        std::vector<Ref<Component>>& components = *componentLease;
        // Copied, not swapped: each queue keeps its own room, so a later death allocates nothing.
        components.assign(destroyComponents_.begin(), destroyComponents_.end());
        destroyComponents_.clear();
        for (const Ref<Component>& r : components) {
            // The `Ref` is null if an earlier destruction took this component along. The same
            // holds below for a child queued before its parent was destroyed.
            if (Component* c = r.get()) destroyImmediate(*c);
        }
        auto objectLease = objectScratch_.take();
        std::vector<Ref<GameObject>>& objects = *objectLease;
        objects.assign(destroyObjects_.begin(), destroyObjects_.end());
        destroyObjects_.clear();
        for (const Ref<GameObject>& r : objects) {
            if (GameObject* o = r.get()) destroyTree(*o);
        }
    }
    // Packing moves entries, which would make a running walk skip some, so it waits until the
    // frame's walks are over.
    compactLists();
}

void World::unlist(Component& c) {
    if (c.frameSlot_ != Component::kUnlisted) {
        // Left as a hole, not erased: a hook may be running inside a walk of this list, and the
        // other components' slots must stay right.
        frameList_[c.frameSlot_] = nullptr;
        c.frameSlot_ = Component::kUnlisted;
        ++holes_;
    }
    if (c.afterSlot_ != Component::kUnlisted) {
        afterList_[c.afterSlot_] = nullptr;
        c.afterSlot_ = Component::kUnlisted;
        ++holes_;
    }
}

void World::compactLists() {
    if (holes_ == 0) return;
    const auto compact = [](std::vector<Component*>& list, std::uint32_t Component::*slot) {
        // Keeps the remaining order, so hooks go on running in the order components were added.
        // {A, null, C} becomes {A, C}, and the loop below changes C's slot from 2 to 1.
        std::erase(list, nullptr);
        for (std::size_t i = 0; i < list.size(); ++i)
            list[i]->*slot = static_cast<std::uint32_t>(i);
    };
    compact(frameList_, &Component::frameSlot_);
    compact(afterList_, &Component::afterSlot_);
    holes_ = 0;
}

}  // namespace engine
