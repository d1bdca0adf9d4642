/*
 * Each frame layOut fits the camera's view and the low-resolution frame size to the screen. When
 * the camera hands over its image through onRenderImage, renderImage shrinks it into a temporary
 * texture of that size and enlarges it onto the destination. The two steps share renderWidth and
 * renderHeight, which stay 0 until a layout succeeds.
 */
#include "hazards/PixelCamera.h"

#include "platform/render/RenderSystem.h"
#include "platform/render/Renderer.h"
#include "platform/scene/World.h"

void PixelCamera::awake() {
    cam = getComponent<eng::Camera>();
    if (eng::Camera* c = cam.get())
        c->onRenderImage = [this](eng::Renderer& r, eng::RenderTexture& s, eng::RenderTexture* d) {
            renderImage(r, s, d);
        };
}

void PixelCamera::onDestroy() {
    // The camera may outlive this component: it must not call back into it.
    if (eng::Camera* c = cam.get())
        c->onRenderImage = nullptr;
}

bool PixelCamera::layOut(int screenWidth, int screenHeight) {
    eng::Camera* c = cam.get();
    // A refusal keeps the sizes of the last good layout, and renderImage goes on using them.
    if (!c || referenceHeight <= 0 || pixelsPerUnit <= 0 || screenWidth <= 0 || screenHeight <= 0)
        return false;
    renderHeight = referenceHeight;
    // Half the frame's height in world units: 180 / 2 / 32 = 2.8125 with the defaults. The halving
    // is in whole pixels, so an odd height loses half a pixel.
    c->orthographicSize = static_cast<float>(renderHeight / 2) / static_cast<float>(pixelsPerUnit);
    // A screen lower than the frame still shows it, unscaled (and cut).
    int scale = screenHeight / renderHeight;
    if (scale < 1)
        scale = 1;
    actualHeight = renderHeight * scale;
    // For 180 rows on a 1366 x 768 screen, scale is 4: the frame is 341 x 180, shown as 1364 x 720
    // with the rest left as border.
    renderWidth = screenWidth / scale;
    actualWidth = renderWidth * scale;
    eng::ViewRect rect = c->rect;
    rect.width = static_cast<float>(actualWidth) / static_cast<float>(screenWidth);
    rect.height = static_cast<float>(actualHeight) / static_cast<float>(screenHeight);
    rect.x = (1 - rect.width) * 0.5f;
    rect.y = (1 - rect.height) * 0.5f;
    c->rect = rect;
    return true;
}

void PixelCamera::update() {
    if (auto* render = world().find<eng::RenderSystem>())
        layOut(render->screenWidth(), render->screenHeight());
}

void PixelCamera::renderImage(eng::Renderer& renderer, eng::RenderTexture& source, eng::RenderTexture* destination) {
    if (renderWidth <= 0 || renderHeight <= 0) {
        // Not laid out (bad reference values): the image goes through as rendered.
        renderer.blit(source, destination);
        return;
    }
    std::shared_ptr<eng::RenderTexture> low = renderer.getTemporary(renderWidth, renderHeight);
    // Both textures need point filtering: the source is sampled when shrinking, the low one when
    // enlarging.
    low->filterMode = eng::FilterMode::Point;
    source.filterMode = eng::FilterMode::Point;
    renderer.blit(source, low.get());
    renderer.blit(*low, destination);
    renderer.releaseTemporary(low);
}

void PixelCamera::reflect(eng::Fields& f) {
    ENG_FIELD(f, referenceHeight);
    ENG_FIELD(f, pixelsPerUnit);
}
