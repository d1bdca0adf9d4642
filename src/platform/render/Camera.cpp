/*
 * Turns a camera's settings and transform into the pass a renderer draws, and converts between
 * world points and screen pixels. Sizes start in screenSize, which takes the target texture if
 * there is one and the render system's screen otherwise; the viewport rect scales them, and their
 * ratio is the aspect. From that aspect fitStretch widens the vertical extent, and the pass and
 * both conversions go through it, so they agree on what is in view. Only the pass applies
 * viewOffset.
 */
#include "platform/render/Camera.h"

#include <cmath>

#include "platform/render/RenderSystem.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/World.h"

namespace eng {

Camera* Camera::main(World& world) {
    for (Camera* c : world.objectsOfType<Camera>())
        if (c->enabled() && c->gameObject().compareTag("MainCamera"))
            return c;
    return nullptr;
}

void Camera::screenSize(int& w, int& h) const {
    if (targetTexture) {
        w = targetTexture->width();
        h = targetTexture->height();
        return;
    }
    RenderSystem& rs = world().system<RenderSystem>();
    w = rs.screenWidth();
    h = rs.screenHeight();
}

int Camera::pixelWidth() const {
    int w, h;
    screenSize(w, h);
    // At least one pixel, as is the height, so that aspect() never divides by zero on a tiny
    // viewport.
    return std::max(1, static_cast<int>(std::lround(rect.width * static_cast<float>(w))));
}

int Camera::pixelHeight() const {
    int w, h;
    screenSize(w, h);
    return std::max(1, static_cast<int>(std::lround(rect.height * static_cast<float>(h))));
}

float Camera::aspect() const { return static_cast<float>(pixelWidth()) / static_cast<float>(pixelHeight()); }

// How much taller than meant the view must be to keep the meant horizontal extent (1 when it is
// at least as wide as meant).
static float fitStretch(float fitAspect, float aspect) {
    // Meant for an aspect of 2 and drawn at 1, the view must be 2 / 1 = 2 times taller; at 3 it
    // stays as it is.
    return fitAspect > 0 && aspect > 0 && aspect < fitAspect ? fitAspect / aspect : 1.0f;
}

static float fieldOfViewAt(float fieldOfView, float fitAspect, float aspect) {
    const float stretch = fitStretch(fitAspect, aspect);
    // Returning early keeps the set angle exact, free of the rounding of a tan and atan round
    // trip.
    if (stretch == 1.0f)
        return fieldOfView;
    constexpr float kDegToRad = 3.14159265f / 180.0f;
    // The height of the view grows with the tangent of the half angle, not with the angle. 60
    // degrees stretched by 2: tan 30 = 0.577 becomes 1.155, whose atan is 49.1, so the result is
    // 98.2 degrees.
    const float halfTan = std::tan(fieldOfView * 0.5f * kDegToRad) * stretch;
    return 2.0f * std::atan(halfTan) / kDegToRad;
}

float Camera::viewFieldOfView() const { return fieldOfViewAt(fieldOfView, fitAspect, aspect()); }

float Camera::viewOrthographicSize() const { return orthographicSize * fitStretch(fitAspect, aspect()); }

CameraPass Camera::pass() const {
    CameraPass p;
    p.position = transform().position() + transform().rotation() * viewOffset;
    p.rotation = transform().rotation();
    p.orthographic = orthographic;
    p.orthographicSize = viewOrthographicSize();
    p.fieldOfView = viewFieldOfView();
    p.nearClip = nearClipPlane;
    p.farClip = farClipPlane;
    p.viewport = rect;
    p.clearColour = backgroundColor;
    p.clearTopColour = backgroundTopColor;
    p.clear = clearFlags == CameraClearFlags::SolidColor ? ClearMode::Colour
              : clearFlags == CameraClearFlags::Gradient ? ClearMode::Gradient
              : clearFlags == CameraClearFlags::Depth    ? ClearMode::DepthOnly
                                                         : ClearMode::Nothing;
    p.fog = {fog, fogColor, fogStart, fogEnd};
    p.depth = depth;
    p.target = targetTexture;
    p.postRender = onRenderImage;
    return p;
}

Vec3 Camera::worldToScreenPoint(Vec3 worldPoint) const {
    const Vec3 position = transform().position();
    const Rotation rotation = transform().rotation();
    const float a = aspect();
    // Half height or vertical angle, depending on the projection. The cache compares the
    // orthographic flag too, so equal numbers in the two modes are not confused.
    const float extent = orthographic ? orthographicSize * fitStretch(fitAspect, a) : fieldOfViewAt(fieldOfView, fitAspect, a);
    ScreenMatrices& sm = screenMatrices_;
    // Anything that feeds the two matrices must be compared here, or a change to it would leave
    // stale ones in use.
    if (!sm.built || !(sm.position == position) || !(sm.rotation == rotation) || sm.orthographic != orthographic ||
        sm.extent != extent || sm.aspect != a || sm.nearPlane != nearClipPlane || sm.farPlane != farClipPlane) {
        sm = {true, position, rotation, orthographic, extent, a, nearClipPlane, farClipPlane, Mat4::view(position, rotation),
              orthographic ? Mat4::orthographic(extent, a, nearClipPlane, farClipPlane)
                           : Mat4::perspective(extent, a, nearClipPlane, farClipPlane)};
    }
    Vec3 v = sm.view.transformPoint(worldPoint);
    Vec3 ndc = sm.projection.transformPoint(v);
    int sw, sh;
    screenSize(sw, sh);
    // From -1..1 to 0..1, then into the viewport, then to pixels. Centre of the right half of an
    // 800 pixel screen: (0.5 + 0.5 * 0.5) * 800 = 600.
    float px = (rect.x + (ndc.x * 0.5f + 0.5f) * rect.width) * static_cast<float>(sw);
    float py = (rect.y + (ndc.y * 0.5f + 0.5f) * rect.height) * static_cast<float>(sh);
    // The view looks along its negative z, so the sign is turned: points ahead get a positive
    // distance, points behind a negative one.
    return {px, py, -v.z};
}

Vec3 Camera::screenToWorldPoint(Vec3 screen) const {
    int sw, sh;
    screenSize(sw, sh);
    float nx = ((screen.x / static_cast<float>(sw) - rect.x) / rect.width) * 2 - 1;
    float ny = ((screen.y / static_cast<float>(sh) - rect.y) / rect.height) * 2 - 1;
    // Half the view height at that distance; dividing by 360 halves the angle and turns it to
    // radians at once. At 60 degrees and distance 10 it is 10 * 0.577 = 5.77. An orthographic view
    // has the same height at every distance.
    float halfH = orthographic ? viewOrthographicSize() : screen.z * std::tan(viewFieldOfView() * 3.14159265f / 360.0f);
    float halfW = halfH * aspect();
    // Camera scale does not change what it sees.
    return transform().position() + transform().rotation() * Vec3{nx * halfW, ny * halfH, screen.z};
}

// viewOffset, targetTexture and onRenderImage are not listed, so they do not pass through the
// fields.
void Camera::reflect(Fields& f) {
    ENG_FIELD(f, orthographic);
    ENG_FIELD(f, orthographicSize);
    ENG_FIELD(f, fieldOfView);
    ENG_FIELD(f, fitAspect);
    ENG_FIELD(f, nearClipPlane);
    ENG_FIELD(f, farClipPlane);
    f.record("rect", [this](Fields& r) {
        ENG_FIELD(r, rect.x);
        ENG_FIELD(r, rect.y);
        ENG_FIELD(r, rect.width);
        ENG_FIELD(r, rect.height);
    });
    ENG_FIELD(f, backgroundColor);
    ENG_FIELD(f, clearFlags);
    ENG_FIELD(f, depth);
    ENG_FIELD(f, backgroundTopColor);
    ENG_FIELD(f, fog);
    ENG_FIELD(f, fogColor);
    ENG_FIELD(f, fogStart);
    ENG_FIELD(f, fogEnd);
}

} // namespace eng

namespace eng {
void Camera::awake() { world().system<RenderSystem>(); }
} // namespace eng
