/*
 * Turns scene and template JSON into object trees in two passes. The first pass, Builder::build,
 * creates objects and components and queues one PendingFields for each component or override
 * entry. The second, applyFields, reads the queued fields once all roots of the file exist, so a
 * field may name an object that appears later in the file. FileContext resolves those names from
 * the roots that loadScene and loadTemplate collect between the passes. Loading a template may
 * load others inside it, and the shared templatesBeingBuilt stack is what stops such a chain from
 * closing on itself.
 */
#include "platform/core/ContentLoader.h"

#include <algorithm>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/Component.h"
#include "platform/core/Reflection.h"
#include "platform/core/World.h"
#include "platform/core/WorldAccess.h"
#include "platform/resources/ContentError.h"

namespace engine::content {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// Resolves object paths within a single file, while templates and resources come from the world.
class FileContext final : public LoadContext {
public:
    FileContext(World& world, const fs::path& file) : LoadContext(file.string()), world_(world) {}

    // Not owned. A root is added once its build returns, and the list must be complete before
    // applyFields runs, because object() searches nothing else.
    std::vector<GameObject*> roots;

    GameObject* object(std::string_view path) override {
        // With no slash, the whole path is the root's name. "Spawner/arm" splits into the root
        // "Spawner" and the remainder "arm", which findChild resolves.
        const std::size_t slash = path.find('/');
        const std::string_view first = path.substr(0, slash);
        for (GameObject* root : roots) {
            // The first root with a matching name decides the result: if the rest of the path is
            // not found below it, a later root of the same name is not tried.
            if (root->name != first) continue;
            if (slash == std::string_view::npos) return root;
            return root->findChild(path.substr(slash + 1));
        }
        return nullptr;
    }

    GameObject* templateRoot(std::string_view path) override { return world_.loadTemplate(path); }
    Resources& resources() override { return world_.resources(); }

private:
    World& world_;
};

// The template files being built, innermost last: a template that copies one of them would copy
// itself without end. The engine loads content on one thread.
std::vector<fs::path>& templatesBeingBuilt() {
    static std::vector<fs::path> files;
    return files;
}

// A component whose fields wait for the second pass. `data` points into the parsed JSON, so that
// document must outlive the Builder; `where` is a copy of the entry's position, restored later so
// that errors name the right place.
struct PendingFields {
    Ref<Component> component;
    const json* data;
    json::json_pointer where;
    bool isOverride = false;  // its "path" names the object, not a field
};

// One Builder serves one file: call build for each root, then applyFields once. The code relies on
// ctx_.fail not returning, as values are used unchecked right after it.
class Builder {
public:
    Builder(World& world, Scene& scene, FileContext& context)
        : world_(world), scene_(scene), ctx_(context) {}

    // `depth` counts the object itself: a root is at depth 1.
    GameObject& build(const json& data, GameObject* parent, int depth) {
        // Checked before anything is created. With a limit of 64, an object at depth 64 is
        // accepted and its child, at depth 65, fails.
        if (depth > kMaxObjectDepth) {
            ctx_.fail("objects nested deeper than " + std::to_string(kMaxObjectDepth) + " levels");
        }
        if (!data.is_object()) ctx_.fail("expected an object");
        // The object starts with an empty name, which the copied template or the "name" member may
        // replace below.
        GameObject& object = parent ? world_.createObject("", parent) : newRoot();
        // The copy comes first, whatever the order of the members, so the others apply on top.
        const auto copied = data.find("template");
        if (copied != data.end()) copyTemplate(object, *copied, depth);
        // The json type keeps members sorted by key, not in file order, so "components" is handled
        // before "override" however the file is written.
        for (const auto& [key, value] : data.items()) {
            JsonScope at(ctx_, key);
            if (key == "template") {
                // Done above.
            } else if (key == "override") {
                if (copied == data.end()) {
                    ctx_.fail(
                        "\"override\" changes the components of a copied template: the "
                        "object needs a \"template\"");
                }
                overrides(object, value);
            } else if (key == "name") {
                FieldKind<std::string>::load(object.name, value, ctx_);
            } else if (key == "tag") {
                FieldKind<std::string>::load(object.tag, value, ctx_);
            } else if (key == "active") {
                bool active = true;
                FieldKind<bool>::load(active, value, ctx_);
                object.setActive(active);
            } else if (key == "position") {
                Vec3 p;
                FieldKind<Vec3>::load(p, value, ctx_);
                object.setLocalPosition(p);
            } else if (key == "rotation") {
                Vec3 r;
                // A bare number is a turn about z alone, the usual case for flat content; a list
                // is read as all three angles.
                if (value.is_number()) {
                    FieldKind<float>::load(r.z, value, ctx_);
                } else {
                    FieldKind<Vec3>::load(r, value, ctx_);
                }
                object.setLocalEulerAngles(r);
            } else if (key == "scale") {
                Vec3 s{1, 1, 1};
                // A bare number scales all axes alike: 2 becomes (2, 2, 2).
                if (value.is_number()) {
                    float k = 1;
                    FieldKind<float>::load(k, value, ctx_);
                    s = {k, k, k};
                } else {
                    FieldKind<Vec3>::load(s, value, ctx_);
                    // A list of two leaves out z, which is set to 1 here whatever the Vec3 reader
                    // put there: [2, 3] gives (2, 3, 1).
                    if (value.is_array() && value.size() == 2) s.z = 1;
                }
                object.setLocalScale(s);
            } else if (key == "components") {
                components(object, value);
            } else if (key == "children") {
                if (!value.is_array()) ctx_.fail("expected a list of objects");
                for (std::size_t i = 0; i < value.size(); ++i) {
                    JsonScope atChild(ctx_, i);
                    // The child is attached to its parent as it is created. Its component entries
                    // join the same queue as those of the rest of the file.
                    build(value[i], &object, depth + 1);
                }
            } else {
                ctx_.fail("unknown member \"" + key +
                          "\" of an object (template, name, tag, active, position, rotation, "
                          "scale, components, children, override)");
            }
        }
        return object;
    }

