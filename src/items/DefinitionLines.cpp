/*
 * Splits definition text into numbered lines, finds key words in them, cuts out the values and
 * turns them into numbers. readDefinitionFiles wraps each text asset in a DefinitionFile and hands
 * it to the caller's reader, which walks its lines. A value that is not a number is warned about
 * and added to the caller's problem list, and reading goes on.
 */
#include "items/DefinitionLines.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <system_error>
#include <type_traits>
#include <utility>

#include "platform/core/Numbers.h"
#include "platform/core/Text.h"
#include "platform/core/World.h"
#include "platform/log/Warn.h"
#include "platform/resources/Resources.h"

std::vector<DefinitionLine> definitionLines(std::string_view text) {
    std::vector<DefinitionLine> lines;
    int number = 1;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::string_view piece = text.substr(0, end);
        if (!piece.empty()) lines.push_back({piece, number});
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
        // Counts every line feed, also after a piece that was left out: "a", an empty line and "b"
        // give the numbers 1 and 3.
        ++number;
    }
    return lines;
}

std::optional<std::size_t> findKeyWord(std::string_view line,
                                       std::span<const std::string_view> keyWords) {
    // The order of the list decides, not the place in the line, so a key word that contains
    // another has to come before it.
    for (std::size_t i = 0; i < keyWords.size(); ++i) {
        if (line.find(keyWords[i]) != std::string_view::npos) return i;
    }
    return std::nullopt;
}

std::string definitionValue(std::string_view line, std::string_view keyWord) {
    std::string cut(keyWord);
    cut += ' ';
    // Trimming comes before the cut, so a line with nothing after its key word loses the blank too
    // and yields the key word itself.
    const std::string_view rest = engine::trimmed(line);
    // One pass from the left: what deleting leaves behind is not searched again, so
    // "NaName: me: x" reads "Name: x".
    std::string value;
    std::size_t from = 0;
    for (std::size_t at = rest.find(cut); at != std::string_view::npos; at = rest.find(cut, from)) {
        value.append(rest.substr(from, at - from));
        from = at + cut.size();
    }
    value.append(rest.substr(from));
    return value;
}

// A leading plus is dropped, so "+5" reads as 5. In "+-5" it is kept, so that the integer read
// fails on it and does not return -5.
template <class T>
std::optional<T> parseDefinitionNumber(std::string_view value) {
    static_assert(std::is_same_v<T, std::int32_t> || std::is_same_v<T, std::int64_t> ||
                  std::is_same_v<T, float>);
    // from_chars takes a minus but not a plus.
    if (value.size() > 1 && value.front() == '+' && value[1] != '-') value.remove_prefix(1);
    if (value.empty()) return std::nullopt;
    const char* const last = value.data() + value.size();
    T number{};
    const char* end = nullptr;
    std::errc ec{};
    if constexpr (std::is_same_v<T, float>) {
        const engine::NumberRead result = engine::readNumber(value.data(), last, number);
        end = result.ptr;
        ec = result.ec;
        if (ec == std::errc() && !std::isfinite(number)) return std::nullopt;  // "inf"
    } else {
        const std::from_chars_result result = std::from_chars(value.data(), last, number, 10);
        end = result.ptr;
        ec = result.ec;
    }
    // The whole value must be used up: "12 px" stops after 12 and is refused. Overflow arrives
    // here as an error code.
    if (ec != std::errc() || end != last) return std::nullopt;
    return number;
}

// The template's body is in this file, so other files can link only against the types instantiated
// here. A new type needs a line here and a place in the static_assert.
template std::optional<std::int32_t> parseDefinitionNumber<std::int32_t>(std::string_view);
template std::optional<std::int64_t> parseDefinitionNumber<std::int64_t>(std::string_view);
template std::optional<float> parseDefinitionNumber<float>(std::string_view);

DefinitionFile::DefinitionFile(std::string_view text, std::string path,
                               std::vector<std::string>& problems)
    : path_(std::move(path)), lines_(definitionLines(text)), problems_(&problems) {}

void DefinitionFile::reportUnreadable(std::string_view value, const DefinitionLine& line,
                                      std::string_view keyWord) {
    std::string message = path_ + ':' + std::to_string(line.number) + ": \"";
    message.append(keyWord);
    message += "\" wants a number, not \"";
    message.append(value);
    message += "\"; the line is left out";
    // Warned before the message is moved into the list, which leaves the string unspecified.
    engine::warn(path_, message);
    problems_->push_back(std::move(message));
}

void readDefinitionFiles(engine::World& world, std::string_view folder,
                         std::vector<std::string>& problems,
                         const std::function<void(DefinitionFile&)>& read) {
    for (const auto& asset : world.resources().loadAll<engine::TextAsset>(folder)) {
        // Lives for one call of `read`, and its lines are views into the asset's text, so a reader
        // must copy what it wants to keep.
        DefinitionFile file(asset->text, asset->path, problems);
        read(file);
    }
}
