/*
 * Reads an authored alignment string and turns its words into a TextAlignment. The words are split
 * at white space and matched exactly, lower case, into a local result that starts at the defaults;
 * `value` is assigned once, after the last word.
 */
#include "platform/ui/TextAlignment.h"

#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

namespace engine {

void FieldKind<TextAlignment>::load(TextAlignment& value, const nlohmann::json& j,
                                    LoadContext& ctx) {
    std::string text;
    FieldKind<std::string>::load(text, j, ctx);
    TextAlignment a;
    bool horizontal = false, vertical = false;
    std::istringstream words(text);
    std::string w;
    // Guards one direction per call: "left top" passes, "left right" fails at "right" because
    // `horizontal` was already seen. Repeating the same word, as in "top top", fails too.
    const auto once = [&](bool& seen) {
        if (seen) ctx.fail("\"" + text + "\" names one direction twice");
        seen = true;
    };
    int count = 0;
    while (words >> w) {
        ++count;
        if (w == "left" || w == "center" || w == "right") {
            once(horizontal);
            a.horizontal = w == "left"    ? TextAlignment::Horizontal::Left
                           : w == "right" ? TextAlignment::Horizontal::Right
                                          : TextAlignment::Horizontal::Center;
        } else if (w == "top" || w == "middle" || w == "bottom") {
            once(vertical);
            a.vertical = w == "top"      ? TextAlignment::Vertical::Top
                         : w == "bottom" ? TextAlignment::Vertical::Bottom
                                         : TextAlignment::Vertical::Middle;
        } else {
            ctx.fail("unknown alignment \"" + w + "\" (left, center, right; top, middle, bottom)");
        }
    }
    // Empty or blank text yields no words, so the loop's own checks would let it through.
    if (count == 0) ctx.fail("expected an alignment such as \"top left\" or \"middle center\"");
    value = a;
}

}  // namespace engine