    // Runs in queue order, so when two entries set the same field of a component, the later one
    // wins. The checks form a second loop because a check may look at several fields, and an
    // override further down the queue can still change one of them.
    void applyFields() {
        for (PendingFields& p : pending_) {
            ctx_.setPointer(p.where);
            Component& c = *p.component;
            const ComponentType& type = *c.type();
            for (const auto& [key, value] : p.data->items()) {
                // "path" is skipped for overrides only; in an ordinary component entry it is
                // looked up as a field like any other key.
                if (key == "type" || (p.isOverride && key == "path")) continue;
                JsonScope at(ctx_, key);
                // Handled ahead of the type's own fields, so a field registered under the name
                // "enabled" would not be reached from here.
                if (key == "enabled") {
                    bool enabled = true;
                    FieldKind<bool>::load(enabled, value, ctx_);
                    c.setEnabled(enabled);
                } else if (const FieldInfo* field = type.field(key)) {
                    field->load(c, value, ctx_);
                } else {
                    ctx_.fail("unknown field \"" + key + "\" of " + type.name);
                }
            }
        }
        // Once every field is in, overrides included; each component once, at its first entry.
        std::vector<const Component*> checked;
        for (PendingFields& p : pending_) {
            Component& c = *p.component;
            if (std::find(checked.begin(), checked.end(), &c) != checked.end()) continue;
            checked.push_back(&c);
            // Walks from the component's own type up through its bases, so an inherited check runs
            // too, after the more derived one.
            for (const ComponentType* t = c.type(); t; t = t->baseType()) {
                if (!t->check) continue;
                // The pointer still stands where the previous work left it; resetting it makes a
                // failed check report this component's entry.
                ctx_.setPointer(p.where);
                t->check(c, ctx_);
            }
        }
    }

private:
    GameObject& newRoot() { return world_.createObjectIn(scene_, ""); }

    // Shared by component and override entries. An unknown name is reported at the "type" member
    // itself, a missing or non-string one at the entry as a whole.
    const ComponentType& componentType(const json& entry) {
        if (!entry.is_object()) ctx_.fail("expected a component object");
        auto type = entry.find("type");
        if (type == entry.end() || !type->is_string()) {
            ctx_.fail("a component needs a \"type\" naming its component type");
        }
        const std::string name = type->get<std::string>();
        const ComponentType* t = ComponentRegistry::instance().byName(name);
        if (!t) {
            JsonScope at(ctx_, "type");
            ctx_.fail("unknown component type \"" + name + "\"");
        }
        return *t;
    }

    void components(GameObject& object, const json& list) {
        if (!list.is_array()) ctx_.fail("expected a list of components");
        for (std::size_t i = 0; i < list.size(); ++i) {
            JsonScope at(ctx_, i);
            const ComponentType& t = componentType(list[i]);
            if (!t.create) ctx_.fail("component type \"" + t.name + "\" cannot be made on its own");
            // The reference stays valid because the component lives on the heap and only its
            // owning pointer moves. Its fields are not read yet, so it holds its defaults until
            // applyFields.
            Component& c = object.addComponent(t.create());
            pending_.push_back({Ref<Component>(&c), &list[i], ctx_.pointer()});
        }
    }

