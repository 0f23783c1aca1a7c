/*
 * Checks the world and local sides of a transform against each other and against poses worked out
 * by hand. The first two tests build small hierarchies in an engine's world, set local or world
 * values and read back the other side. The last works on quaternions alone, with no world.
 */
#include <gtest/gtest.h>

#include "TestWorld.h"

using engine::GameObject;
using engine::Vec3;

namespace {

void expectNear(Vec3 a, Vec3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}

TEST(Transform, WorldAndLocalConvertThroughTheHierarchy) {
    auto engine = enginetest::makeEngine();
    engine::World& world = engine->world();
    GameObject& parent = world.createObject("parent");
    parent.setLocalPosition({10, 5, 0});
    parent.setLocalEulerAngles({0, 0, 90});
    parent.setLocalScale({2, 2, 1});
    GameObject& child = world.createObject("child", &parent);
    child.setLocalPosition({1, 0, 0});
    // The local (1, 0, 0) is scaled to (2, 0, 0), turned a quarter to (0, 2, 0), then moved by
    // (10, 5, 0).
    expectNear(child.position(), {10, 7, 0});
    expectNear(parent.inverseTransformPoint({10, 7, 0}), {1, 0, 0});

    child.setPosition({0, 0, 0});
    expectNear(child.position(), {0, 0, 0});
    child.setEulerAngles({0, 0, 30});
    // World 30 under a parent at 90 is -60, reported as 300.
    expectNear(child.localEulerAngles(), {0, 0, 300});
    expectNear(child.eulerAngles(), {0, 0, 30});

    // Reparenting keeps the world pose.
    child.setParent(nullptr);
    expectNear(child.position(), {0, 0, 0});
    expectNear(child.eulerAngles(), {0, 0, 30});
    expectNear(child.localScale(), {2, 2, 1});
}

TEST(Transform, HalfTurnAboutTheVerticalMirrorsAFigure) {
    auto engine = enginetest::makeEngine();
    GameObject& figure = engine->world().createObject("figure");
    GameObject& hand = engine->world().createObject("hand", &figure);
    hand.setLocalPosition({2, 1, 0});
    figure.setLocalEulerAngles({0, 180, 0});
    expectNear(hand.position(), {-2, 1, 0});
    expectNear(figure.eulerAngles(), {0, 180, 0});
}

TEST(Transform, EulerAnglesRoundTripInTheirOrder) {
    const Vec3 cases[] = {{0, 0, 45}, {30, 0, 0}, {0, 200, 0}, {10, 20, 30}, {350, 100, 5}};
    for (Vec3 e : cases) {
        const engine::Quat q = engine::Quat::euler(e);
        const engine::Quat back = engine::Quat::euler(q.toEuler());
        const Vec3 p{0.3f, -0.7f, 0.2f};
        // Rotated points are compared, not angles, since different triples can mean the same turn.
        expectNear(q.rotate(p), back.rotate(p));
    }
    // z is applied first, then x, then y.
    const engine::Quat q = engine::Quat::euler({90, 90, 0});
    // The x turn takes (0, 1, 0) to (0, 0, 1), which the y turn takes to (1, 0, 0); the other
    // order would end at (0, 0, 1).
    expectNear(q.rotate({0, 1, 0}), {1, 0, 0});
}

}  // namespace
