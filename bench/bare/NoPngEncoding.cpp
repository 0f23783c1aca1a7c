// Loaded with LD_PRELOAD in front of SDL_image, it writes no PNG: start-up to the first drawn
// frame is then timed without the encoding of the screenshot (zlib's, tens of milliseconds),
// for the game and the bare frame alike. The game then writes an empty file.
//
//   LD_PRELOAD=B/bench/libno_png_encoding.so B/bench/bench_StartupBench

struct SDL_Surface;
struct SDL_RWops;

extern "C" {
int IMG_SavePNG(SDL_Surface*, const char*) {
    return 0;
}
int IMG_SavePNG_RW(SDL_Surface*, SDL_RWops*, int) {
    return 0;
}
}
