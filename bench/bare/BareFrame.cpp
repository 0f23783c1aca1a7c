// The least an SDL2 program does to show one picture: the baseline of the start-up and memory
// benchmarks. Headless it draws one frame into an offscreen image with the software renderer, as
// the game does, and saves it as PNG; with --window it opens a window with the renderer the game
// asks for and shows `--frames` frames. Nothing of the game is linked in.
#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv) {
    const char* picture = nullptr;
    const char* screenshot = nullptr;
    bool window = false;
    int frames = 1;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--window")) {
            window = true;
        } else if (!std::strcmp(argv[i], "--frames") && i + 1 < argc) {
            frames = std::atoi(argv[++i]);
        } else if (!std::strcmp(argv[i], "--screenshot") && i + 1 < argc) {
            screenshot = argv[++i];
        } else {
            picture = argv[i];
        }
    }
    if (!picture) {
        std::fputs("usage: bare_frame PICTURE [--window] [--frames N] [--screenshot FILE]\n",
                   stderr);
        return 2;
    }
    if (SDL_Init(window ? SDL_INIT_VIDEO : 0) != 0) return 1;
    SDL_Window* w = nullptr;
    SDL_Surface* offscreen = nullptr;
    SDL_Renderer* r = nullptr;
    if (window) {
        w = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1280, 720, 0);
        if (w) r = SDL_CreateRenderer(w, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
        if (w && !r) r = SDL_CreateRenderer(w, -1, SDL_RENDERER_SOFTWARE);
    } else {
        offscreen = SDL_CreateRGBSurfaceWithFormat(0, 1280, 720, 32, SDL_PIXELFORMAT_ARGB8888);
        if (offscreen) r = SDL_CreateSoftwareRenderer(offscreen);
    }
    if (!r) return 1;
    SDL_Surface* pixels = IMG_Load(picture);
    if (!pixels) return 1;
    SDL_Texture* texture = SDL_CreateTextureFromSurface(r, pixels);
    SDL_FreeSurface(pixels);
    if (!texture) return 1;
    for (int i = 0; i < frames; ++i) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
        }
        SDL_SetRenderDrawColor(r, 27, 36, 51, 255);
        SDL_RenderClear(r);
        const SDL_Rect at{540, 260, 200, 200};
        SDL_RenderCopy(r, texture, nullptr, &at);
        if (w) SDL_RenderPresent(r);
    }
    if (screenshot) {
        SDL_Surface* shot =
            SDL_CreateRGBSurfaceWithFormat(0, 1280, 720, 32, SDL_PIXELFORMAT_ARGB8888);
        SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_ARGB8888, shot->pixels, shot->pitch);
        IMG_SavePNG(shot, screenshot);
        SDL_FreeSurface(shot);
    }
    SDL_DestroyTexture(texture);
    SDL_DestroyRenderer(r);
    if (offscreen) SDL_FreeSurface(offscreen);
    if (w) SDL_DestroyWindow(w);
    SDL_Quit();
    return 0;
}
