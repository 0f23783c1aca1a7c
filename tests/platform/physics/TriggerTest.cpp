/*
 * Checks which overlaps are reported as trigger contacts, how often and to whom. Most tests give
 * the objects a ContactLog, run some frames and compare the whole list of names, so a repeated
 * report fails just as a lost one does. Between runs the tests move objects, switch them off or
 * destroy their bodies, and the next run shows what that did to the contacts.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PhysicsTest.h"
#include "platform/core/World.h"

using engine::BodyType2D;
using engine::GameObject;
using engine::Vec2;
using physicstest::ContactLog;
using physicstest::PhysicsTest;
using Names = std::vector<std::string>;

namespace {

// The speed is fixed in the test, so the time has to be long enough for the mover to come out on
// the far side.
struct Crossing {
    double frame;    // real seconds per frame
    float gateSize;  // the trigger's side
    double seconds;  // how long the crossing runs
};

class CrossingTrigger : public physicstest::PhysicsTest,
                        public ::testing::WithParamInterface<Crossing> {};

TEST_P(CrossingTrigger, IsReportedOnceToBothObjectsNamingTheOther) {
    const Crossing c = GetParam();
    GameObject& gate = object("gate", {0, 0});
    box(gate, {c.gateSize, c.gateSize}, /*trigger=*/true);
    ContactLog& gateLog = log(gate);
    // Half the mover's side plus a gap of 0.1 keeps the two apart at the start: with a gate of 4
    // the mover begins at -2.6 and its front edge at -2.1.
    GameObject& mover = object("mover", {-(c.gateSize / 2 + 0.6f), 0});
    body(mover).setVelocity({100, 0});
    box(mover, {1, 1});
    ContactLog& moverLog = log(mover);

    run(c.seconds, c.frame);

    EXPECT_GT(mover.position().x, c.gateSize / 2 + 0.5f) << "the mover is through the gate";
    EXPECT_EQ(gateLog.met, Names{"mover"});
    EXPECT_EQ(moverLog.met, Names{"gate"});
}

// The first two differ only in frame length, one step per frame against three. In the last one a
// step covers 1.67 units, so the mover goes from -1.1 to 0.57 and on to 2.23, and overlaps the
// gate at just one of these stops.
INSTANTIATE_TEST_SUITE_P(Frames, CrossingTrigger,
                         ::testing::Values(Crossing{1.0 / 60, 4, 0.2}, Crossing{1.0 / 20, 4, 0.2},
                                           // Six steps in one frame: the contact begins at the
                                           // second and ends at the third.
                                           Crossing{1.0 / 10, 1, 0.1}));

