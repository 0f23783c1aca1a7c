/*
 * Tracks the place being read in a content file and turns failures into a ContentError that names
 * it. Readers push and pop the pointer as they descend, and guard() converts the JSON library's
 * exceptions. Scopes pop while an exception unwinds, so noteUnwinding() saves the pointer for
 * guard() to restore.
 */
#include "platform/core/LoadContext.h"

#include <utility>

#include <nlohmann/json.hpp>

#include "platform/resources/ContentError.h"

namespace engine {

using nlohmann::json;

LoadContext::LoadContext(std::string file)
    : file_(std::move(file)), pointer_(std::make_unique<JsonPointer>()) {}

LoadContext::~LoadContext() = default;

void LoadContext::fail(std::string_view message) const {
    throw ContentError(location() + ": " + std::string(message));
}

std::string LoadContext::location() const {
    // The pointer escapes "~" and "/" in member names itself.
    const std::string pointer = pointer_->to_string();
    return file_ + ": " + (pointer.empty() ? "/" : pointer);
}

void LoadContext::push(std::string_view member) {
    pointer_->push_back(std::string(member));
}

void LoadContext::push(std::size_t index) {
    *pointer_ /= index;
}

void LoadContext::pop() {
    pointer_->pop_back();
}

void LoadContext::setPointer(const JsonPointer& pointer) {
    *pointer_ = pointer;
}

void LoadContext::guard(const std::function<void()>& read) {
    // A place kept from an earlier failure must not be reported for this read.
    unwoundAt_.reset();
    try {
        read();
    } catch (const json::exception& e) {
        if (unwoundAt_) *pointer_ = *unwoundAt_;
        std::string message = e.what();
        // The library's messages start with a tag such as "[json.exception.type_error.302] ", and
        // only the text after it is kept.
        if (const auto bracket = message.find("] "); bracket != std::string::npos) {
            message = message.substr(bracket + 2);
        }
        fail(message);
    }
}

void LoadContext::noteUnwinding() {
    // The innermost scope unwinds first and has the full path, so later calls from outer scopes
    // must not replace it.
    if (!unwoundAt_) unwoundAt_ = std::make_unique<JsonPointer>(*pointer_);
}

const char* kindOf(const json& j) {
    switch (j.type()) {
        case json::value_t::null:
            return "null";
        case json::value_t::boolean:
            return "a flag";
        case json::value_t::number_integer:
        case json::value_t::number_unsigned:
            return "a whole number";
        case json::value_t::number_float:
            return "a fraction";
        case json::value_t::string:
            return "a text";
        case json::value_t::array:
            return "a list";
        case json::value_t::object:
            return "an object";
        default:
            return "something else";
    }
}

}  // namespace engine
