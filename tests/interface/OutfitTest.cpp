/*
 * Checks how copied figures get their clothes colours from an optional wardrobe in the scene. Each
 * figure is instantiated from an inactive original and then activated, and the colours are read
 * from the sprite renderers of its parts. The main test runs one world with a wardrobe beside one
 * without, in step and from the same seed, to show that the choice of outfit draws nothing from
 * the game's random numbers.
 */
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include "interface/Outfit.h"
#include "interface/SceneWorld.h"
#include "interface/Wardrobe.h"
#include "platform/render/SpriteRenderer.h"

namespace {

// A wardrobe of three outfits (or none) and an inactive figure of three parts to copy.
class WardrobeWorld : public scenetest::SceneWorld {
public:
    explicit WardrobeWorld(bool withWardrobe) : SceneWorld(layout(withWardrobe)) {
        // Both kinds of world get the same seed, which makes their next random numbers comparable.
        world().random().setSeed(42);
    }

    engine::GameObject& copy() {
        engine::GameObject* figure = nullptr;
        for (const auto& root : scene().roots)
            if (root->name == "Figure") figure = root.get();
        engine::GameObject& c = world().instantiate(*figure);
        c.setActive(true);
        return c;
    }
    static engine::Color colourOf(engine::GameObject& figure, const char* part) {
        return figure.findChild(part)->getComponent<engine::SpriteRenderer>()->color;
    }

private:
    // Static because its result is passed to the base class, before this object exists. The
    // wardrobe text ends in its own comma, so the list is valid JSON with or without it.
    static std::string layout(bool withWardrobe) {
        const std::string wardrobe = R"({"name": "Wardrobe", "components": [{"type": "Wardrobe",
            "seed": 3, "jackets": ["#ff0000", "#00ff00", "#0000ff"],
            "trousers": ["#880000", "#008800", "#000088"],
            "hoods": ["#440000", "#004400", "#000044"]}]},)";
        return R"({"objects": [)" + (withWardrobe ? wardrobe : "") + R"({"name": "Figure",
             "active": false,
             "components": [{"type": "Outfit", "jacket": ["Figure/Torso", "Figure/Arm"],
                             "trousers": ["Figure/Leg"], "hood": ["Figure/Head"]}],
             "children": [
               {"name": "Torso", "components": [{"type": "SpriteRenderer"}]},
               {"name": "Arm", "components": [{"type": "SpriteRenderer"}]},
               {"name": "Leg", "components": [{"type": "SpriteRenderer"}]},
               {"name": "Head", "components": [{"type": "SpriteRenderer"}]}]}]})";
    }
};

TEST(Wardrobe, EnemiesComeInSeveralWholeOutfitsWithoutTouchingTheGamesRandomSource) {
    WardrobeWorld w(true), plain(false);
    std::set<float> reds, greens, blues;
    for (int i = 0; i < 12; ++i) {
        engine::GameObject& figure = w.copy();
        const engine::Color jacket = WardrobeWorld::colourOf(figure, "Torso");
        EXPECT_EQ(WardrobeWorld::colourOf(figure, "Arm"), jacket);
        // One outfit, never a mix: the trousers and hood are the jacket's column.
        const engine::Color trousers = WardrobeWorld::colourOf(figure, "Leg");
        const engine::Color hood = WardrobeWorld::colourOf(figure, "Head");
        // Each trousers colour has a single channel at 0x88, or 136 / 255 = 0.533, so the sum is
        // the same whichever outfit was picked.
        EXPECT_NEAR(trousers.r + trousers.g + trousers.b, 0x88 / 255.0f, 1e-3f);
        // Ties the parts to one column: with a green jacket the trousers must have no red and the
        // hood must have some green.
        EXPECT_EQ(jacket.r > 0, trousers.r > 0);
        EXPECT_EQ(jacket.g > 0, hood.g > 0);
        reds.insert(jacket.r);
        greens.insert(jacket.g);
        blues.insert(jacket.b);
        // The plain world makes the same number of copies, so any draws that copying itself causes
        // stay equal on both sides.
        plain.copy();
    }
    // A channel's set holds both 0 and 1 only if its colour turned up and another did too. Three
    // outfits give 2 + 2 + 2; if red never came, its set would hold only 0 and the sum would be 5.
    EXPECT_EQ(reds.size() + greens.size() + blues.size(), 6u) << "all three outfits turn up";
    EXPECT_EQ(w.world().random().next(), plain.world().random().next())
        << "the game's seeded numbers are the same with and without the wardrobe";
}

TEST(Wardrobe, WithoutAWardrobeAFigureKeepsItsAuthoredColour) {
    WardrobeWorld w(false);
    engine::GameObject& figure = w.copy();
    EXPECT_EQ(WardrobeWorld::colourOf(figure, "Torso"), (engine::Color{1, 1, 1, 1}));
}

}  // namespace
