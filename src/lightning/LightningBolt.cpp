/*
 * Draws a jagged bolt as a chain of line objects that are made once and used again. Initialize
 * fills InactiveLineObj, and ActivateBolt moves lines from there to ActiveLineObj in path order,
 * beginning at the source. UpdateBolt then lowers Alpha frame by frame and Draw colours the lines
 * by it. Start, End and GetPoint read the path from the active lines, so they mean something only
 * after a bolt has been fired. Before a bolt is fired again, DeactivateSegments must give its
 * lines back.
 */
#include "lightning/LightningBolt.h"

#include <algorithm>
#include <cmath>

#include "lightning/Line.h"
#include "platform/core/GameObject.h"
#include "platform/core/Reflection.h"
#include "platform/core/World.h"

namespace {

const auto registration = engine::registerComponent<LightningBolt>("LightningBolt")
                              .field("lineTemplate", &LightningBolt::lineTemplate)
                              .field("Tint", &LightningBolt::Tint);

// The largest perpendicular target of the path, and its reciprocal, how jagged it is.
constexpr float kSway = 80.0f;
constexpr float kJaggedness = 1.0f / kSway;
// A bolt fires at more than full strength, so that it holds before it visibly fades.
constexpr float kFiredAlpha = 1.5f;
constexpr float kDrawnAlpha = 0.6f;
// Far more fractions than any bolt has segments; a length beyond it is no real bolt.
constexpr double kMostFractions = 100000;
constexpr float kEpsilon = 1e-6f;

bool finite(engine::Vec2 p) {
    return std::isfinite(p.x) && std::isfinite(p.y);
}

float dot(engine::Vec2 a, engine::Vec2 b) {
    return a.x * b.x + a.y * b.y;
}

}  // namespace

engine::Vec2 LightningBolt::Start() const {
    const Line* first = ActiveLineObj.empty() ? nullptr : ActiveLineObj.front().get();
    return first ? first->A : engine::Vec2{};
}

engine::Vec2 LightningBolt::End() const {
    const Line* last = ActiveLineObj.empty() ? nullptr : ActiveLineObj.back().get();
    return last ? last->B : engine::Vec2{};
}

// A negative count is taken as 0. Without a line template the pool stays empty, and a bolt fired
// from it has no path.
void LightningBolt::Initialize(int maxSegments) {
    const auto count = static_cast<std::size_t>(std::max(maxSegments, 0));
    ActiveLineObj.clear();
    InactiveLineObj.clear();
    ActiveLineObj.reserve(count);
    InactiveLineObj.reserve(count);
    fractions_.reserve(count);
    const engine::GameObject* original = lineTemplate.get();
    if (!original) return;
    for (std::size_t i = 0; i < count; ++i) {
        engine::GameObject& copy = world().instantiate(*original, &gameObject());
        copy.setActive(false);
        if (Line* line = copy.getComponent<Line>()) InactiveLineObj.emplace_back(line);
    }
}

void LightningBolt::activateLine(engine::Vec2 A, engine::Vec2 B, float thickness) {
    // With the pool used up the segment is left out, and the path ends where the last line did.
    if (InactiveLineObj.empty()) return;
    const engine::Ref<Line> taken = InactiveLineObj.back();
    InactiveLineObj.pop_back();
    Line* line = taken.get();
    if (!line) return;
    line->gameObject().setActive(true);
    line->SetColor({1, 0, 0, 1});
    line->A = A;
    line->B = B;
    line->Thickness = thickness;
    ActiveLineObj.push_back(taken);
}

