// Draws a few frames with every library the game uses in the browser, writes a trace line per
// frame, and ends as the game does: Module.onFirstFrame after the first frame shown,
// Module.onGameEnd(code) when done. What the page handed it (fingers, mouse presses, focus) is
// counted in window.probe for the page check.
#include <AL/al.h>
#include <AL/alc.h>
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <box2d/box2d.h>
#include <emscripten.h>
#include <sqlite3.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// State that main fills and then lends to step for as long as the browser calls it. Each step
// drains the input events, publishes the counts to the page, advances the physics, draws, and
// writes a trace line. finish closes the trace and stops the loop once the frame limit is reached.
// The body belongs to the world.
struct Probe {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* text = nullptr;
    SDL_Texture* picture = nullptr;
    b2World world{b2Vec2(0.0f, -10.0f)};
    b2Body* body = nullptr;
    FILE* trace = nullptr;
    int frame = 0;
    int frames = -1;  // until the page closes
    int fingers = 0;
    int clicks = 0;  // mouse presses the browser made, not SDL's own from a finger
    int focusLost = 0;
    int focusGained = 0;
};

// clang-format off
EM_JS(void, reportProbe, (int frame, int fingers, int clicks, int focusLost, int focusGained), {
    window.probe = {frame: frame, fingers: fingers, clicks: clicks, focusLost: focusLost,
                    focusGained: focusGained};
});
// clang-format on

void finish(Probe& p, int code) {
    // Closing flushes the trace, so its last lines are written before the page hears that the run
    // is over.
    if (p.trace) std::fclose(p.trace);
    p.trace = nullptr;
    emscripten_cancel_main_loop();
    EM_ASM(
        {
            if (Module.onGameEnd) Module.onGameEnd($0);
        },
        code);
}

void step(void* arg) {
    Probe& p = *static_cast<Probe*>(arg);
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (e.type == SDL_FINGERDOWN) ++p.fingers;
        // SDL also turns a touch into a mouse press, marked with SDL_TOUCH_MOUSEID; without this
        // test one tap would count as both a finger and a click.
        if (e.type == SDL_MOUSEBUTTONDOWN && e.button.which != SDL_TOUCH_MOUSEID) ++p.clicks;
        if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
            ++p.focusLost;
        if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED)
            ++p.focusGained;
    }
    // Sent before this frame is drawn, so the number is that of frames already finished: with
    // --runs 3 the last report says 2.
    reportProbe(p.frame, p.fingers, p.clicks, p.focusLost, p.focusGained);
    // A fixed step, whatever the display's rate, ties y in the trace to the frame number and not
    // to timing.
    p.world.Step(1.0f / 60.0f, 8, 3);
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(p.renderer, &w, &h);
    SDL_SetRenderDrawColor(p.renderer, 20, 30, 60, 255);
    SDL_RenderClear(p.renderer);
    const float y = p.body->GetPosition().y;
    // Box2D's y points up and the screen's down, hence the minus, at 4 pixels per unit. The first
    // step leaves y near 19.997, which truncates to 79 pixels, so with h = 720 the top edge is
    // 281.
    SDL_Rect at{w / 4, h / 2 - static_cast<int>(y * 4.0f), 128, 128};
    SDL_RenderCopy(p.renderer, p.picture, nullptr, &at);
    int tw = 0, th = 0;
    SDL_QueryTexture(p.text, nullptr, nullptr, &tw, &th);
    SDL_Rect label{16, 16, tw, th};
    SDL_RenderCopy(p.renderer, p.text, nullptr, &label);
    SDL_RenderPresent(p.renderer);
    if (p.frame == 0)
        EM_ASM({
            if (Module.onFirstFrame) Module.onFirstFrame();
        });
    if (p.trace)
        std::fprintf(p.trace, "{\"frame\":%d,\"y\":%.4f,\"w\":%d,\"h\":%d}\n", p.frame, y, w, h);
    // With --runs 3, frames 0, 1 and 2 are drawn and the third call finishes. The count is at
    // least 1 here, so -1 doesn't match it.
    if (++p.frame == p.frames) finish(p, 0);
}

// Can run again on a kept database: the table is created only if absent and the row replaced.
bool savesWork() {
    sqlite3* db = nullptr;
    bool ok = sqlite3_open("/saves/probe.sqlite", &db) == SQLITE_OK &&
              sqlite3_exec(db,
                           "CREATE TABLE IF NOT EXISTS t(k TEXT PRIMARY KEY, v INTEGER);"
                           "INSERT OR REPLACE INTO t VALUES('runs', 1);",
                           nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    static Probe p;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--trace" && i + 1 < argc) p.trace = std::fopen(argv[++i], "w");
        // A link's flags are the game's: its runs stand for the probe's frames.
        if (a == "--runs" && i + 1 < argc) p.frames = std::atoi(argv[++i]);
    }
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER) != 0 ||
        TTF_Init() != 0) {
        std::printf("probe: %s\n", SDL_GetError());
        return 1;
    }
    p.window =
        SDL_CreateWindow("probe", 0, 0, 1280, 720, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    p.renderer = SDL_CreateRenderer(p.window, -1, SDL_RENDERER_ACCELERATED);
    TTF_Font* font = TTF_OpenFont("/fonts/DejaVuSans.ttf", 32);
    SDL_Surface* picture = IMG_Load("/content/probe.svg");
    ALCdevice* device = alcOpenDevice(nullptr);
    ALCcontext* context = device ? alcCreateContext(device, nullptr) : nullptr;
    // savesWork comes last and runs only if the rest succeeded, so a message with all four values
    // at 1 means the database failed.
    if (!p.renderer || !font || !picture || !context || !savesWork()) {
        std::printf("probe: missing renderer=%d font=%d picture=%d audio=%d\n",
                    p.renderer != nullptr, font != nullptr, picture != nullptr, context != nullptr);
        EM_ASM({
            if (Module.onGameEnd) Module.onGameEnd(1);
        });
        return 1;
    }
    alcMakeContextCurrent(context);
    SDL_RendererInfo info;
    SDL_GetRendererInfo(p.renderer, &info);
    std::printf("probe: renderer %s\n", info.name);
    SDL_Surface* words = TTF_RenderUTF8_Blended(font, "web probe", SDL_Color{255, 255, 255, 255});
    p.text = SDL_CreateTextureFromSurface(p.renderer, words);
    p.picture = SDL_CreateTextureFromSurface(p.renderer, picture);
    b2BodyDef def;
    def.type = b2_dynamicBody;
    def.position.Set(0.0f, 20.0f);
    p.body = p.world.CreateBody(&def);
    b2CircleShape circle;
    circle.m_radius = 1.0f;
    // There is no ground in the world, so the circle keeps falling.
    p.body->CreateFixture(&circle, 1.0f);
    // The first 0 leaves the pace to the browser's animation frames; the second lets this call
    // return. main then ends while step still uses p, which is why p is static.
    emscripten_set_main_loop_arg(step, &p, 0, 0);
    return 0;
}
