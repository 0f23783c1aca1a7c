#include "platform/render/Sprite.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/log/Warn.h"
#include "platform/render/AlphaMask.h"
#include "platform/render/DecodeAside.h"
#include "platform/render/DrawList.h"
#include "platform/render/PictureHeader.h"
#include "platform/render/RenderTarget.h"
#include "platform/resources/ContentError.h"

namespace engine {

namespace {

std::string readBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw ContentError(file.string() + ": cannot be read");
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Rasterising costs about as much per pixel as the pixels weigh, so a picture drawn at a steady
// size is decoded once: sizes go up in eighths of the file's own.
constexpr float kScaleStep = 8;
constexpr float kSmallestScale = 1 / kScaleStep;

// The pixels of `file`, an SVG rasterised `width` pixels wide or, with a width of 0, any picture
// at its own size. Touches nothing but the file, so it may run on any thread.
SDL_Surface* rasterise(const std::string& file, int width) {
    if (width == 0) return IMG_Load(file.c_str());
    SDL_RWops* in = SDL_RWFromFile(file.c_str(), "rb");
    if (!in) return nullptr;
    SDL_Surface* s = IMG_LoadSizedSVG_RW(in, width, 0);
    SDL_RWclose(in);
    return s;
}

}  // namespace

std::shared_ptr<Sprite> Sprite::load(const std::filesystem::path& file) {
    const PictureHeader header = readPictureHeader(readBytes(file));
    if (!header.picture) throw ContentError(file.string() + ": not a picture (an SVG or a PNG)");
    auto sprite = std::make_shared<Sprite>();
    sprite->file_ = file;
    sprite->svg_ = header.svg;
    sprite->width_ = header.width;
    sprite->height_ = header.height;
    if (sprite->width_ == 0 || sprite->height_ == 0) {
        // The file says its size in a way the header reader does not follow: the decoder knows.
        SDL_Surface* decoded = IMG_Load(file.string().c_str());
        if (!decoded) throw ContentError(file.string() + ": not a picture: " + IMG_GetError());
        sprite->width_ = decoded->w;
        sprite->height_ = decoded->h;
        SDL_FreeSurface(decoded);
    }
    return sprite;
}

std::shared_ptr<Sprite> Sprite::solid(int width, int height, Color color) {
    auto sprite = std::make_shared<Sprite>();
    sprite->surface_ =
        SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ABGR8888);
    SDL_FillRect(sprite->surface_, nullptr,
                 SDL_MapRGBA(sprite->surface_->format, channelByte(color.r), channelByte(color.g),
                             channelByte(color.b), channelByte(color.a)));
    sprite->width_ = width;
    sprite->height_ = height;
    return sprite;
}

Sprite::~Sprite() {
    releasePixels();
    if (surface_) SDL_FreeSurface(surface_);
}

float Sprite::rasterScaleFor(float drawnScale) const {
    if (!svg_ || std::max(width_, height_) <= kBigSide) return 1;
    if (!(drawnScale > kSmallestScale)) return kSmallestScale;
    return std::min(1.0f, std::ceil(drawnScale * kScaleStep) / kScaleStep);
}

int Sprite::rasterWidth(float scale) const {
    if (!svg_ || scale >= 1) return 0;
    return std::max(1, static_cast<int>(std::ceil(static_cast<float>(width_) * scale)));
}

SDL_Surface* Sprite::decode(float scale) const {
    if (surface_) {
        ++surface_->refcount;  // the caller frees what it is given
        return surface_;
    }
    if (undecodable_) return nullptr;
    SDL_Surface* s = rasterise(file_.string(), rasterWidth(scale));
    if (!s) {
        undecodable_ = true;
        warn("Sprite", file_.string() + ": cannot be decoded: " + IMG_GetError());
    }
    return s;
}

