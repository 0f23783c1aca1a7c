#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/AdditiveFill.h"
#include "platform/render/Camera.h"

struct SDL_Surface;
struct SDL_Texture;

namespace engine {

struct DrawContext;
class SpriteRenderer;
class Sprite;

// Many sprites drawn together: one SDL geometry call for each run of the same texture and blend.
// Into an image drawn by SDL's software renderer, additive quads are filled here instead: that
// renderer fills every triangle through a temporary image of its bounding box, which costs a
// frame of bolts tens of milliseconds. Holds nothing between frames but reused buffers.
class QuadBatch {
public:
    void clear() {
        quads_.clear();
        projected_ = nullptr;
    }
    // The sprite of `renderer` where its object is, as the camera of `context` sees it, enabled
    // or not; nothing for a renderer without a sprite or with a transparent colour. The camera
    // stays where it is from one clear to the next.
    void add(const SpriteRenderer& renderer, const DrawContext& context);
    // The same for a renderer whose object's parent has `parentToWorld` for its localToWorld,
    // worked out once for all its children.
    void add(const SpriteRenderer& renderer, const DrawContext& context,
             const Affine& parentToWorld);
    std::size_t size() const { return quads_.size(); }
    // Draws what was added, in order. `software` is the image the target draws into when SDL's
    // software renderer draws it, else null.
    void draw(const DrawContext& context, SDL_Surface* software);

private:
    struct Quad {
        const std::shared_ptr<Sprite>* sprite;  // the renderer's, for the draw that adds it
        Vec2 px[4];  // bottom-left, bottom-right, top-right, top-left, in pixels from the top-left
        Color color;
        bool additive;
    };
    void addAt(const SpriteRenderer& renderer, const DrawContext& context, const Affine& transform);
    void flushGeometry(const DrawContext& context, SDL_Texture* texture, bool additive);
    struct Prepared {
        std::weak_ptr<Sprite> sprite;  // another sprite may come to live at the same address
        bool usable = false;
        std::uint64_t identity = 0;  // new pixels, a new number: a recorded frame tells them apart
        detail::AdditiveTexture texture;
    };
    // The sprite made ready for filling, prepared on its first fill; null if it cannot be.
    const Prepared* prepared(const std::shared_ptr<Sprite>& sprite);
    std::unordered_map<const Sprite*, Prepared> prepared_;

    std::vector<Quad> quads_;
    const Camera* projected_ = nullptr;  // the camera `projection_` is of, since the last clear
    Camera::Projection projection_;
    std::vector<float> positions_;  // the geometry of one run, reused
    std::vector<int> colors_;
    std::vector<float> uvs_;
    std::vector<int> indices_;
};

}  // namespace engine
