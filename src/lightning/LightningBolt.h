#pragma once

#include <vector>

#include "platform/core/BlockRecycler.h"
#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"

class Line;

// One jagged bolt: a fixed set of segments, made once by Initialize, laid out along a randomly
// displaced path each time the bolt fires, then faded out over 1.5 seconds of game time.
// Firing makes no objects and, once initialised, allocates nothing.
class LightningBolt : public engine::Component {
public:
    engine::RecycledVector<engine::Ref<Line>> ActiveLineObj;  // in order from the bolt's start
    engine::RecycledVector<engine::Ref<Line>>
        InactiveLineObj;                           // a stack: taken from and returned to its end
    engine::Ref<engine::GameObject> lineTemplate;  // the segment Initialize copies
    float Alpha = 0;                               // the strength left; finished at 0
    float FadeOutRate = 0;                         // strength lost per second of game time
    engine::Color Tint{1, 1, 1, 1};

    engine::Vec2 Start() const;  // A of the first segment in use, (0, 0) without any
    engine::Vec2 End() const;    // B of the last segment in use, (0, 0) without any
    bool IsComplete() const { return Alpha <= 0; }

    void Initialize(int maxSegments);
    void ActivateBolt(engine::Vec2 source, engine::Vec2 dest, engine::Color color, float thickness);
    void activateLine(engine::Vec2 A, engine::Vec2 B, float thickness);
    void DeactivateSegments();
    void UpdateBolt();
    void Draw();
    // The point of the drawn bolt a fraction `position` of the way from Start to End.
    engine::Vec2 GetPoint(float position) const;

private:
    // The smallest fractions of a firing, as a max-heap no larger than the segments: a bolt
    // never uses more of them, and its buffer is made once.
    engine::RecycledVector<float> fractions_;
};
