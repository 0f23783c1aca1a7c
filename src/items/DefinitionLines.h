#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class World;
}

// The line handling that weapon, category and hat files share. A definition line reads
// "Key: value"; the key word may stand anywhere in the line, and only the key word followed by one
// blank is cut out of the value, so "Name:Katana" keeps its key word.

struct DefinitionLine {
    std::string_view text;  // without its line feed; a carriage return before it stays
    int number = 0;         // counted from 1 as an editor counts, empty lines included
};

// The pieces of `text` between line feeds, leaving out the empty ones. A line of blanks is not
// empty. The views point into `text`.
std::vector<DefinitionLine> definitionLines(std::string_view text);

// The position in `keyWords` of the first key word that occurs anywhere in `line`, or none.
std::optional<std::size_t> findKeyWord(std::string_view line,
                                       std::span<const std::string_view> keyWords);

// `line` without leading and trailing white space, then without every "<keyWord> ".
std::string definitionValue(std::string_view line, std::string_view keyWord);

// A decimal number of type T (std::int32_t, std::int64_t or float) and nothing else: an
// optional sign and digits, and for float also a point and an exponent. None for anything else,
// a number out of T's range included. The same in every locale.
template <class T>
std::optional<T> parseDefinitionNumber(std::string_view value);

// One definition file as its reader walks it. The file's messages go to a list that the reader's
// owner keeps, "path:line: ...", and are warned once each: the game trusts its content and reads
// on, and the content check wants that list empty.
class DefinitionFile {
public:
    // `text` and `problems` must outlive this.
    DefinitionFile(std::string_view text, std::string path, std::vector<std::string>& problems);

    const std::string& path() const { return path_; }
    const std::vector<DefinitionLine>& lines() const { return lines_; }

    // Sets `field` from `value` when that is a number of the field's type. Otherwise the line
    // counts as absent: the field keeps what it had and the line is reported.
    template <class T>
    void readNumber(T& field, std::string_view value, const DefinitionLine& line,
                    std::string_view keyWord) {
        if (const std::optional<T> number = parseDefinitionNumber<T>(value)) {
            field = *number;
        } else {
            reportUnreadable(value, line, keyWord);
        }
    }

private:
    void reportUnreadable(std::string_view value, const DefinitionLine& line,
                          std::string_view keyWord);

    std::string path_;
    std::vector<DefinitionLine> lines_;
    std::vector<std::string>* problems_;
};

// Reads every text under `folder`, in path order, as one definition file whose problems go to
// `problems`.
void readDefinitionFiles(engine::World& world, std::string_view folder,
                         std::vector<std::string>& problems,
                         const std::function<void(DefinitionFile&)>& read);
