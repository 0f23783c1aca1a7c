#pragma once

#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

// The one voice for problems that do not stop the program: content that is left out, an unknown
// animation state, an operation nobody has, a device that does not open. Printed to stderr in
// every build, once per place and message, so a problem met every frame shows once.
//
// `where` names the part that warns ("Animator", "Collider2D") or the content file; `message` is
// the whole sentence the player reads after the prefix, naming the object, or the file and line.
void warn(std::string_view where, std::string_view message);

// The text before every printed warning, such as "game: ". Empty until the program sets it.
void setWarningPrefix(std::string prefix);

struct Warning {
    std::string where;
    std::string message;
};

// While one lives, warnings are kept in it instead of printed, and "once" starts afresh, so a test
// sees every warning its own code raises. Captures nest: the newest one takes the warnings.
class WarningCapture {
public:
    WarningCapture();
    ~WarningCapture();
    WarningCapture(const WarningCapture&) = delete;
    WarningCapture& operator=(const WarningCapture&) = delete;

    const std::vector<Warning>& warnings() const { return warnings_; }
    // How many of the warnings so far contain `text` in their message.
    int count(std::string_view text) const;

private:
    friend void warn(std::string_view, std::string_view);

    std::vector<Warning> warnings_;
    std::set<std::pair<std::string, std::string>> seen_;
    WarningCapture* outer_ = nullptr;
};

}  // namespace engine
