#pragma once

#include "platform/render/Camera.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Fields.h"
#include "platform/scene/Handle.h"

/// On an orthographic camera: renders a low-resolution frame referenceHeight pixels tall with
/// pixelsPerUnit pixels per world unit, scaled up by the largest whole factor the screen holds,
/// centred, with nearest-pixel filtering.
class PixelCamera final : public eng::Behaviour {
public:
    ENG_COMPONENT(PixelCamera)

    /// Must be positive (validate refuses others; the camera then leaves the frame alone).
    int referenceHeight = 180;
    /// Must be positive, as referenceHeight.
    int pixelsPerUnit = 32;
    int renderWidth = 0;
    int renderHeight = 0;
    int actualWidth = 0;
    int actualHeight = 0;
    /// The camera on this object, taken on creation.
    eng::Handle<eng::Camera> cam;

    /// Lays the camera out for a screen of this size (what every frame does with the real one).
    /// False, with nothing changed, when the reference values are not positive.
    bool layOut(int screenWidth, int screenHeight);

    void awake() override;
    void update() override;
    void onDestroy() override;
    void reflect(eng::Fields& f) override;

private:
    void renderImage(eng::Renderer& renderer, eng::RenderTexture& source, eng::RenderTexture* destination);
};
