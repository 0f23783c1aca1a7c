#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>

#include "platform/core/Math.h"
#include "platform/resources/Resources.h"

struct SDL_Surface;
struct SDL_Texture;
struct SDL_Renderer;

namespace engine {

struct AlphaMask;

// A picture loaded from an SVG or PNG file in content/. A sprite is drawn at 100 of its pixels
// per world unit, with its pivot at its centre. It owns its pixels; the texture made from them
// for the current drawing target is made on first use and remade when the target changes.
class Sprite : public Resource {
public:
    static constexpr float kPixelsPerUnit = 100.0f;

    // Throws ContentError for a file that is not a picture.
    static std::shared_ptr<Sprite> load(const std::filesystem::path& file);
    // A sprite of `width` by `height` pixels of one colour (tests, plain images).
    static std::shared_ptr<Sprite> solid(int width, int height, Color color);
    ~Sprite() override;

    int width() const { return width_; }
    int height() const { return height_; }
    // Size in world units at the standard pixel density.
    Vec2 size() const { return {width_ / kPixelsPerUnit, height_ / kPixelsPerUnit}; }
    Vec2 pivot() const { return pivot_; }  // from the bottom-left, as a fraction of the size
    AlphaMask alphaMask() const;

    // The texture for `renderer`, whose drawing target has generation `target`.
    SDL_Texture* texture(SDL_Renderer* renderer, std::uint64_t target) const;
    SDL_Surface* surface() const { return surface_; }

    Sprite() = default;
    Sprite(const Sprite&) = delete;
    Sprite& operator=(const Sprite&) = delete;

private:
    SDL_Surface* surface_ = nullptr;  // ABGR8888 pixels
    int width_ = 0, height_ = 0;
    Vec2 pivot_{0.5f, 0.5f};
    mutable SDL_Texture* texture_ = nullptr;
    mutable std::uint64_t textureTarget_ = 0;
};

}  // namespace engine
