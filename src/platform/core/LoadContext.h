#pragma once

#include <cstddef>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace engine {

class GameObject;
class Resources;

using JsonPointer = nlohmann::json_pointer<std::string>;

// What a reader needs while it reads one content file (a scene, a template, a clip, a
// controller): where it is, as the file and the JSON pointer of the value in hand, so that every
// error reads "file: /objects/0/components/1/speed: message"; and how to turn object paths and
// template paths into objects.
class LoadContext {
public:
    explicit LoadContext(std::string file);
    virtual ~LoadContext();
    LoadContext(const LoadContext&) = delete;
    LoadContext& operator=(const LoadContext&) = delete;

    // The object at `path` in the file being loaded ("Canvas/Score"), or null.
    virtual GameObject* object(std::string_view path) = 0;
    // The root of the template at content path `path` ("Prefabs/Character1"), or null.
    virtual GameObject* templateRoot(std::string_view path) = 0;
    // The resource loader, for fields that name a sprite, a clip or a text by path.
    virtual Resources& resources() = 0;

    // Throws ContentError naming the file and the JSON pointer of the value being read.
    [[noreturn]] void fail(std::string_view message) const;
    // "file: /json/pointer" of the value being read ("file: /" for the whole file).
    std::string location() const;

    // Descends into a member or an element; JsonScope does it for the length of a block.
    void push(std::string_view member);
    void push(std::size_t index);
    void pop();
    // The pointer as it stands, to come back to later (a scene's fields are read once all of
    // its objects exist).
    const JsonPointer& pointer() const { return *pointer_; }
    void setPointer(const JsonPointer& pointer);

    // Runs `read`, turning an error of the JSON library (a value of an unexpected type that a
    // reader did not check) into a ContentError at the place it came from.
    void guard(const std::function<void()>& read);
    // Called by JsonScope when an exception leaves it: the first call keeps the pointer.
    void noteUnwinding();

private:
    std::string file_;
    std::unique_ptr<JsonPointer> pointer_;
    std::unique_ptr<JsonPointer> unwoundAt_;
};

// One member or element of the JSON pointer, for as long as the scope lives.
class JsonScope {
public:
    JsonScope(LoadContext& context, std::string_view member) : context_(context) {
        context_.push(member);
    }
    JsonScope(LoadContext& context, std::size_t index) : context_(context) { context_.push(index); }
    ~JsonScope() {
        if (std::uncaught_exceptions() > exceptions_) context_.noteUnwinding();
        context_.pop();
    }
    JsonScope(const JsonScope&) = delete;
    JsonScope& operator=(const JsonScope&) = delete;

private:
    LoadContext& context_;
    int exceptions_ = std::uncaught_exceptions();
};

// What a JSON value is, for messages: "a flag", "a whole number", "a fraction", "a text", "a
// list", "an object" or "null".
const char* kindOf(const nlohmann::json& value);

}  // namespace engine
