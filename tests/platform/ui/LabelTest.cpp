/*
 * Checks labels by two measures: the lit pixels of the frame just drawn, and renderCount(), which
 * tells a fresh rendering of the text from a mere redraw. Each test builds its own headless
 * UiWorld, places a label at the centre of the canvas, steps the engine and then scans a screen
 * rect for ink. A change to a label shows only after the next step, so each measurement follows
 * one. Sizes and positions are compared with tolerances, render counts exactly.
 */
#include <gtest/gtest.h>

#include "UiWorld.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/Label.h"

using engine::Color;
using engine::Label;
using engine::ScreenRect;
using engine::TextAlignment;
using uitest::lit;

namespace {

// Lit pixels of the last frame inside `r`, and their extent.
struct Ink {
    // With no lit pixel the extents stay inverted, left and top huge and right and bottom -1, so a
    // loop from top to bottom runs zero times. Check count before relying on the extents.
    int count = 0;
    int left = INT32_MAX, right = -1, top = INT32_MAX, bottom = -1;
};
// The rect's right and bottom are exclusive, while the extents returned are inclusive pixel
// positions: a rect from 340 to 940 scans columns 340 to 939, and ink in the last one gives right
// = 939.
Ink inkIn(const uitest::UiWorld& ui, const ScreenRect& r) {
    Ink ink;
    for (int y = static_cast<int>(r.y); y < static_cast<int>(r.bottom()); ++y) {
        for (int x = static_cast<int>(r.x); x < static_cast<int>(r.right()); ++x) {
            // A pixel counts once its channels add up to more than 0.3, so the faintest edge
            // pixels of a glyph are left out.
            if (!lit(ui.at(x, y))) continue;
            ++ink.count;
            ink.left = std::min(ink.left, x);
            ink.right = std::max(ink.right, x);
            ink.top = std::min(ink.top, y);
            ink.bottom = std::max(ink.bottom, y);
        }
    }
    return ink;
}

// Every call places its label at the same spot under the same name, so labels made in one world
// overlap. The text is set before any step, so the first frame already renders it.
Label& label(uitest::UiWorld& ui, const std::string& text, float fontSize = 40) {
    auto& l = ui.element("label", {0, 0}, {600, 120}).addComponent<Label>();
    l.text = text;
    l.fontSize = fontSize;
    return l;
}

TEST(Label, DrawsItsTextInItsRectAndRendersItOnlyWhenItChanges) {
    uitest::UiWorld ui;
    Label& l = label(ui, "Souls 1234");
    ui.engine.step();
    const ScreenRect rect = l.getComponent<engine::UiRect>()->screenRect();
    EXPECT_GT(inkIn(ui, rect).count, 300) << "the text shows";
    EXPECT_EQ(inkIn(ui, {0, 0, rect.x, 720}).count, 0) << "and only inside its rect";
    EXPECT_EQ(l.renderCount(), 1u);

    for (int i = 0; i < 5; ++i)
        ui.engine.step();
    EXPECT_EQ(l.renderCount(), 1u) << "unchanged text is not rendered again";

    // Red at half opacity over black comes to about 0.5, which still passes the 0.3 threshold of
    // lit(); the 0.51 limit below leaves room for rounding.
    l.color = {1, 0, 0, 0.5f};
    ui.engine.step();
    EXPECT_EQ(l.renderCount(), 1u) << "colour and opacity are applied when drawing";
    const Ink red = inkIn(ui, rect);
    bool reddish = true;
    for (int y = red.top; y <= red.bottom; ++y) {
        for (int x = red.left; x <= red.right; ++x) {
            const Color c = ui.at(x, y);
            reddish = reddish && c.g < 0.01f && c.r <= 0.51f;
        }
    }
    EXPECT_TRUE(reddish) << "half-transparent red over black";

    // Counted again in the present colour, because a dimmer colour needs more glyph coverage to
    // count as lit. The longer text is then compared under the same condition.
    const int before = inkIn(ui, rect).count;
    l.text = "Souls 12345678";
    ui.engine.step();
    EXPECT_EQ(l.renderCount(), 2u);
    EXPECT_GT(inkIn(ui, rect).count, before);
    // Two steps follow but the count rises only from 2 to 3: the second frame reuses the new
    // size's rendering.
    l.fontSize = 20;
    ui.engine.step();
    ui.engine.step();
    EXPECT_EQ(l.renderCount(), 3u) << "a new size is one more rendering";
}

// A pop-up's label grows with its object: its text is rendered once, and the scale draws it
// smaller, centred where the full-size text sits; at the scale of one it is the full size.
TEST(Label, AnObjectScaleDrawsOneRenderingScaled) {
    uitest::UiWorld ui;
    Label& l = label(ui, "+6 SOULS", 56);
    engine::GameObject& o = l.gameObject();
    o.setLocalScale({1, 1, 1});
    ui.engine.step();
    const ScreenRect rect = l.getComponent<engine::UiRect>()->screenRect();
    const Ink full = inkIn(ui, rect);
    ASSERT_GT(full.count, 300);
    const std::uint64_t first = l.renderCount();
    // The list has to end at 1, since the pixel count after the loop is compared with the
    // full-size one. The z scale of zero must not keep the label from drawing.
    for (const float s : {0.1f, 0.35f, 0.6f, 0.85f, 0.99f, 1.0f}) {
        o.setLocalScale({s, s, 0});
        ui.engine.step();
        const Ink ink = inkIn(ui, rect);
        const float wide = static_cast<float>(full.right - full.left);
        // For a full width of 200 pixels, a scale of 0.35 should give 70, within 200 * 0.05 + 2 =
        // 12.
        EXPECT_NEAR(static_cast<float>(ink.right - ink.left), wide * s, wide * 0.05f + 2) << s;
        EXPECT_NEAR((ink.left + ink.right) * 0.5f, (full.left + full.right) * 0.5f, 2) << s;
    }
    EXPECT_EQ(l.renderCount(), first) << "the animation renders no text";
    EXPECT_EQ(inkIn(ui, rect).count, full.count) << "back at full size, the same pixels";

    o.setLocalScale({1.5f, 1.5f, 0});
    ui.engine.step();
    EXPECT_EQ(l.renderCount(), first + 1) << "above the scale of one, a larger class";
    // The rect is still the one measured at the scale of one, so only ink inside it counts: the
    // enlarged text has to fit there for its width to be seen.
    EXPECT_GT(inkIn(ui, rect).right - inkIn(ui, rect).left, (full.right - full.left) * 1.4f);
}

TEST(Label, ShrinkingToFitKeepsALongNameInsideItsRect) {
    uitest::UiWorld ui;
    Label& l = label(ui, "Thunderstorm Thunderstorm", 60);
    ui.engine.step();
    const ScreenRect rect = l.getComponent<engine::UiRect>()->screenRect();
    EXPECT_GT(l.renderedSize().x, rect.width) << "at its size the text runs over";
    // Taken before shrinking is switched on, as the height of a line at size 60; the short text at
    // the end must return to exactly this.
    const float fullHeight = l.renderedSize().y;
    l.shrinkToFit = true;
    ui.engine.step();
    EXPECT_LE(l.renderedSize().x, rect.width);
    EXPECT_GT(l.renderedSize().x, rect.width * 0.8f) << "no smaller than it needs";
    // Scans the whole screen instead of the rect, so that text running over either side would be
    // found.
    const Ink ink = inkIn(ui, {0, 0, 1280, 720});
    EXPECT_GE(ink.left, static_cast<int>(rect.x));
    EXPECT_LE(ink.right, static_cast<int>(rect.right()));
    const std::uint64_t renders = l.renderCount();
    ui.engine.step();
    ui.engine.step();
    EXPECT_EQ(l.renderCount(), renders) << "the fitted size is kept from frame to frame";
    l.text = "Dagger";
    ui.engine.step();
    EXPECT_EQ(l.renderedSize().y, fullHeight) << "a text that fits keeps its size";
}

TEST(Label, AlignsItsTextToTheEdgesOfItsRect) {
    struct Case {
        const char* name;
        TextAlignment alignment;
    };
    using H = TextAlignment::Horizontal;
    using V = TextAlignment::Vertical;
    // Three cases are enough to use each horizontal and each vertical alignment once.
    const Case cases[] = {{"top left", {H::Left, V::Top}},
                          {"middle center", {H::Center, V::Middle}},
                          {"bottom right", {H::Right, V::Bottom}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        uitest::UiWorld ui;
        Label& l = label(ui, "HIT", 60);
        l.alignment = c.alignment;
        ui.engine.step();
        const ScreenRect r = l.getComponent<engine::UiRect>()->screenRect();
        const Ink ink = inkIn(ui, r);
        ASSERT_GT(ink.count, 0);
        // Distance of the ink's middle from the rect's: ink from 560 to 721 in a rect from 340 to
        // 940 gives 640.5 - 640 = 0.5.
        const float midX = (static_cast<float>(ink.left + ink.right) / 2) - (r.x + r.width / 2);
        const float midY = (static_cast<float>(ink.top + ink.bottom) / 2) - (r.y + r.height / 2);
        switch (c.alignment.horizontal) {
            case H::Left:
                EXPECT_LT(ink.left - r.x, 10);
                break;
            case H::Center:
                EXPECT_LT(std::abs(midX), 4);
                break;
            case H::Right:
                EXPECT_LT(r.right() - ink.right, 10);
                break;
        }
        switch (c.alignment.vertical) {
            case V::Top:
                EXPECT_LT(ink.top - r.y, 20) << "the line's ascent sits on the top edge";
                break;
            case V::Middle:
                EXPECT_LT(std::abs(midY), 8);
                break;
            case V::Bottom:
                // "HIT" has no descenders, so the space kept for them stays empty under the
                // letters and the limit is wider than at the sides.
                EXPECT_LT(r.bottom() - ink.bottom, 25) << "the descent sits on the bottom edge";
                break;
        }
    }
}

TEST(Label, ALineBreakStartsANewLine) {
    uitest::UiWorld ui;
    Label& one = label(ui, "Wave 3");
    ui.engine.step();
    // Copied before the text changes, because the same label is measured again with two lines.
    const float single = one.renderedSize().y;
    one.text = "Wave 3\nBoss";
    ui.engine.step();
    EXPECT_GT(one.renderedSize().y, single * 1.8f);
    const Ink ink = inkIn(ui, one.getComponent<engine::UiRect>()->screenRect());
    EXPECT_GT(static_cast<float>(ink.bottom - ink.top), single);
}

TEST(Label, LabelsOfOneSizeShareOneFont) {
    uitest::UiWorld ui;
    // The font store outlives a single world, so only the growth in its count is meaningful. Size
    // 37 is set by no other test here, which keeps an earlier test's font from hiding an opening.
    const std::size_t before = engine::Fonts::instance().openedCount();
    for (const char* text : {"one", "two", "three"})
        label(ui, text, 37);
    label(ui, "bold", 37).bold = true;
    ui.engine.step();
    ui.engine.step();
    EXPECT_EQ(engine::Fonts::instance().openedCount() - before, 2u) << "regular and bold";
}

}  // namespace

namespace {

TEST(Label, ScaledAwayToNothingItDrawsNothing) {
    uitest::UiWorld ui;
    Label& l = label(ui, "+6 SOULS");
    // Scaled to zero before its first frame; the second half shows that a label which started out
    // invisible still appears once it is scaled up.
    l.gameObject().setLocalScale({0, 0, 0});
    ui.engine.step();
    EXPECT_EQ(inkIn(ui, {0, 0, 1280, 720}).count, 0) << "not even a speck";
    l.gameObject().setLocalScale({1, 1, 1});
    ui.engine.step();
    EXPECT_GT(inkIn(ui, {0, 0, 1280, 720}).count, 100);
}

}  // namespace

namespace {

TEST(Label, AnOutlineRimsDarkTextInItsOwnColour) {
    uitest::UiWorld ui;
    Label& l = label(ui, "MISSED!", 48);
    l.color = {0, 0, 0, 1};
    ui.engine.step();
    const ScreenRect rect = l.getComponent<engine::UiRect>()->screenRect();
    EXPECT_EQ(inkIn(ui, rect).count, 0) << "black on black shows nothing";

    l.outlineWidth = 3;
    l.outlineColor = {0, 1, 0, 1};
    ui.engine.step();
    const Ink rim = inkIn(ui, rect);
    EXPECT_GT(rim.count, 300) << "the rim shows round the glyphs";
    bool green = true;
    for (int y = rim.top; y <= rim.bottom; ++y) {
        for (int x = rim.left; x <= rim.right; ++x) {
            const Color c = ui.at(x, y);
            // Green itself is left free, so both the black glyphs and the green rim pass, blended
            // edges included.
            green = green && c.r < 0.01f && c.b < 0.01f;
        }
    }
    EXPECT_TRUE(green);
    // One rendering for the plain text and one for the outline: its width and colour are set
    // before the same step and cost a single rendering together.
    EXPECT_EQ(l.renderCount(), 2u);
    ui.engine.step();
    EXPECT_EQ(l.renderCount(), 2u) << "the rim is rendered with the text, not every frame";
}

}  // namespace