    // Fills an object that already exists and has its place in the tree, so the copy's root takes
    // no level of its own.
    void copyTemplate(GameObject& object, const json& value, int depth) {
        JsonScope at(ctx_, "template");
        if (!value.is_string()) ctx_.fail("expected the content path of a template");
        const std::string path = value.get<std::string>();
        const fs::path file = world_.resources().find(path, {".json"});
        const std::vector<fs::path>& building = templatesBeingBuilt();
        // This must come before loadTemplate, which would otherwise start building the same file
        // again. If A copies B and B copies A, the stack is [A, B] when B asks for A, and the
        // search finds it. Paths are compared as written, so find must spell a file the same way
        // as the path given to content::loadTemplate. An empty path skips the test and leaves a
        // missing template to the null check below.
        if (!file.empty() && std::find(building.begin(), building.end(), file) != building.end()) {
            ctx_.fail("the template \"" + path + "\" would contain a copy of itself");
        }
        GameObject* source = world_.loadTemplate(path);
        if (!source) ctx_.fail("no template \"" + path + "\"");
        // Each template is bounded on its own; copies inside copies add up.
        if (depth - 1 + height(*source) > kMaxObjectDepth) {
            // The template's root lands on the object at `depth`, hence the minus one. At depth
            // 62, a template 3 levels high reaches 62 - 1 + 3 = 64 and fits; one of 4 levels
            // reaches 65 and fails.
            ctx_.fail("the copy of \"" + path + "\" here nests objects deeper than " +
                      std::to_string(kMaxObjectDepth) + " levels");
        }
        detail::WorldAccess::copyInto(world_, *source, object);
    }

    // Fields set on components of the copy (of its root, or of the descendant that "path"
    // names); they are read with the rest of the file's fields.
    void overrides(GameObject& copy, const json& list) {
        if (!list.is_array()) ctx_.fail("expected a list of component overrides");
        for (std::size_t i = 0; i < list.size(); ++i) {
            JsonScope at(ctx_, i);
            const ComponentType& t = componentType(list[i]);
            // Without a "path", the entry applies to the root of the copy.
            GameObject* object = &copy;
            if (auto path = list[i].find("path"); path != list[i].end()) {
                JsonScope atPath(ctx_, "path");
                if (!path->is_string()) ctx_.fail("expected the path of an object below the copy");
                object = copy.findChild(path->get<std::string>());
                if (!object)
                    ctx_.fail("the copy has no object at \"" + path->get<std::string>() + "\"");
            }
            Component* target = nullptr;
            // Takes the first component whose type is exactly the named one; a component of a
            // derived type does not match.
            for (std::size_t c = 0; c < object->componentCount() && !target; ++c) {
                if (object->component(c).type() == &t) target = &object->component(c);
            }
            if (!target) ctx_.fail("the copied template has no " + t.name + " there to override");
            // The final true marks the entry as an override, so that applyFields does not take its
            // "path" for a field.
            pending_.push_back({Ref<Component>(target), &list[i], ctx_.pointer(), true});
        }
    }

    // Levels of objects from `root` down, the root counted: only ever asked of trees that were
    // built within the bound.
    static int height(const GameObject& root) {
        // An object without children has height 1.
        int below = 0;
        for (std::size_t i = 0; i < root.childCount(); ++i)
            below = std::max(below, height(root.child(i)));
        return below + 1;
    }

    World& world_;
    Scene& scene_;
    FileContext& ctx_;
    // In the order the entries were met, which is also the order their fields are applied.
    std::vector<PendingFields> pending_;
};

}  // namespace

namespace {

// Where the parser stops in `text`, and why: json::parse says where for a syntax error but not
// for a number out of range, so the text is read again by a reader that only listens for the
// error.
struct ParseFailure {
    std::size_t offset = 0;  // of the first character of the token at fault
    std::string message;
};

// Each value callback returns true to keep the parser going and discards what it is given; only
// parse_error records anything.
class FailureListener final : public nlohmann::json_sax<json> {
public:
    std::optional<ParseFailure> failure;

    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t&) override { return true; }
    bool string(string_t&) override { return true; }
    bool binary(binary_t&) override { return true; }
    bool start_object(std::size_t) override { return true; }
    bool key(string_t&) override { return true; }
    bool end_object() override { return true; }
    bool start_array(std::size_t) override { return true; }
    bool end_array() override { return true; }
    bool parse_error(std::size_t position, const std::string& token,
                     const nlohmann::detail::exception& e) override {
        ParseFailure f;
        // The two kinds of error need different arithmetic. For a number, the token's length is
        // taken off: "1e999" ending at position 10 starts at offset 5. For a syntax error,
        // `position` counts the characters read, so 1 means offset 0.
        if (e.id == 406) {
            // `position` is just past the number.
            f.offset = position >= token.size() ? position - token.size() : 0;
            f.message = "the number " + token + " is out of range";
        } else {
            f.offset = position > 0 ? position - 1 : 0;
            std::string message = e.what();
            // Drops the library's prefix up to the first ": ", which carries its own position;
            // failParse puts the line and column in front instead.
            if (const auto colon = message.find(": "); colon != std::string::npos) {
                message = message.substr(colon + 2);
            }
            f.message = "not valid JSON: " + message;
        }
        failure = std::move(f);
        return false;
    }
};

