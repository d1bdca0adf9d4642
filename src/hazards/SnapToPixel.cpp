/*
 * Takes the grid step from the pixel camera once, at start; later changes to pixelsPerUnit do not
 * reach it.
 */
#include "hazards/SnapToPixel.h"

#include <cmath>

#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"

eng::Vec3 SnapToPixel::snapped(eng::Vec3 p, float d) {
    // fmod keeps the sign of p: with d = 0.25, 1.3 becomes 1.25 and -1.3 becomes -1.25.
    return {p.x - std::fmod(p.x, d), p.y - std::fmod(p.y, d), p.z};
}

void SnapToPixel::start() {
    PixelCamera* c = getComponentInChildren<PixelCamera>();
    cam = c;
    d = c && c->pixelsPerUnit > 0 ? 1.0f / static_cast<float>(c->pixelsPerUnit) : 0.0f;
}

void SnapToPixel::lateUpdate() {
    PixelCamera* c = cam.get();
    if (!c || !(d > 0))
        return;
    c->transform().setPosition(snapped(transform().position(), d));
}
