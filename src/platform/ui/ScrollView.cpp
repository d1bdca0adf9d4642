/*
 * Moves a content rectangle by changing its anchored position, from drags, wheel steps, page
 * operations and a per-frame glide or spring. The inputs work out a wanted position, offsetFor
 * says how far that lies outside the limits, and setContentPosition applies it and lays out again.
 * Screen rectangles are therefore the shared input of the arithmetic and must be current before
 * offsetFor runs. Dragging builds up velocity_ in lateUpdate, which the same method spends once
 * the drag ends.
 */
#include "platform/ui/ScrollView.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/scene/GameObject.h"
#include "platform/scene/World.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"

namespace eng {

namespace {

// Maps a pull past the edge to a smaller one that approaches viewSize without reaching it, keeping
// the sign. In a view of 200, a pull of 100 gives (1 - 1 / 1.275) * 200, about 43.
float rubber(float overStretching, float viewSize) {
    if (viewSize <= 0)
        return 0;
    return (1 - 1 / (std::abs(overStretching) * 0.55f / viewSize + 1)) * viewSize * (overStretching < 0 ? -1.0f : 1.0f);
}

// The critically damped spring games use to ease a value towards a target.
float smoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
    // Keeps omega finite when the smooth time is zero.
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2 / smoothTime;
    float x = omega * dt;
    float e = 1 / (1 + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * e;
    float out = target + (change + temp) * e;
    // The step reached or passed the target, so it lands there and the velocity becomes zero. The
    // division needs dt above zero, which lateUpdate ensures.
    if ((target - current > 0) == (out > target)) {
        out = target;
        velocity = (out - target) / dt;
    }
    return out;
}

} // namespace

RectTransform* ScrollView::viewRect() const {
    if (RectTransform* v = viewport.get())
        return v;
    return gameObject().getComponent<RectTransform>();
}

void ScrollView::awake() { world().system<UiSystem>(); }

float ScrollView::pixelsPerUnit() const {
    RectTransform* c = content.get();
    // Falls back to 1 for missing or zero-width content, so callers can divide by the result.
    if (!c || c->rectInParent().width <= 0)
        return 1;
    return c->screenRect().width / c->rectInParent().width;
}

// How far the content must move (canvas units) to be back inside its limits after moving by delta.
Vec2 ScrollView::offsetFor(Vec2 delta) const {
    RectTransform* c = content.get();
    RectTransform* v = viewRect();
    if (!c || !v || movementType == MovementType::Unrestricted)
        return {};
    float ppu = pixelsPerUnit();
    ViewRect cr = c->screenRect(), vr = v->screenRect();
    Vec2 offset;
    for (int axis = 0; axis < 2; ++axis) {
        if ((axis == 0 && !horizontal) || (axis == 1 && !vertical))
            continue;
        // Takes screen pixels back to canvas units. For a view from 0 to 300 and content from 0 to
        // 500, a delta of 20 opens a gap at the start and gives -20; a delta of -250 puts the end
        // at 250 and gives 50.
        float cMin = (axis == 0 ? cr.x : cr.y) / ppu + (axis == 0 ? delta.x : delta.y);
        float cSize = (axis == 0 ? cr.width : cr.height) / ppu;
        float vMin = (axis == 0 ? vr.x : vr.y) / ppu;
        float vSize = (axis == 0 ? vr.width : vr.height) / ppu;
        float cMax = cMin + cSize;
        // Content smaller than the view behaves as if it were the view's size around its pivot.
        if (cSize < vSize) {
            float pivot = axis == 0 ? c->pivot.x : c->pivot.y;
            // Content of 100 in a view of 300 with pivot 0 grows to the right by 200, so it rests
            // against the left edge; pivot 0.5 would centre it.
            float grow = vSize - cSize;
            cMin -= grow * pivot;
            cMax += grow * (1 - pivot);
        }
        float o = 0;
        if (cMin > vMin)
            o = vMin - cMin;
        else if (cMax < vMin + vSize)
            o = vMin + vSize - cMax;
        (axis == 0 ? offset.x : offset.y) = o;
    }
    return offset;
}

void ScrollView::setContentPosition(Vec2 p) {
    RectTransform* c = content.get();
    if (!c)
        return;
    // A disabled axis keeps its current value, whatever the caller computed.
    Vec2 cur = c->anchoredPosition;
    if (!horizontal)
        p.x = cur.x;
    if (!vertical)
        p.y = cur.y;
    if (!(p == cur)) {
        c->setAnchoredPosition(p);
        // Keep the screen rectangles current for the rest of this frame's arithmetic.
        world().system<UiSystem>().layout();
    }
}

void ScrollView::beginDrag(Vec2 at) {
    RectTransform* c = content.get();
    if (!c)
        return;
    dragging_ = true;
    // Grabbing the content stops a glide in progress.
    velocity_ = {};
    pointerStart_ = at;
    contentStart_ = c->anchoredPosition;
}

void ScrollView::drag(Vec2 at) {
    RectTransform* c = content.get();
    RectTransform* v = viewRect();
    if (!dragging_ || !c || !v)
        return;
    float ppu = pixelsPerUnit();
    // Measured from where the drag began rather than from the last event, so limits and rubber
    // banding do not accumulate between calls.
    Vec2 pos = contentStart_ + (at - pointerStart_) / ppu;
    Vec2 offset = offsetFor(pos - c->anchoredPosition);
    pos += offset;
    if (movementType == MovementType::Elastic) {
        // The offset has already brought pos to the edge, and subtracting the rubber value lets it
        // out again by less. Pulled 100 past the start of a 200 view, the offset is -100 and the
        // content ends about 43 past the edge.
        ViewRect vr = v->screenRect();
        if (offset.x != 0)
            pos.x -= rubber(offset.x, vr.width / ppu);
        if (offset.y != 0)
            pos.y -= rubber(offset.y, vr.height / ppu);
    }
    setContentPosition(pos);
}

// The velocity stays, and lateUpdate turns it into the glide.
void ScrollView::endDrag() { dragging_ = false; }

void ScrollView::scrollWheel(Vec2 steps) {
    RectTransform* c = content.get();
    if (!c || dragging_)
        return;
    Vec2 d = steps;
    // Turning the wheel towards the user (y < 0) shows what lies further down, or further
    // right in a view that only scrolls sideways.
    if (horizontal && !vertical && d.x == 0)
        d.x = -d.y;
    // The signs are flipped: a wheel y of -1 at sensitivity 40 raises the content by 40, revealing
    // what is below. In elastic mode the step may pass the edge, and lateUpdate springs it back.
    Vec2 pos = c->anchoredPosition + Vec2{-d.x, -d.y} * scrollSensitivity;
    if (movementType == MovementType::Clamped)
        pos += offsetFor(pos - c->anchoredPosition);
    velocity_ = {};
    setContentPosition(pos);
}

void ScrollView::page(float direction) {
    RectTransform* c = content.get();
    RectTransform* v = viewRect();
    if (!c || !v || dragging_)
        return;
    // offsetFor and the page size read screen rectangles, which may be stale after changes made
    // this frame.
    world().system<UiSystem>().layout();
    float ppu = pixelsPerUnit();
    ViewRect vr = v->screenRect();
    // Forward is -1, which moves content left, or up in a vertical view, by one view size. With
    // both axes enabled, paging is horizontal.
    Vec2 step = horizontal ? Vec2{vr.width / ppu * direction, 0} : Vec2{0, -vr.height / ppu * direction};
    Vec2 pos = c->anchoredPosition + step;
    if (movementType != MovementType::Unrestricted)
        pos += offsetFor(pos - c->anchoredPosition);
    velocity_ = {};
    setContentPosition(pos);
}

void ScrollView::lateUpdate() {
    RectTransform* c = content.get();
    if (!c)
        return;
    world().system<UiSystem>().layout();
    float dt = world().time().unscaledDeltaTime();
    if (dt <= 0)
        return;
    // A zero delta asks whether the content is outside its limits now, for instance after a
    // resize.
    Vec2 offset = offsetFor({});
    if (!dragging_ && (!(offset == Vec2{}) || !(velocity_ == Vec2{}))) {
        Vec2 pos = c->anchoredPosition;
        for (int axis = 0; axis < 2; ++axis) {
            float& p = axis == 0 ? pos.x : pos.y;
            float& vel = axis == 0 ? velocity_.x : velocity_.y;
            float o = axis == 0 ? offset.x : offset.y;
            if (movementType == MovementType::Elastic && o != 0) {
                float speed = vel;
                // Outside the limits the spring replaces the glide on that axis, starting from the
                // current velocity so a fast release still carries on a little.
                p = smoothDamp(p, p + o, speed, elasticity, dt);
                if (std::abs(speed) < 1)
                    speed = 0;
                vel = speed;
            } else if (inertia) {
                // Raising to dt makes the decay independent of frame rate: two half-second steps
                // multiply to the same 0.135 as one full second. Below 1 unit per second the glide
                // stops instead of creeping on.
                vel *= std::pow(decelerationRate, dt);
                if (std::abs(vel) < 1)
                    vel = 0;
                p += vel * dt;
            } else {
                vel = 0;
            }
        }
        if (movementType == MovementType::Clamped) {
            // Trims the glide so that this frame's step ends at the edge.
            Vec2 o = offsetFor(pos - c->anchoredPosition);
            pos += o;
        }
        setContentPosition(pos);
    }
    if (dragging_ && inertia) {
        Vec2 now = c->anchoredPosition;
        // Blends towards the speed of this frame, so one jerky frame does not decide the glide: a
        // dt of 0.05 takes half the difference, and 0.1 or more takes it all.
        Vec2 v = (now - prevPosition_) / dt;
        velocity_ = velocity_ + (v - velocity_) * std::min(1.0f, dt * 10);
    }
    // Stored outside drags too, so the first frame of a drag measures from a recent position.
    prevPosition_ = c->anchoredPosition;
}

void ScrollView::reflect(Fields& f) {
    ENG_FIELD(f, content);
    ENG_FIELD(f, viewport);
    ENG_FIELD(f, horizontal);
    ENG_FIELD(f, vertical);
    ENG_FIELD(f, movementType);
    ENG_FIELD(f, elasticity);
    ENG_FIELD(f, inertia);
    ENG_FIELD(f, decelerationRate);
    ENG_FIELD(f, scrollSensitivity);
    f.op("PageForward", [this] { pageForward(); });
    f.op("PageBack", [this] { pageBack(); });
}

} // namespace eng
