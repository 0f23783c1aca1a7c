// Renders the game's SVG icon as a square PNG of the given size, for desktops that want
// pictures at fixed sizes. Uses the same SVG reader as the game's sprites, so the build needs
// nothing beyond the game's own libraries.
//
//   sidestrike_icon <icon.svg> <size> <out.png>

#include <SDL.h>
#include <SDL_image.h>

#include <charconv>
#include <cstdio>
#include <string_view>

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: sidestrike_icon ICON.svg SIZE OUT.png\n");
        return 2;
    }
    const std::string_view sizeText = argv[2];
    int size = 0;
    const auto [end, ec] =
        std::from_chars(sizeText.data(), sizeText.data() + sizeText.size(), size);
    if (ec != std::errc{} || end != sizeText.data() + sizeText.size() || size < 16 || size > 1024) {
        std::fprintf(stderr, "sidestrike_icon: a size is 16 to 1024 pixels, not \"%s\"\n", argv[2]);
        return 2;
    }
    SDL_RWops* in = SDL_RWFromFile(argv[1], "rb");
    if (!in) {
        std::fprintf(stderr, "sidestrike_icon: %s: %s\n", argv[1], SDL_GetError());
        return 1;
    }
    SDL_Surface* picture = IMG_LoadSizedSVG_RW(in, size, size);
    SDL_RWclose(in);
    if (!picture) {
        std::fprintf(stderr, "sidestrike_icon: %s: %s\n", argv[1], IMG_GetError());
        return 1;
    }
    const int saved = IMG_SavePNG(picture, argv[3]);
    SDL_FreeSurface(picture);
    if (saved != 0) {
        std::fprintf(stderr, "sidestrike_icon: %s: %s\n", argv[3], IMG_GetError());
        return 1;
    }
    return 0;
}
