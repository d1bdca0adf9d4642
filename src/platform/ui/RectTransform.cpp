/*
 * Converts anchors, pivot and offsets into a local position and a screen rectangle. The layout
 * pass must visit parents first, since a child needs the origin and scale its parent hands back.
 * The Transform's change counter tells moves made elsewhere from the writes made here.
 */
#include "platform/ui/RectTransform.h"

#include "platform/scene/Transform.h"

namespace eng {

Vec2 RectTransform::anchorReference(Vec2 parentSize, Vec2 parentPivot) const {
    // Parent-local space: the parent's pivot is the origin.
    Vec2 parentMin{-parentPivot.x * parentSize.x, -parentPivot.y * parentSize.y};
    Vec2 aMin{parentMin.x + anchorMin.x * parentSize.x, parentMin.y + anchorMin.y * parentSize.y};
    Vec2 aMax{parentMin.x + anchorMax.x * parentSize.x, parentMin.y + anchorMax.y * parentSize.y};
    // For a parent 200 wide with pivot 0.5, the left edge is -100; anchors 0 and 1 with an own
    // pivot of 0.25 give -100 + 200 * 0.25 = -50.
    return {aMin.x + (aMax.x - aMin.x) * pivot.x, aMin.y + (aMax.y - aMin.y) * pivot.y};
}

void RectTransform::setAnchoredPosition(Vec2 p) {
    anchoredPosition = p;
    // Before the first layout the parent's size is unknown, so the value is just stored and layout
    // applies it.
    if (!laidOut_)
        return;
    Vec2 ref = anchorReference(parentSize_, parentPivot_);
    Vec3 lp = transform().localPosition();
    transform().setLocalPosition({ref.x + p.x, ref.y + p.y, lp.z});
    // Without this, the next layout would take our own write for an outside move.
    writtenChange_ = transform().changeCount();
}

void RectTransform::setSize(Vec2 size) {
    Vec2 span{(anchorMax.x - anchorMin.x) * parentSize_.x, (anchorMax.y - anchorMin.y) * parentSize_.y};
    // With anchors 0 to 1 in a parent 200 wide, a width of 150 stores -50. The parent size is the
    // last one laid out, and size_ follows at the next layout.
    sizeDelta = size - span;
}

ViewRect RectTransform::rect() const { return {-pivot.x * size_.x, -pivot.y * size_.y, size_.x, size_.y}; }

void RectTransform::layout(Vec2 parentSize, Vec2 parentPivot, Vec2 origin, Vec2 scale, Vec2& myOrigin, Vec2& myScale) {
    Transform& t = transform();
    Vec2 ref = anchorReference(parentSize, parentPivot);
    // Someone moved the Transform since our last write: that move is the new anchored position.
    if (laidOut_ && t.changeCount() != writtenChange_) {
        Vec3 lp = t.localPosition();
        // Uses the previous parent values, because the local position was written against them;
        // with the new ones a parent resize would look like a move.
        anchoredPosition = Vec2{lp.x, lp.y} - anchorReference(parentSize_, parentPivot_);
    }
    parentSize_ = parentSize;
    parentPivot_ = parentPivot;
    Vec3 lp = t.localPosition();
    Vec3 want{ref.x + anchoredPosition.x, ref.y + anchoredPosition.y, lp.z};
    if (!(want == lp) || !laidOut_) {
        t.setLocalPosition(want);
    }
    writtenChange_ = t.changeCount();
    laidOut_ = true;

    size_ = {(anchorMax.x - anchorMin.x) * parentSize.x + sizeDelta.x, (anchorMax.y - anchorMin.y) * parentSize.y + sizeDelta.y};
    Vec2 local{want.x, want.y};
    Vec2 parentMin{-parentPivot.x * parentSize.x, -parentPivot.y * parentSize.y};
    inParent_ = {local.x - pivot.x * size_.x - parentMin.x, local.y - pivot.y * size_.y - parentMin.y, size_.x, size_.y};

    Vec3 ls = t.localScale();
    myScale = {scale.x * ls.x, scale.y * ls.y};
    myOrigin = {origin.x + scale.x * local.x, origin.y + scale.y * local.y};
    // The pivot is the fixed point of scaling: size 100, pivot 0.5 and scale 2 reach 100 pixels to
    // either side of myOrigin.
    screen_ = {myOrigin.x - pivot.x * size_.x * myScale.x, myOrigin.y - pivot.y * size_.y * myScale.y, size_.x * myScale.x,
               size_.y * myScale.y};
}

void RectTransform::reflect(Fields& f) {
    ENG_FIELD(f, anchorMin);
    ENG_FIELD(f, anchorMax);
    ENG_FIELD(f, pivot);
    ENG_FIELD(f, anchoredPosition);
    ENG_FIELD(f, sizeDelta);
}

} // namespace eng