// Reads the text a second time to locate the error, then throws. `fallback` is the first parser's
// message, used with position 1:1 if the second reading reports no failure.
[[noreturn]] void failParse(const fs::path& file, const std::string& text, std::string fallback) {
    FailureListener listener;
    // The strictness and comment flags must match those in parseFile, or the two readings could
    // disagree about what is an error.
    json::sax_parse(text, &listener, json::input_format_t::json, true, /*ignore_comments=*/true);
    ParseFailure f = listener.failure.value_or(ParseFailure{0, "not valid JSON: " + fallback});
    std::size_t line = 1, column = 1;
    for (std::size_t i = 0; i < f.offset && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    throw ContentError(file.string() + ":" + std::to_string(line) + ":" + std::to_string(column) +
                       ": " + f.message);
}

}  // namespace

// Opened in binary so that offsets count the bytes really in the file, with no newline
// translation. An empty file is not a read failure here: it reaches the parser and is reported as
// invalid JSON at 1:1.
json parseFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw ContentError(file.string() + ": cannot be read");
    std::ostringstream buffer;
    buffer << in.rdbuf();
    const std::string text = buffer.str();
    try {
        return json::parse(text, nullptr, true, /*ignore_comments=*/true);
    } catch (const json::exception& e) {
        failParse(file, text, e.what());
    }
}

// Keeps the path beside the data because errors found while building still have to name the file.
struct ParsedScene {
    fs::path file;
    json data;
};

std::shared_ptr<const ParsedScene> parseScene(const fs::path& file) {
    return std::make_shared<const ParsedScene>(ParsedScene{file, parseFile(file)});
}

const fs::path& parsedFile(const ParsedScene& parsed) {
    return parsed.file;
}

void loadScene(World& world, Scene& scene, const fs::path& file) {
    // The temporary shared pointer lives until the call returns, so the JSON outlasts the pointers
    // the Builder keeps into it.
    loadScene(world, scene, *parseScene(file));
}

void loadScene(World& world, Scene& scene, const ParsedScene& parsed) {
    const json& data = parsed.data;
    FileContext ctx(world, parsed.file);
    ctx.guard([&] {
        if (!data.is_object()) ctx.fail("a scene file holds an object with an \"objects\" list");
        // Looks for unknown members before any object is created, so such a file fails without
        // touching the scene.
        for (const auto& [key, value] : data.items()) {
            if (key != "objects") {
                JsonScope at(ctx, key);
                ctx.fail("unknown member \"" + key + "\" of a scene (objects)");
            }
        }
        auto objects = data.find("objects");
        // A scene without "objects" is valid and simply adds nothing.
        if (objects == data.end()) return;
        JsonScope atObjects(ctx, "objects");
        if (!objects->is_array()) ctx.fail("expected a list of objects");
        // Covers both passes: the scope is still open while applyFields sets fields and runs
        // checks.
        detail::WorldAccess::BuildScope building(world);
        Builder builder(world, scene, ctx);
        for (std::size_t i = 0; i < objects->size(); ++i) {
            JsonScope at(ctx, i);
            ctx.roots.push_back(&builder.build((*objects)[i], nullptr, 1));
        }
        // Must wait for the loop to finish, so that a component in the first root can refer to an
        // object in the last.
        builder.applyFields();
    });
}

GameObject& loadTemplate(World& world, const fs::path& file) {
    const json data = parseFile(file);
    // Keeps the file on the stack for as long as this call runs. The destructor also pops it when
    // an exception leaves the function; a leftover entry would make later copies of this template
    // look like cycles.
    struct Building {
        explicit Building(const fs::path& f) { templatesBeingBuilt().push_back(f); }
        ~Building() { templatesBeingBuilt().pop_back(); }
        Building(const Building&) = delete;
        Building& operator=(const Building&) = delete;
    } inProgress(file);
    FileContext ctx(world, file);
    GameObject* root = nullptr;
    ctx.guard([&] {
        detail::WorldAccess::BuildScope building(world);
        // The root goes into the world's dormant scene, from which copyTemplate can copy it into
        // other trees.
        Builder builder(world, detail::WorldAccess::dormantScene(world), ctx);
        root = &builder.build(data, nullptr, 1);
        ctx.roots.push_back(root);
        builder.applyFields();
    });
    // Relies on guard not returning normally after a failure, since `root` would then still be
    // null.
    return *root;
}

}  // namespace engine::content
