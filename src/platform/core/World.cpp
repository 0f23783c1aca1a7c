#include "platform/core/World.h"

#include <algorithm>
#include <map>

#include "platform/core/Assert.h"
#include "platform/core/Component.h"
#include "platform/core/ContentLoader.h"
#include "platform/core/Reflection.h"
#include "platform/resources/ContentError.h"

namespace engine {

namespace fs = std::filesystem;

Template::~Template() {
    if (world && !world->tearingDown_ && root) world->destroyImmediate(*root);
}

World::World(WorldSettings settings)
    : settings_(std::move(settings)), random_(settings_.seed), resources_(settings_.contentRoot) {
    setSequenceClock(&clock_);
    newScene("", -1, /*dormant=*/true);
    resources_.registerKind<Template>({".json"}, [this](const fs::path& file) {
        auto t = std::make_shared<Template>();
        t->world = this;
        t->root = &content::loadTemplate(*this, file);
        return t;
    });
}

World::~World() {
    tearingDown_ = true;
    unloadAll();
    sequences_.clear();
    resources_.releaseAll();
    scenes_.clear();
    systems_.clear();
    if (&sequenceClock() == &clock_) setSequenceClock(nullptr);
}

Prefs& World::prefs() const {
    ENGINE_ASSERT(settings_.prefs, "this world was made without a preference store");
    return *settings_.prefs;
}

Input& World::input() const {
    ENGINE_ASSERT(settings_.input, "this world was made without input");
    return *settings_.input;
}

// ---- scenes

Scene& World::newScene(std::string path, int number, bool dormant) {
    auto s = std::make_unique<Scene>();
    s->id = dormant ? 0 : nextSceneId_++;
    s->number = number;
    s->path = std::move(path);
    s->dormant = dormant;
    scenes_.push_back(std::move(s));
    return *scenes_.back();
}

SceneLoad World::loadScene(int number, LoadMode mode) {
    const std::vector<std::string>& scenes = settings_.app.scenes;
    ENGINE_ASSERT(number >= 0 && static_cast<std::size_t>(number) < scenes.size(),
                  "no scene has this number in the application's scene list");
    SceneLoad load = loadSceneFile(scenes[static_cast<std::size_t>(number)], mode);
    pendingLoads_.back().number = number;
    return load;
}

SceneLoad World::loadSceneFile(std::string contentPath, LoadMode mode) {
    SceneLoad load;
    pendingLoads_.push_back({std::move(contentPath), mode, load.state_, -1});
    return load;
}

Scene& World::loadSceneNow(std::string contentPath, LoadMode mode, int number) {
    const fs::path file = resources_.find(contentPath, {".json"});
    if (file.empty()) {
        throw ContentError((settings_.contentRoot / contentPath).string() +
                           ".json: no such scene file");
    }
    if (mode == LoadMode::Alone) unloadAll();
    Scene& scene = newScene(std::move(contentPath), number, false);
    try {
        content::loadScene(*this, scene, file);
    } catch (...) {
        // Leave no half-built scene behind.
        while (!scene.roots.empty())
            destroyTree(*scene.roots.back());
        std::erase_if(scenes_, [&](const auto& s) { return s.get() == &scene; });
        throw;
    }
    std::vector<GameObject*> roots;
    for (auto& root : scene.roots)
        roots.push_back(root.get());
    runCreateAndEnable(roots);
    if (onSceneLoaded) onSceneLoaded();
    return scene;
}

void World::validateContent() {
    resources_.loadAll<Template>("Prefabs");
    for (const std::string& path : resources_.list("scenes", {".json"})) {
        Scene& scene = newScene(path, -1, /*dormant=*/true);
        try {
            content::loadScene(*this, scene, resources_.find(path, {".json"}));
        } catch (...) {
            while (!scene.roots.empty())
                destroyTree(*scene.roots.back());
            std::erase_if(scenes_, [&](const auto& s) { return s.get() == &scene; });
            throw;
        }
        while (!scene.roots.empty())
            destroyTree(*scene.roots.back());
        std::erase_if(scenes_, [&](const auto& s) { return s.get() == &scene; });
    }
}

void World::completeLoads() {
    if (pendingLoads_.empty()) return;
    std::vector<PendingLoad> loads;
    loads.swap(pendingLoads_);
    // Anything these loads create counts as present before this frame, so it gets its first
    // frame now.
    loadingAtFrameStart_ = true;
    for (PendingLoad& load : loads) {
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
        while (!scene.roots.empty())
            destroyTree(*scene.roots.back());
    }
    scenes_.resize(std::min<std::size_t>(scenes_.size(), 1));
}

std::vector<Scene*> World::scenes() const {
    std::vector<Scene*> out;
    for (std::size_t i = 1; i < scenes_.size(); ++i)
        out.push_back(scenes_[i].get());
    return out;
}

Scene* World::activeScene() const {
    return scenes_.size() > 1 ? scenes_[1].get() : nullptr;
}

// ---- objects

GameObject& World::createObjectIn(Scene& scene, std::string name) {
    scene.roots.push_back(std::make_unique<GameObject>(*this, scene, std::move(name)));
    GameObject& o = *scene.roots.back();
    o.activeInHierarchy_ = !scene.dormant;
    return o;
}

GameObject& World::createObject(std::string name, GameObject* parent) {
    if (!parent) {
        Scene* scene = activeScene();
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

void cloneTree(World& world, const GameObject& from, GameObject& to,
               std::map<HandleId, HandleId>& remap, std::vector<Component*>& made) {
    to.name = from.name;
    to.tag = from.tag;
    to.setLocalPosition(from.localPosition());
    to.setLocalEulerAngles(from.localEulerAngles());
    to.setLocalScale(from.localScale());
    to.setActive(from.activeSelf());
    remap[from.handleId()] = to.handleId();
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
        remap[src.handleId()] = c.handleId();
        made.push_back(&c);
    }
    for (std::size_t i = 0; i < from.childCount(); ++i) {
        GameObject& child = world.createObject("", &to);
        cloneTree(world, from.child(i), child, remap, made);
    }
}

}  // namespace

void World::copyInto(const GameObject& original, GameObject& target) {
    BuildScope building(*this);
    std::map<HandleId, HandleId> remap;
    std::vector<Component*> made;
    cloneTree(*this, original, target, remap, made);
    for (Component* c : made) {
        c->type()->forEachField([&](const FieldInfo& f) {
            if (!f.visitRefs) return;
            f.visitRefs(*c, [&](RefBase& ref) {
                if (auto it = remap.find(ref.id()); it != remap.end()) ref.setId(it->second);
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
    if (copy->activeInHierarchy()) runCreateAndEnable(*copy);
    return *copy;
}

GameObject& World::instantiate(const GameObject& original, Vec3 position, Vec3 eulerDegrees,
                               GameObject* parent) {
    GameObject* copy = nullptr;
    {
        // Placed before its hooks run, so they see it where it was put.
        BuildScope building(*this);
        copy = &instantiate(original, parent);
        copy->setPosition(position);
        copy->setEulerAngles(eulerDegrees);
    }
    if (copy->activeInHierarchy()) runCreateAndEnable(*copy);
    return *copy;
}

GameObject* World::loadTemplate(std::string_view path) {
    auto t = resources_.load<Template>(path);
    return t ? t->root : nullptr;
}

void World::attach(GameObject& object, std::unique_ptr<Component> component) {
    Component& c = *component;
    c.object_ = &object;
    c.type_ = ComponentRegistry::instance().byType(std::type_index(typeid(c)));
    c.hooks_ = c.type_ ? c.type_->hooks : hooks::kAll;
    const std::uint64_t frame = clock_.frameCount();
    c.bornFrame_ = (loadingAtFrameStart_ && frame > 0) ? frame - 1 : frame;
    object.components_.push_back(std::move(component));
    // Templates never run: their components stay off the frame's lists.
    if (object.scene_->dormant) return;
    c.listIndex_ = components_.size();
    components_.push_back({&c, c.hooks_});
    unstarted_.emplace_back(&c);
    if (buildDepth_ > 0 || !object.activeInHierarchy_) return;
    c.created_ = true;
    call(c, &Component::onCreate);
    if (c.enabled_ && !c.pendingDestroy_ && object.activeInHierarchy_)
        call(c, &Component::onEnable);
}

void World::collectComponents(GameObject& root, std::vector<Component*>& out) const {
    for (auto& c : root.components_)
        out.push_back(c.get());
    for (auto& child : root.children_)
        collectComponents(*child, out);
}

void World::runCreateAndEnable(const std::vector<GameObject*>& roots) {
    if (buildDepth_ > 0) return;
    std::vector<Component*> list;
    for (GameObject* root : roots)
        collectComponents(*root, list);
    std::vector<Ref<Component>> refs(list.begin(), list.end());
    // Every created hook of the tree before any enabled hook: managers register before anyone
    // asks for them.
    for (const Ref<Component>& r : refs) {
        Component* c = r.get();
        if (!c || c->created_ || !c->object_->activeInHierarchy_) continue;
        c->created_ = true;
        call(*c, &Component::onCreate);
    }
    for (const Ref<Component>& r : refs) {
        Component* c = r.get();
        if (!c || !c->created_ || !c->enabled_ || !c->object_->activeInHierarchy_) continue;
        call(*c, &Component::onEnable);
    }
}

void World::updateActive(GameObject& object, bool parentActive) {
    object.activeInHierarchy_ = object.activeSelf_ && parentActive;
    for (auto& child : object.children_)
        updateActive(*child, object.activeInHierarchy_);
}

void World::activationChanged(GameObject& root) {
    const bool parentActive =
        root.parent_ ? root.parent_->activeInHierarchy_ : !root.scene_->dormant;
    const bool now = root.activeSelf_ && parentActive;
    if (now == root.activeInHierarchy_) return;
    if (now) {
        updateActive(root, parentActive);
        runCreateAndEnable(root);
        return;
    }
    std::vector<Component*> list;
    collectComponents(root, list);
    std::vector<Ref<Component>> wasRunning;
    for (Component* c : list) {
        if (c->object_->activeInHierarchy_) wasRunning.emplace_back(c);
    }
    updateActive(root, parentActive);
    if (buildDepth_ > 0) return;
    for (const Ref<Component>& r : wasRunning) {
        Component* c = r.get();
        if (!c) continue;
        // Deactivation ends the object's sequences, not its delayed calls.
        sequences_.stopAll(*c);
        if (c->created_ && c->enabled_) call(*c, &Component::onDisable);
    }
}

void World::reparent(GameObject& object, GameObject* parent) {
    auto& from = object.parent_ ? object.parent_->children_ : object.scene_->roots;
    auto it =
        std::find_if(from.begin(), from.end(), [&](const auto& p) { return p.get() == &object; });
    ENGINE_ASSERT(it != from.end(), "object missing from its parent's children");
    std::unique_ptr<GameObject> owned = std::move(*it);
    from.erase(it);
    Scene& scene = parent ? *parent->scene_ : *object.scene_;
    ENGINE_ASSERT(!object.scene_->dormant || scene.dormant,
                  "a template's objects are copied, never moved out: use World::instantiate");
    (parent ? parent->children_ : scene.roots).push_back(std::move(owned));
    object.parent_ = parent;
    if (&scene != object.scene_) {
        std::vector<GameObject*> stack{&object};
        while (!stack.empty()) {
            GameObject* o = stack.back();
            stack.pop_back();
            o->scene_ = &scene;
            for (auto& c : o->children_)
                stack.push_back(c.get());
        }
    }
    activationChanged(object);
}

void World::destroy(GameObject& object) {
    if (object.pendingDestroy_) return;
    std::vector<GameObject*> stack{&object};
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        o->pendingDestroy_ = true;
        for (auto& c : o->children_)
            stack.push_back(c.get());
    }
    destroyObjects_.emplace_back(&object);
}

void World::destroy(Component& component) {
    if (component.pendingDestroy_) return;
    component.pendingDestroy_ = true;
    destroyComponents_.emplace_back(&component);
}

void World::destroyImmediate(GameObject& object) {
    if (running_) {
        ENGINE_ASSERT(
            &running_->gameObject() != &object && !running_->gameObject().isDescendantOf(object),
            "an object cannot destroy itself at once from its own hooks: use "
            "World::destroy, which takes effect at the end of the frame");
    }
    destroyTree(object);
}

void World::destroyTree(GameObject& object) {
    Ref<GameObject> self(&object);
    std::vector<Component*> list;
    collectComponents(object, list);
    std::vector<GameObject*> stack{&object};
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        o->pendingDestroy_ = true;
        for (auto& c : o->children_)
            stack.push_back(c.get());
    }
    std::vector<Ref<Component>> refs(list.begin(), list.end());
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
    std::vector<HandleId> dying;
    for (const Ref<Component>& r : refs) {
        Component* c = r.get();
        if (!c) continue;
        dying.push_back(c->handleId());
        unlist(*c);
    }
    std::sort(dying.begin(), dying.end());
    sequences_.forget(dying);
    if (!self) return;  // a hook destroyed it already
    auto& owner = object.parent_ ? object.parent_->children_ : object.scene_->roots;
    auto it =
        std::find_if(owner.begin(), owner.end(), [&](const auto& p) { return p.get() == &object; });
    if (it != owner.end()) owner.erase(it);
}

void World::destroyImmediate(Component& component) {
    Ref<Component> self(&component);
    component.pendingDestroy_ = true;
    if (component.created_ && component.enabled_ && component.object_->activeInHierarchy_) {
        call(component, &Component::onDisable);
    }
    if (self && component.created_) call(component, &Component::onDestroy);
    if (!self) return;
    sequences_.stopAll(component);
    sequences_.cancelInvoke(component, {});
    unlist(component);
    auto& owned = component.object_->components_;
    std::erase_if(owned, [&](const auto& p) { return p.get() == &component; });
}

template <class Pred>
GameObject* World::findFirst(Pred pred) const {
    std::vector<GameObject*> stack;
    for (std::size_t s = 1; s < scenes_.size(); ++s) {
        const auto& roots = scenes_[s]->roots;
        for (auto it = roots.rbegin(); it != roots.rend(); ++it)
            stack.push_back(it->get());
        while (!stack.empty()) {
            GameObject* o = stack.back();
            stack.pop_back();
            if (!o->activeInHierarchy_ || o->pendingDestroy_) continue;
            if (pred(*o)) return o;
            for (auto it = o->children_.rbegin(); it != o->children_.rend(); ++it) {
                stack.push_back(it->get());
            }
        }
    }
    return nullptr;
}

GameObject* World::find(std::string_view name) const {
    return findFirst([&](const GameObject& o) { return o.name == name; });
}

GameObject* World::findWithTag(std::string_view tag) const {
    return findFirst([&](const GameObject& o) { return o.tag == tag; });
}

std::vector<GameObject*> World::findAllWithTag(std::string_view tag) const {
    std::vector<GameObject*> out;
    findFirst([&](GameObject& o) {
        if (o.tag == tag) out.push_back(&o);
        return false;
    });
    return out;
}

void World::sendTriggerEnter(GameObject& receiver, Component& otherCollider) {
    if (!receiver.activeInHierarchy_) return;
    std::vector<Ref<Component>> refs;
    for (auto& c : receiver.components_)
        refs.emplace_back(c.get());
    Ref<Component> other(&otherCollider);
    for (const Ref<Component>& r : refs) {
        Component* c = r.get();
        if (!c || !other || !c->created_ || !c->enabled_ || !receiver.activeInHierarchy_) continue;
        Component* prev = running_;
        running_ = c;
        c->onTriggerEnter(*other);
        running_ = prev;
    }
}

// ---- the frame

void World::call(Component& c, void (Component::*hook)()) {
    Component* prev = running_;
    running_ = &c;
    (c.*hook)();
    running_ = prev;
}

void World::beginFrame(double realSeconds) {
    clock_.advance(realSeconds);
    completeLoads();
}

void World::runFirstFrames() {
    const std::uint64_t frame = clock_.frameCount();
    // Indexes, not iterators: hooks may add components, which wait for the next frame.
    for (std::size_t i = 0; i < unstarted_.size(); ++i) {
        Component* c = unstarted_[i].get();
        if (!c || c->started_ || c->bornFrame_ >= frame || !c->enabled_ ||
            !c->object_->activeInHierarchy_) {
            continue;
        }
        c->started_ = true;
        if (c->hooks_ & hooks::kFirstFrame) call(*c, &Component::onFirstFrame);
    }
    std::erase_if(unstarted_, [](const Ref<Component>& r) {
        const Component* c = r.get();
        return !c || c->started_;
    });
}

void World::runFrame() {
    const std::uint64_t frame = clock_.frameCount();
    for (std::size_t i = 0; i < components_.size(); ++i) {
        if (!(components_[i].hooks & hooks::kFrame)) continue;
        Component* c = components_[i].component;
        if (!c || !c->started_ || c->bornFrame_ >= frame || !c->enabled_ ||
            !c->object_->activeInHierarchy_) {
            continue;
        }
        call(*c, &Component::onFrame);
    }
}

void World::advanceSequences() {
    sequences_.advance(clock_);
}

void World::runAfterFrame() {
    for (std::size_t i = 0; i < components_.size(); ++i) {
        if (!(components_[i].hooks & hooks::kAfterFrame)) continue;
        Component* c = components_[i].component;
        if (!c || !c->started_ || !c->enabled_ || !c->object_->activeInHierarchy_) continue;
        call(*c, &Component::onAfterFrame);
    }
}

void World::endFrame() {
    // Destruction may destroy more (hooks), so the queues are drained until empty.
    while (!destroyComponents_.empty() || !destroyObjects_.empty()) {
        std::vector<Ref<Component>> components;
        components.swap(destroyComponents_);
        for (const Ref<Component>& r : components) {
            if (Component* c = r.get()) destroyImmediate(*c);
        }
        std::vector<Ref<GameObject>> objects;
        objects.swap(destroyObjects_);
        for (const Ref<GameObject>& r : objects) {
            if (GameObject* o = r.get()) destroyTree(*o);
        }
    }
    compactLists();
}

void World::unlist(Component& c) {
    if (c.listIndex_ == Component::kUnlisted) return;
    components_[c.listIndex_].component = nullptr;
    c.listIndex_ = Component::kUnlisted;
    ++nullCount_;
}

void World::compactLists() {
    if (nullCount_ == 0) return;
    std::erase_if(components_, [](const Listed& l) { return l.component == nullptr; });
    for (std::size_t i = 0; i < components_.size(); ++i)
        components_[i].component->listIndex_ = i;
    nullCount_ = 0;
}

}  // namespace engine