TEST_F(PhysicsTest, OnlyPairsWithADynamicBodyAndNoSharedNegativeGroupMeet) {
    struct Case {
        const char* what;
        BodyType2D mover;
        bool moverIsTrigger;
        bool gateHasBody;
        // Ignored when gateHasBody is false: the gate is then a collider without a body and
        // behaves as a static one.
        BodyType2D gate;
        int moverGroup, gateGroup;
        bool meet;
    };
    const Case cases[] = {
        {"dynamic through a static trigger", BodyType2D::Dynamic, false, false, BodyType2D::Static,
         0, 0, true},
        {"a dynamic trigger through a static solid", BodyType2D::Dynamic, true, false,
         BodyType2D::Static, 0, 0, true},
        {"dynamic through a kinematic trigger", BodyType2D::Dynamic, false, true,
         BodyType2D::Kinematic, 0, 0, true},
        {"kinematic through a static trigger (Box2D: no two non-dynamic bodies meet)",
         BodyType2D::Kinematic, false, false, BodyType2D::Static, 0, 0, false},
        {"parts of one figure", BodyType2D::Dynamic, false, false, BodyType2D::Static, -3, -3,
         false},
        {"parts of two figures", BodyType2D::Dynamic, false, false, BodyType2D::Static, -3, -4,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        startOver();
        GameObject& gate = object("gate", {0, 0});
        if (c.gateHasBody) {
            auto& b = gate.addComponent<engine::RigidBody2D>();
            b.bodyType = c.gate;
        }
        // Exactly one of the pair is a trigger, so nothing blocks the mover and it gets through
        // whether or not a contact is reported.
        auto& gateShape = box(gate, {4, 4}, !c.moverIsTrigger);
        // In Box2D two shapes with the same negative group never meet, while different groups,
        // such as -3 and -4, fall back to the usual rules.
        gateShape.collisionGroup = c.gateGroup;
        ContactLog& gateLog = log(gate);
        GameObject& mover = object("mover", {-3, 0});
        body(mover, c.mover).setVelocity({100, 0});
        box(mover, {1, 1}, c.moverIsTrigger).collisionGroup = c.moverGroup;
        run(0.2);
        // Without this check, a mover that never reached the gate would look like a pair that
        // doesn't meet.
        EXPECT_GT(mover.position().x, 3) << "the mover passes";
        EXPECT_EQ(gateLog.met.size(), c.meet ? 1u : 0u);
    }
}

TEST_F(PhysicsTest, InactiveObjectsMeetNothingAndMeetAgainWhenBack) {
    GameObject& gate = object("gate", {0, 0});
    box(gate, {4, 4}, true);
    ContactLog& gateLog = log(gate);
    GameObject& mover = object("mover", {0, 0});
    body(mover);
    box(mover, {1, 1});
    ContactLog& moverLog = log(mover);
    // The two overlap from the start, so only the switch keeps them from meeting.
    mover.setActive(false);
    run(0.2);
    EXPECT_TRUE(gateLog.met.empty());

    mover.setActive(true);
    run(0.2);
    EXPECT_EQ(gateLog.met, Names{"mover"});
    EXPECT_EQ(moverLog.met, Names{"gate"});

    // Each absence lasts several frames and each return begins a new contact, whichever side was
    // away: one report from before and two from here make three.
    mover.setActive(false);
    run(0.1);
    mover.setActive(true);
    run(0.1);
    gate.setActive(false);
    run(0.1);
    gate.setActive(true);
    run(0.1);
    // The inner parentheses are needed because the macro would take the commas between the braces
    // for its own.
    EXPECT_EQ(gateLog.met, (Names{"mover", "mover", "mover"}));
    EXPECT_EQ(moverLog.met, (Names{"gate", "gate", "gate"}));
}

// On meeting anything, switches the other object off.
class Bouncer : public engine::Component {
public:
    int met = 0;

protected:
    void onTriggerEnter(engine::Component& other) override {
        ++met;
        // The two sides of a contact are told one after the other, so this has to cancel the call
        // that the other side was still to get for the same pair.
        other.gameObject().setActive(false);
    }
};

TEST_F(PhysicsTest, AContactIsDroppedWhenAnEarlierReceiverSwitchesTheOtherOff) {
    GameObject& gate = object("gate", {0, 0});
    box(gate, {4, 4}, true);
    auto& gateBouncer = gate.addComponent<Bouncer>();
    GameObject& mover = object("mover", {0, 0});
    body(mover);
    box(mover, {1, 1});
    auto& moverBouncer = mover.addComponent<Bouncer>();
    run(0.1);
    EXPECT_EQ(gateBouncer.met + moverBouncer.met, 1) << "whichever heard first, the other did not";
}

TEST_F(PhysicsTest, AChildColliderFollowsItsObjectAndKeepsItsContactWhileMoving) {
    GameObject& target = object("target", {3, 0});
    box(target, {1, 1});
    ContactLog& targetLog = log(target);
    GameObject& fighter = object("fighter", {0, 0});
    body(fighter);
    // The fist has no body of its own, so its collider belongs to the fighter's body. At 10 units
    // up it starts out of the target's reach.
    GameObject& fist = object("fist", {0, 10}, &fighter);
    box(fist, {1, 1}, true);
    ContactLog& fistLog = log(fist);
    run(0.1);
    EXPECT_TRUE(targetLog.met.empty());

    fist.setLocalPosition(Vec2{3, 0});
    run(0.1);
    // The fist jumps between 2.8 and 3.2 and its width grows from 1 to 1.29, yet it overlaps the
    // target, which spans 2.5 to 3.5, the whole time. If a move or a new size began a fresh
    // contact, the logs would hold more than one name.
    for (int i = 0; i < 30; ++i) {
        fist.setLocalPosition(Vec2{3.0f + (i % 2 ? 0.2f : -0.2f), 0});
        auto& shape = *fist.getComponent<engine::BoxCollider2D>();
        shape.size = {1.0f + 0.01f * static_cast<float>(i), 1};
        run(1.0 / 60);
    }
    EXPECT_EQ(targetLog.met, Names{"fist"});
    EXPECT_EQ(fistLog.met, Names{"target"});
}

TEST_F(PhysicsTest, AStandaloneColliderMovedByCodeCarriesItsTrigger) {
    GameObject& gate = object("gate", {20, 0});
    box(gate, {2, 2}, true);
    ContactLog& gateLog = log(gate);
    GameObject& idle = object("idle", {0, 0});
    body(idle);
    box(idle, {1, 1});
    run(0.1);
    EXPECT_TRUE(gateLog.met.empty());
    // Neither object has a velocity. The jump alone puts the gate, now spanning -0.5 to 1.5, over
    // the idle body.
    gate.setPosition({0.5f, 0, 0});
    run(0.1);
    EXPECT_EQ(gateLog.met, Names{"idle"});
}

TEST_F(PhysicsTest, AColliderWhoseBodyGoesStaysOnAsAStaticOne) {
    GameObject& crate = object("crate", {0, 0});
    auto& crateBody = body(crate);
    box(crate, {2, 2}, true);
    ContactLog& crateLog = log(crate);
    run(0.1);
    // Only the component goes: the crate and its collider remain and have to keep their place in
    // the world without it.
    world().destroyImmediate(crateBody);
    GameObject& mover = object("mover", {-3, 0});
    body(mover).setVelocity({50, 0});
    box(mover, {1, 1});
    run(0.2);
    // The crate no longer has a dynamic body, so this report depends on the mover having one.
    EXPECT_EQ(crateLog.met, Names{"mover"});
    EXPECT_NEAR(crate.position().x, 0, 1e-4);
}

}  // namespace
