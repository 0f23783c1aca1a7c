/*
 * Each frame copies the positions of the cape's pieces into the line renderer, then checks a
 * game-time timer that switches the anchor hinge's motor speed. The drawing and the motor are
 * independent: without a line renderer the hinge is still driven.
 */
#include "interface/Cloak.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Reflection.h"
#include "platform/core/World.h"
#include "platform/physics/HingeJoint2D.h"
#include "platform/render/LineRenderer.h"

namespace {

const auto registration = engine::registerComponent<Cloak>("Cloak")
                              .field("pieces", &Cloak::pieces)
                              .field("anchor", &Cloak::anchor)
                              .field("pendulumDelay", &Cloak::pendulumDelay)
                              .field("motorSpeed", &Cloak::motorSpeed);

}  // namespace

void Cloak::onCreate() {
    lr = getComponent<engine::LineRenderer>();
}

void Cloak::onFrame() {
    if (engine::LineRenderer* line = lr.get()) {
        line->useWorldSpace = true;
        line->points.resize(pieces.size());
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            // A piece that has gone keeps the line's last point for it rather than folding the
            // cape onto the origin.
            if (const engine::GameObject* piece = pieces[i].get())
                line->points[i] = piece->position();
        }
    }
    const double now = world().clock().time();
    if (now > timer + pendulumDelay) {
        // Adding 1 and wrapping at 2 gives two alternating values: 0, 1, 0, or from 0.5, 1.5 and
        // back.
        motorSpeed = std::fmod(motorSpeed + 1, 2.0f);
        if (engine::GameObject* a = anchor.get()) {
            if (auto* hinge = a->getComponent<engine::HingeJoint2D>()) {
                hinge->useMotor = true;
                hinge->motorSpeed = motorSpeed;
                hinge->maxMotorTorque = 200;
            }
        }
        // Counts from this frame, not from the due time, so a long frame causes one flip and no
        // catching up.
        timer = now;
    }
}