AlphaMask Sprite::alphaMask() const {
    AlphaMask mask;
    mask.pixelsPerUnit = kPixelsPerUnit;
    mask.pivot = pivot_;
    SDL_Surface* s = decode(1);
    if (!s) return mask;
    mask.width = s->w;
    mask.height = s->h;
    mask.alpha.resize(static_cast<std::size_t>(s->w) * static_cast<std::size_t>(s->h));
    SDL_LockSurface(s);
    const auto* pixels = static_cast<const Uint8*>(s->pixels);
    for (int y = 0; y < s->h; ++y) {
        const auto* row =
            reinterpret_cast<const Uint32*>(pixels + static_cast<std::ptrdiff_t>(y) * s->pitch);
        for (int x = 0; x < s->w; ++x) {
            Uint8 r, g, b, a;
            SDL_GetRGBA(row[x], s->format, &r, &g, &b, &a);
            mask.alpha[static_cast<std::size_t>(y) * static_cast<std::size_t>(s->w) +
                       static_cast<std::size_t>(x)] = a;
        }
    }
    SDL_UnlockSurface(s);
    SDL_FreeSurface(s);
    return mask;
}

SDL_Texture* Sprite::texture(SDL_Renderer* renderer, std::uint64_t target, float drawnScale) const {
    drawnInFrame_ = frame_;
    const float scale = rasterScaleFor(drawnScale);
    if (texture_ && textureTarget_ == target && textureScale_ >= scale) return texture_;
    SDL_Surface* s = nullptr;
    if (decodedAside() && (decodeAside_ || aside_.valid())) {
        if (undecodable_) return textureOf(target);
        if (!aside_.valid() || asideScale_ < scale) {
            if (aside_.valid()) SDL_FreeSurface(aside_.get());
            asideScale_ = scale;
            const int w =
                scale < 1
                    ? std::max(1, static_cast<int>(std::ceil(static_cast<float>(width_) * scale)))
                    : 0;
            aside_ = decodeAside([file = file_.string(), w]() -> SDL_Surface* {
                if (w == 0) return IMG_Load(file.c_str());
                SDL_RWops* in = SDL_RWFromFile(file.c_str(), "rb");
                if (!in) return nullptr;
                SDL_Surface* sized = IMG_LoadSizedSVG_RW(in, w, 0);
                SDL_RWclose(in);
                return sized;
            });
        }
        // An offscreen image (drawing switched from a window) takes the pixels when they come.
        if (decodeAside_ && aside_.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
            return textureOf(target);
        s = aside_.get();
        if (!s) {
            undecodable_ = true;
            warn("Sprite", file_.string() + ": cannot be decoded");
            return textureOf(target);
        }
    } else {
        s = decode(scale);
        if (!s) return nullptr;
    }
    // A texture of another target, or one too coarse for how large it is drawn now.
    dropTexture();
    // The decoder's format (ABGR8888) is one every renderer takes, so the texture is made from
    // the decoded pixels as they are; nothing keeps them once it exists.
    texture_ = createTexture(renderer, s);
    SDL_FreeSurface(s);
    if (!texture_) return nullptr;
    textureTarget_ = target;
    textureScale_ = scale;
    SDL_QueryTexture(texture_, nullptr, nullptr, &textureWidth_, &textureHeight_);
    SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_BLEND);
    return texture_;
}

SDL_Texture* Sprite::textureOf(std::uint64_t target) const {
    return texture_ && textureTarget_ == target ? texture_ : nullptr;
}

std::size_t Sprite::pixelBytes() const {
    return texture_ ? static_cast<std::size_t>(textureWidth_) *
                          static_cast<std::size_t>(textureHeight_) * 4
                    : 0;
}

void Sprite::dropTexture() const {
    if (texture_ && RenderTarget::alive(textureTarget_)) destroyTexture(texture_);
    texture_ = nullptr;
    textureTarget_ = 0;
    textureScale_ = 0;
}

void Sprite::releasePixels() const {
    dropTexture();
    // Pixels on their way are let go of too: the next draw asks for them again.
    if (aside_.valid()) SDL_FreeSurface(aside_.get());
    asideScale_ = 0;
}

}  // namespace engine
