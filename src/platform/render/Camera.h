#pragma once

#include <memory>

#include "platform/render/RenderFrame.h"
#include "platform/scene/Fields.h"

namespace eng {

/// Gradient clears to a sky: `backgroundColor` up to the horizon (where the view is level), then
/// a blend up to `backgroundTopColor` at the top of the view. An orthographic view blends from its
/// bottom edge.
enum class CameraClearFlags { SolidColor, Depth, Nothing, Gradient };
template <> struct EnumNames<CameraClearFlags> {
    static constexpr std::string_view names[] = {"SolidColor", "Depth", "Nothing", "Gradient"};
};

/// A view of the scene from this object's transform, looking along its forward (+z).
class Camera final : public Behaviour {
public:
    ENG_COMPONENT(Camera)

    bool orthographic = false;
    /// Half the view height in world units.
    float orthographicSize = 5;
    /// Vertical, in degrees.
    float fieldOfView = 60;
    /// Above 0: the aspect (width / height) that `fieldOfView` and `orthographicSize` are meant
    /// for. A narrower view widens its vertical field so that it keeps the horizontal extent it has
    /// at this aspect; a wider one keeps the vertical field and sees more to the sides. 0 keeps the
    /// vertical field at every aspect.
    float fitAspect = 0;
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    /// Viewport in screen fractions (x, y, width, height), origin bottom-left.
    ViewRect rect;
    Rgba backgroundColor{0.19f, 0.30f, 0.47f, 1};
    CameraClearFlags clearFlags = CameraClearFlags::SolidColor;
    /// Lower depth draws first.
    float depth = 0;
    Rgba backgroundTopColor{0.19f, 0.30f, 0.47f, 1};
    /// Distance fog over what this camera draws: meshes fade into `fogColor` from `fogStart` to
    /// `fogEnd` units away.
    bool fog = false;
    Rgba fogColor{0.5f, 0.6f, 0.7f, 1};
    float fogStart = 20;
    float fogEnd = 80;

    /// Moves the picture, not the camera: the view is drawn from this far off the transform, in
    /// the camera's own axes (a shake). The transform, and with it everything that reads where
    /// the camera is (worldToScreenPoint included), stays put. Not saved with the scene.
    Vec3 viewOffset;

    /// Null renders to the screen.
    std::shared_ptr<RenderTexture> targetTexture;
    /// Runs after this camera has rendered, with its image; see PostRenderHook.
    PostRenderHook onRenderImage;

    /// The first enabled camera on an active object tagged "MainCamera", else null.
    static Camera* main(World& world);

    /// Size in pixels of the area this camera draws into (viewport of the screen or target).
    int pixelWidth() const;
    int pixelHeight() const;
    float aspect() const;
    /// The vertical field and the half height drawn now, after `fitAspect`.
    float viewFieldOfView() const;
    float viewOrthographicSize() const;
    /// World point to screen pixels (x, y from bottom-left) and distance along the view (z).
    Vec3 worldToScreenPoint(Vec3 world) const;
    /// Screen pixels plus distance along the view to a world point.
    Vec3 screenToWorldPoint(Vec3 screen) const;

    /// The pass the renderer draws for this camera now.
    CameraPass pass() const;

    /// Makes sure the world renders (installs the RenderSystem).
    void awake() override;
    void reflect(Fields& f) override;

private:
    void screenSize(int& w, int& h) const;
    /// The view and projection worldToScreenPoint built last, and what from: markers that follow
    /// objects ask it several times a frame of a camera that moves at most once a frame.
    struct ScreenMatrices {
        bool built = false;
        Vec3 position;
        Rotation rotation;
        bool orthographic = false;
        float extent = 0, aspect = 0, nearPlane = 0, farPlane = 0;
        Mat4 view, projection;
    };
    mutable ScreenMatrices screenMatrices_;
};

} // namespace eng
