#include "platform/render/Sprite.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>

#include "platform/render/AlphaMask.h"
#include "platform/render/RenderTarget.h"
#include "platform/resources/ContentError.h"

namespace engine {

namespace {
SDL_Surface* toRgba(SDL_Surface* loaded) {
    if (!loaded) return nullptr;
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ABGR8888, 0);
    SDL_FreeSurface(loaded);
    return converted;
}
}  // namespace

std::shared_ptr<Sprite> Sprite::load(const std::filesystem::path& file) {
    SDL_Surface* surface = toRgba(IMG_Load(file.string().c_str()));
    if (!surface) throw ContentError(file.string() + ": not a picture: " + IMG_GetError());
    auto sprite = std::make_shared<Sprite>();
    sprite->surface_ = surface;
    sprite->width_ = surface->w;
    sprite->height_ = surface->h;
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
    if (texture_ && RenderTarget::alive(textureTarget_)) SDL_DestroyTexture(texture_);
    if (surface_) SDL_FreeSurface(surface_);
}

AlphaMask Sprite::alphaMask() const {
    AlphaMask mask;
    mask.width = width_;
    mask.height = height_;
    mask.pixelsPerUnit = kPixelsPerUnit;
    mask.pivot = pivot_;
    mask.alpha.resize(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_));
    SDL_LockSurface(surface_);
    const auto* pixels = static_cast<const Uint8*>(surface_->pixels);
    for (int y = 0; y < height_; ++y) {
        const auto* row = reinterpret_cast<const Uint32*>(pixels + static_cast<std::ptrdiff_t>(y) *
                                                                       surface_->pitch);
        for (int x = 0; x < width_; ++x) {
            Uint8 r, g, b, a;
            SDL_GetRGBA(row[x], surface_->format, &r, &g, &b, &a);
            mask.alpha[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
                       static_cast<std::size_t>(x)] = a;
        }
    }
    SDL_UnlockSurface(surface_);
    return mask;
}

SDL_Texture* Sprite::texture(SDL_Renderer* renderer, std::uint64_t target) const {
    if (texture_ && textureTarget_ == target) return texture_;
    if (texture_ && RenderTarget::alive(textureTarget_)) SDL_DestroyTexture(texture_);
    texture_ = SDL_CreateTextureFromSurface(renderer, surface_);
    textureTarget_ = target;
    if (texture_) SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_BLEND);
    return texture_;
}

}  // namespace engine