void LightningBolt::ActivateBolt(engine::Vec2 source, engine::Vec2 dest, engine::Color color,
                                 float thickness) {
    // At a rate of 1 per second, Alpha goes from 1.5 to 0 in 1.5 seconds of clock time.
    Alpha = kFiredAlpha;
    FadeOutRate = 1.0f;
    Tint = color;
    // A point at infinity (or no point at all) gives no bolt: it is finished at once.
    if (!finite(source) || !finite(dest)) {
        Alpha = 0;
        return;
    }
    engine::Random& random = world().random();
    // Equal ends give no direction to build along, so dest is moved a little at random, and by 0.1
    // should the random offset itself be zero.
    if ((dest - source).length() == 0) {
        engine::Vec2 offset = random.insideUnitCircle();
        if (offset.x == 0 && offset.y == 0) offset.x += 0.1f;
        dest = dest + offset;
    }
    const engine::Vec2 tangent = dest - source;
    const float length = tangent.length();
    // Finite ends can still lie so far apart that the length overflows, which would spoil every
    // point computed from it.
    if (!std::isfinite(length) || length <= 0) {
        Alpha = 0;
        return;
    }
    // The tangent turned by a right angle and cut to length 1: (3, 4) gives (0.8, -0.6).
    const engine::Vec2 normal = engine::Vec2{tangent.y, -tangent.x} * (1.0f / length);

    // Every fraction is drawn, as many as the length asks for; only the smallest ones can be
    // reached by the segments there are.
    const double wanted = std::min(std::ceil(static_cast<double>(length) * 0.25), kMostFractions);
    // A max-heap of the smallest fractions so far, one for each free line at most. Its front is
    // the largest one kept, so a smaller draw replaces it. A length of 100 asks for 25 draws; with
    // five free lines the five smallest of them stay.
    const std::size_t keep = InactiveLineObj.size();
    fractions_.clear();
    for (double i = 0; i < wanted; ++i) {
        const float f = random.range(0.25f, 0.75f);
        if (fractions_.size() < keep) {
            fractions_.push_back(f);
            std::push_heap(fractions_.begin(), fractions_.end());
        } else if (keep > 0 && f < fractions_.front()) {
            std::pop_heap(fractions_.begin(), fractions_.end());
            fractions_.back() = f;
            std::push_heap(fractions_.begin(), fractions_.end());
        }
    }
    // Turns the heap into ascending order, which the walk from source towards dest relies on.
    std::sort_heap(fractions_.begin(), fractions_.end());

    engine::Vec2 previousPoint = source;
    float previousPosition = 0;
    float previousDisplacement = 0;
    for (const float pos : fractions_) {
        if (InactiveLineObj.empty()) break;
        const float scale = length * kJaggedness * (pos - previousPosition);
        const float r = random.range(-kSway, kSway);
        // Moves from the last displacement towards the random target r by the share `scale`, so
        // close points differ little. At length 400 a gap of 0.05 gives a scale of 0.25; from 0
        // towards r = 40 the point then lies 10 off the straight line. A gap longer than 80 units
        // gives a scale above 1, and the point goes past r.
        const float displacement = r - (r - previousDisplacement) * (1 - scale);
        const engine::Vec2 point = source + tangent * pos + normal * displacement;
        activateLine(previousPoint, point, thickness);
        previousPoint = point;
        previousPosition = pos;
        previousDisplacement = displacement;
    }
    // Reaches dest only if a line is left. A length of 12 with five lines uses three for the
    // fractions and a fourth here; when the fractions have taken them all, this adds nothing.
    activateLine(previousPoint, dest, thickness);
}

void LightningBolt::DeactivateSegments() {
    while (!ActiveLineObj.empty()) {
        const engine::Ref<Line> line = ActiveLineObj.back();
        if (Line* l = line.get()) l->gameObject().setActive(false);
        ActiveLineObj.pop_back();
        InactiveLineObj.push_back(line);
    }
}

void LightningBolt::UpdateBolt() {
    Alpha -= FadeOutRate * static_cast<float>(world().clock().deltaTime());
}

void LightningBolt::Draw() {
    if (Alpha <= 0) return;
    // All four channels are scaled alike: by 0.9 at the moment of firing, when Alpha is 1.5, and
    // by 0.6 once Alpha is down to 1.
    const float k = Alpha * kDrawnAlpha;
    const engine::Color drawn{Tint.r * k, Tint.g * k, Tint.b * k, Tint.a * k};
    for (const engine::Ref<Line>& segment : ActiveLineObj) {
        if (Line* line = segment.get()) {
            line->SetColor(drawn);
            line->Draw();
        }
    }
}

// `position` is a share of the straight line from Start to End, and the result is the point of the
// jagged path beside it. From (0, 0) to (10, 0), position 0.5 seeks 5; a segment from (4, 2) to
// (8, -2) covers it at t = 0.25, which gives (5, 1).
engine::Vec2 LightningBolt::GetPoint(float position) const {
    const engine::Vec2 start = Start();
    const engine::Vec2 end = End();
    const float dist = (end - start).length();
    // Written as a negation so that a distance that is not a number also ends here, before the
    // division.
    if (!(dist > kEpsilon)) return start;
    const engine::Vec2 dir = (end - start) * (1.0f / dist);
    const float sought = dist * position;
    for (const engine::Ref<Line>& segment : ActiveLineObj) {
        const Line* line = segment.get();
        if (!line) continue;
        const float b = dot(line->B - start, dir);
        if (b < sought) continue;
        const float a = dot(line->A - start, dir);
        // A segment that runs square to the straight line has no extent along it, and dividing by
        // that would blow up t.
        if (std::fabs(b - a) < kEpsilon) return line->B;
        const float t = (sought - a) / (b - a);
        return line->A + (line->B - line->A) * t;
    }
    // A hair short of the end, or a path that doubles back: the end is what was asked for.
    return end;
}
