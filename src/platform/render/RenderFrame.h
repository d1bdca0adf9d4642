#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/core/Rgba.h"
#include "platform/core/Vec2.h"
#include "platform/render/Mat4.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/Texture.h"

namespace eng {

class Renderer;

/// A rectangle; in screen fractions (0..1) for viewports, in pixels elsewhere. Origin bottom-left.
struct ViewRect {
    float x = 0, y = 0, width = 1, height = 1;
    constexpr bool operator==(const ViewRect&) const = default;
};

/// Gradient: a sky, `clearColour` up to the horizon and a blend from there to `clearTopColour` at
/// the top of the viewport (from its bottom edge in an orthographic view).
enum class ClearMode : uint8_t { Colour, DepthOnly, Nothing, Gradient };

/// Distance fog: meshes blend into `colour` from `start` to `end` (world units from the camera),
/// fully at `end` and beyond.
struct Fog {
    bool enabled = false;
    Rgba colour{0.5f, 0.6f, 0.7f, 1};
    float start = 20, end = 80;
    constexpr bool operator==(const Fog&) const = default;
};

/// Receives the camera's rendered image and where it should end up (null: the screen, in the
/// camera's viewport). Copy with Renderer::blit; an image not copied is not shown.
using PostRenderHook = std::function<void(Renderer& renderer, RenderTexture& source, RenderTexture* destination)>;

/// One camera's pass, as the scene describes it.
struct CameraPass {
    Vec3 position;
    Rotation rotation;
    bool orthographic = false;
    /// Half the view height in world units (orthographic).
    float orthographicSize = 5;
    /// Vertical, in degrees (perspective).
    float fieldOfView = 60;
    float nearClip = 0.3f, farClip = 1000;
    ViewRect viewport;
    Rgba clearColour{0.19f, 0.30f, 0.47f, 1};
    /// The top of a gradient clear.
    Rgba clearTopColour{0.19f, 0.30f, 0.47f, 1};
    ClearMode clear = ClearMode::Colour;
    Fog fog;
    /// Lower depth renders first.
    float depth = 0;
    /// Null: the screen.
    std::shared_ptr<RenderTexture> target;
    PostRenderHook postRender;
};

/// One mesh drawn with a material's values at the time the frame was built.
struct MeshDraw {
    std::shared_ptr<const Mesh> mesh;
    Mat4 model;
    Rgba colour;
    std::shared_ptr<const Texture> texture;
    bool lit = true;
};

/// A polyline in world space, drawn as a ribbon facing the camera.
struct LineDraw {
    std::vector<Vec3> points;
    float startWidth = 0.1f, endWidth = 0.1f;
    Rgba startColour = Rgba::white(), endColour = Rgba::white();
    /// Per-point widths and colours (trails); when sized like `points` they replace the
    /// start-to-end blend.
    std::vector<float> widths;
    std::vector<Rgba> colours;
};

/// A camera-facing square in world space.
struct ParticleDraw {
    Vec3 position;
    float size = 0.1f;
    Rgba colour;
};

/// One textured rectangle of the UI, in screen pixels, drawn in list order after all cameras.
struct UiDraw {
    ViewRect rect;
    /// Texture coordinates (0..1, origin bottom-left of the texture).
    ViewRect uv;
    Rgba colour = Rgba::white();
    /// Null: untextured.
    std::shared_ptr<const Texture> texture;
    /// Screen-pixel clip rectangle (scroll views), none for the whole screen.
    std::optional<ViewRect> clip;
};

/// A mesh among the UI's rectangles (a model shown inside a button), drawn just before UI
/// rectangle `before`. `model` places it in screen pixels, z pointing away from the viewer (as a
/// camera looking along +z sees it). Drawn without a depth buffer, back faces culled: right for
/// the convex shapes a UI shows.
struct UiMeshDraw {
    std::shared_ptr<const Mesh> mesh;
    Mat4 model;
    Rgba colour = Rgba::white();
    std::shared_ptr<const Texture> texture;
    bool lit = true;
    std::optional<ViewRect> clip;
    std::size_t before = 0;
};

struct DirectionalLight {
    /// The direction the light travels in (from the light towards the scene).
    Vec3 direction{-0.3f, -1.0f, 0.5f};
    Rgba colour = Rgba::white();
    float intensity = 1;
};

/// Everything one frame draws. Built by the scene each frame; the renderer keeps no reference.
struct RenderFrame {
    std::vector<CameraPass> cameras;
    std::vector<MeshDraw> meshes;
    std::vector<LineDraw> lines;
    std::vector<ParticleDraw> particles;
    DirectionalLight light;
    Rgba ambient{0.35f, 0.37f, 0.42f, 1};
    std::vector<UiDraw> ui;
    /// In the order drawn; `before` never decreases.
    std::vector<UiMeshDraw> uiMeshes;
};

/// What the last frame cost.
struct RenderStats {
    int drawCalls = 0;
    int triangles = 0;
    int cameras = 0;
    int meshes = 0;
    int uiRects = 0;
};

} // namespace eng
