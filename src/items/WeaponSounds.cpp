#include "items/WeaponSounds.h"

namespace {

// ASCII only, so that a weapon's clip names do not change with the player's locale.
std::string lowerCase(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return lower;
}

std::string numbered(std::string name, int number) {
    name += "_0";
    name += std::to_string(number);
    return name;
}

}  // namespace

std::string hitClipName(std::string_view type, int number) {
    return numbered(lowerCase(type), number);
}

std::string swingClipName(std::string_view type, int number) {
    return numbered("s_" + lowerCase(type), number);
}
