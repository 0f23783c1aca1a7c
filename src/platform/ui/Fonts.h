#pragma once

#include <cstddef>
#include <vector>

typedef struct _TTF_Font TTF_Font;

namespace engine {

// The interface's typeface, DejaVu Sans (regular and bold), from the files FontFiles names. Each
// pixel size is opened once and shared by every label of the process; the font library starts on
// first use and stops when the process ends. One thread uses it.
class Fonts {
public:
    static Fonts& instance();

    // The font of `pixelSize` pixels (its em height), null when the font file cannot be opened
    // (a message says so once).
    TTF_Font* font(int pixelSize, bool bold);
    // How many fonts have been opened so far.
    std::size_t openedCount() const { return fonts_.size(); }

    Fonts(const Fonts&) = delete;
    Fonts& operator=(const Fonts&) = delete;

private:
    Fonts() = default;
    ~Fonts();

    struct Entry {
        int pixelSize;
        bool bold;
        TTF_Font* font;  // owned; null when it failed to open
    };
    std::vector<Entry> fonts_;
    bool started_ = false;
    bool failed_ = false;
};

}  // namespace engine
