#include "platform/physics/Collider2D.h"

#include <box2d/b2_body.h>
#include <box2d/b2_contact.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_polygon_shape.h>
#include <box2d/b2_world.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <span>

#include "platform/core/Reflection.h"
#include "platform/core/World.h"
#include "platform/log/Warn.h"
#include "platform/physics/ConvexPolygon.h"
#include "platform/physics/PhysicsUnits.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody2D.h"

namespace engine {

using physics::Pose2D;

namespace {

// Changes of an object's place relative to its body below this (units, or share of a unit for
// scale) are rounding from the trip through the hierarchy, not moves.
constexpr float kShapeTolerance = 1e-4f;

// Box2D asserts on polygons whose area is near its float epsilon; anything this small (a tenth
// of a pixel squared at 100 pixels per unit) is no shape.
constexpr float kMinCoreArea = 1e-6f;  // square metres

// Impacts slower than this do not bounce, so bodies come to rest instead of buzzing.
constexpr float kBounceThreshold = 1.0f;  // units per second

// A shape's core holds at most Box2D's vertex limit (coverWithAtMost sees to it).
struct Box2dPoints {
    std::array<b2Vec2, b2_maxPolygonVertices> points;
    int32 count = 0;
};

Box2dPoints box2dPoints(std::span<const Vec2> points) {
    Box2dPoints out;
    for (Vec2 p : points) {
        if (out.count == b2_maxPolygonVertices) break;
        out.points[static_cast<std::size_t>(out.count++)].Set(p.x, p.y);
    }
    return out;
}

}  // namespace

RigidBody2D* Collider2D::attachedRigidBody() const {
    return getComponentInParent<RigidBody2D>();
}

std::vector<Collider2D*> Collider2D::touching() const {
    std::vector<Collider2D*> out;
    touching(out);
    return out;
}

void Collider2D::touching(std::vector<Collider2D*>& out) const {
    out.clear();
    if (!fixture_ || !physics_) return;
    for (b2ContactEdge* e = fixture_->GetBody()->GetContactList(); e; e = e->next) {
        b2Contact* c = e->contact;
        if (!c->IsTouching()) continue;
        b2Fixture* other = nullptr;
        if (c->GetFixtureA() == fixture_) other = c->GetFixtureB();
        if (c->GetFixtureB() == fixture_) other = c->GetFixtureA();
        if (!other) continue;
        if (Collider2D* o = physics_->fixtureOwners_.find(other->GetUserData().pointer).get())
            out.push_back(o);
    }
}

void Collider2D::onEnable() {
    physics_ = &world().physics();
    // The fixture is made at the next step, once every body of the tree exists.
    if (!listed_) {
        physics_->colliders_.emplace_back(this);
        listed_ = true;
    }
}

void Collider2D::onDisable() {
    detach();
    if (listed_) {
        std::erase(physics_->colliders_, Ref<Collider2D>(this));
        listed_ = false;
    }
}

void Collider2D::onDestroy() {
    onDisable();
}

void Collider2D::massChanged() const {
    if (RigidBody2D* h = host_.get()) h->massDirty_ = true;
}

void Collider2D::destroyFixture() {
    if (!fixture_) return;
    physics_->fixtureOwners_.remove(key_);
    key_ = 0;
    fixture_->GetBody()->DestroyFixture(fixture_);
    fixture_ = nullptr;
    massChanged();
}

void Collider2D::destroyOwnBody() {
    if (!ownBody_) return;
    physics_->box2d().DestroyBody(ownBody_);
    ownBody_ = nullptr;
}

void Collider2D::detach() {
    if (!physics_) return;
    destroyFixture();
    destroyOwnBody();
    host_ = nullptr;
}

void Collider2D::fixtureGone() {
    fixture_ = nullptr;
    key_ = 0;
    host_ = nullptr;
}

Collider2D::Surface Collider2D::wantedSurface(const RigidBody2D* host) const {
    Surface s;
    if (material) {
        s.material = *material;
    } else if (host && host->material) {
        s.material = *host->material;
    }
    s.material.friction = physics::saneNonNegative(s.material.friction);
    s.material.bounciness = std::clamp(physics::finiteOr(s.material.bounciness, 0), 0.0f, 1.0f);
    s.group = std::clamp(collisionGroup, int{std::numeric_limits<std::int16_t>::min()},
                         int{std::numeric_limits<std::int16_t>::max()});
    return s;
}

bool Collider2D::cachedShape(const physics::PlaneTransform& toBody) {
    physics::ShapeCache& cache = physics_->shapes_;
    if (const auto* found = cache.find(builtOutline_, builtOffset_, toBody)) {
        shape_.core.assign(found->core.begin(), found->core.end());
        shape_.skin = found->skin;
        shape_.solid.assign(found->solid.begin(), found->solid.end());
        return !shape_.core.empty();
    }
    const bool made = rebuildShape(toBody);
    cache.add({{builtOutline_.begin(), builtOutline_.end()},
               builtOffset_,
               toBody,
               {shape_.core.begin(), shape_.core.end()},
               shape_.skin,
               {shape_.solid.begin(), shape_.solid.end()}});
    return made;
}

bool Collider2D::rebuildShape(const physics::PlaneTransform& toBody) {
    shape_ = {};
    std::vector<Vec2> points;
    points.reserve(builtOutline_.size());
    for (Vec2 p : builtOutline_) {
        const Vec2 q = toBody.point(p + builtOffset_);
        if (!(std::fabs(q.x) < physics::kMaxMagnitude && std::fabs(q.y) < physics::kMaxMagnitude)) {
            return false;
        }
        points.push_back(q);
    }
    std::vector<Vec2> hull = physics::convexHull(std::move(points));
    if (hull.empty()) return false;
    std::vector<Vec2> solid = physics::coverWithAtMost(std::move(hull), b2_maxPolygonVertices);
    std::vector<Vec2> metres = solid;
    for (Vec2& p : metres)
        p = p * physics::kMetresPerUnit;
    // Box2D rounds every polygon with a skin of b2_polygonRadius, which would make each shape
    // that much larger than authored (a tenth of a unit at this scale). The core is the outline
    // inset by the skin, so core and skin together are the outline; shapes too thin for that get
    // a thinner skin. Vertices closer than Box2D's slop would be merged by Box2D itself, and a
    // polygon left with no area would trip its assertions.
    for (const float skin : {b2_polygonRadius, b2_polygonRadius / 2, b2_polygonRadius / 4, 0.0f}) {
        std::vector<Vec2> core =
            physics::weld(skin > 0 ? physics::inset(metres, skin) : metres, b2_linearSlop);
        if (core.size() > b2_maxPolygonVertices) {
            core = physics::coverWithAtMost(std::move(core), b2_maxPolygonVertices);
        }
        if (core.size() >= 3 && physics::areaMoments(core).area > kMinCoreArea) {
            shape_.core.assign(core.begin(), core.end());
            shape_.skin = skin;
            shape_.solid.assign(solid.begin(), solid.end());
            return true;
        }
    }
    return false;
}

void Collider2D::createFixture(b2Body& body) {
    const Box2dPoints core = box2dPoints(shape_.core);
    b2PolygonShape polygon;
    polygon.Set(core.points.data(), core.count);
    polygon.m_radius = shape_.skin;
    b2FixtureDef def;
    def.shape = &polygon;
    def.isSensor = isTrigger;
    // Density only matters to Box2D's own mass, which RigidBody2D replaces; triggers weigh nothing.
    def.density = isTrigger ? 0.0f : 1.0f;
    def.friction = surface_.material.friction;
    def.restitution = surface_.material.bounciness;
    def.restitutionThreshold = physics::toMetres(kBounceThreshold);
    def.filter.groupIndex = static_cast<int16>(surface_.group);
    key_ = physics_->fixtureOwners_.add(*this);
    def.userData.pointer = key_;
    fixture_ = body.CreateFixture(&def);
    builtTrigger_ = isTrigger;
    massChanged();
}

void Collider2D::sync() {
    RigidBody2D* rb = getComponentInParent<RigidBody2D>();
    b2Body* target = nullptr;
    Pose2D frame;
    if (rb) {
        // A body made while this tree was being built gets its Box2D body when created.
        if (!rb->body_) {
            detach();
            return;
        }
        if (ownBody_) {
            destroyFixture();
            destroyOwnBody();
        }
        target = rb->body_;
        frame = rb->objectPose_;
    } else {
        const Pose2D pose = physics::poseOf(gameObject());
        if (!ownBody_) {
            if (!pose.finite()) return;
            b2BodyDef def;
            def.type = b2_staticBody;
            def.position = physics::toMetres(physics::sane(Vec2{pose.x, pose.y}));
            def.angle = pose.angle;
            ownBody_ = physics_->box2d().CreateBody(&def);
            ownPose_ = pose;
        } else if (!(pose == ownPose_) && pose.finite()) {
            ownBody_->SetTransform(physics::toMetres(physics::sane(Vec2{pose.x, pose.y})),
                                   pose.angle);
            ownPose_ = pose;
        }
        target = ownBody_;
        frame = ownPose_;
    }
    if (fixture_ && fixture_->GetBody() != target) destroyFixture();
    host_ = rb;

    outline(scratch_);
    const physics::PlaneTransform toBody = physics::relativeTo(frame, gameObject());
    bool reshaped = false;
    if (!built_ || scratch_ != builtOutline_ || !(offset == builtOffset_) ||
        !toBody.near(builtTransform_, kShapeTolerance)) {
        const bool asEarlier = earlierBuilt_ && scratch_ == earlierOutline_ &&
                               offset == earlierOffset_ &&
                               toBody.near(earlierTransform_, kShapeTolerance);
        if (built_) {
            builtOutline_.swap(earlierOutline_);
            std::swap(builtOffset_, earlierOffset_);
            std::swap(builtTransform_, earlierTransform_);
            std::swap(shape_, earlierShape_);
            earlierBuilt_ = true;
        }
        built_ = true;
        reshaped = true;
        if (!asEarlier) {
            builtOutline_.swap(scratch_);
            builtOffset_ = offset;
            builtTransform_ = toBody;
            if (!cachedShape(toBody) && !warned_) {
                warned_ = true;
                warn("Collider2D", "a collider of \"" + gameObject().name +
                                       "\" is too small or too flat for physics and meets nothing");
            }
        }
    }
    if (shape_.core.empty()) {
        destroyFixture();
        return;
    }

    const Surface surface = wantedSurface(rb);
    // A collider that becomes or stops being a trigger starts its contacts afresh, so one made a
    // trigger while overlapping something reports it.
    if (fixture_ && isTrigger != builtTrigger_) destroyFixture();
    if (!fixture_) {
        surface_ = surface;
        createFixture(*target);
        return;
    }
    if (reshaped) {
        // In place, so that contacts going on carry on instead of beginning again.
        const Box2dPoints core = box2dPoints(shape_.core);
        auto* polygon = static_cast<b2PolygonShape*>(fixture_->GetShape());
        polygon->Set(core.points.data(), core.count);
        polygon->m_radius = shape_.skin;
        // Placing the body where it is refreshes its bounds in the broad phase.
        target->SetTransform(target->GetPosition(), target->GetAngle());
        massChanged();
    }
    if (!(surface == surface_)) {
        if (!(surface.material == surface_.material)) {
            fixture_->SetFriction(surface.material.friction);
            fixture_->SetRestitution(surface.material.bounciness);
            for (b2ContactEdge* e = target->GetContactList(); e; e = e->next) {
                b2Contact* c = e->contact;
                if (c->GetFixtureA() != fixture_ && c->GetFixtureB() != fixture_) continue;
                c->ResetFriction();
                c->ResetRestitution();
            }
        }
        if (surface.group != surface_.group) {
            b2Filter filter = fixture_->GetFilterData();
            filter.groupIndex = static_cast<int16>(surface.group);
            fixture_->SetFilterData(filter);
        }
        surface_ = surface;
    }
}

namespace {
const auto registration = registerComponent<Collider2D>("Collider2D")
                              .field("offset", &Collider2D::offset)
                              .field("isTrigger", &Collider2D::isTrigger)
                              .field("material", &Collider2D::material)
                              .field("collisionGroup", &Collider2D::collisionGroup);
}  // namespace

}  // namespace engine
