/*
 * Shows hit points on a slider and, if asked, moves that slider over the screen with the object.
 * start finds or makes the bar and registers for messages; HEALTHCHANGED then reaches the slider
 * through RecieveMessage, UpdateUi and ratio. lateUpdate places the bar on its own, apart from the
 * messages. Until the first HEALTHCHANGED, nothing here changes the value the slider came with.
 */
#include "hazards/HealthUi.h"

#include "hazards/HealthData.h"
#include "hazards/MessageHandler.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderSystem.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/World.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"

void HealthUi::start() {
    // A slider set in the scene wins over the template. With no Canvas in the world, no bar is
    // made and slider stays empty, which UpdateUi and lateUpdate accept.
    if (!slider && barTemplate.root) {
        if (auto* canvas = world().findObjectOfType<eng::Canvas>()) {
            eng::GameObject& bar = world().instantiate(*barTemplate.root, &canvas->transform());
            // Bars that follow the world go under the HUD and the menus: a pause panel covers them.
            bar.transform().setSiblingIndex(0);
            ownBar_ = &bar;
            slider = bar.getComponentInChildren<eng::Slider>();
        }
    }
    if (MessageHandler* h = getComponent<MessageHandler>())
        h->RegisterDelegate({eng::Handle<eng::Component>(this), [this](MessageType t, eng::GameObject* go, const MessageData& d) {
                                 RecieveMessage(t, go, d);
                             }});
}

void HealthUi::RecieveMessage(MessageType msgType, eng::GameObject*, const MessageData& msgData) {
    if (msgType != MessageType::HEALTHCHANGED)
        return;
    if (auto* d = dynamic_cast<const HealthData*>(&msgData))
        UpdateUi(d->maxHealth, d->curHealth);
}

float HealthUi::ratio(int maxHealth, int curHealth) {
    // Guards the division: a maximum of 0 or less shows an empty bar. With 20 of 80 points the
    // result is 0.25.
    if (maxHealth <= 0)
        return 0;
    return (1.0f / static_cast<float>(maxHealth)) * static_cast<float>(curHealth);
}

void HealthUi::UpdateUi(int maxHealth, int curHealth) {
    if (eng::Slider* s = slider.get())
        s->setValue(ratio(maxHealth, curHealth));
}

void HealthUi::lateUpdate() {
    eng::Slider* s = slider.get();
    if (!followObject || !s)
        return;
    auto* rect = s->getComponent<eng::RectTransform>();
    eng::Camera* cam = eng::Camera::main(world());
    auto* canvas = s->getComponentInParent<eng::Canvas>();
    if (!rect || !cam || !canvas)
        return;
    const eng::Vec3 screen = cam->worldToScreenPoint(transform().position() + worldOffset);
    // A point behind the camera has no positive z but would still project to some x and y, so the
    // bar is hidden instead.
    const bool inFront = screen.z > 0;
    if (s->gameObject().activeSelf() != inFront)
        s->gameObject().setActive(inFront);
    if (!inFront)
        return;
    // The camera may draw into a smaller target (the pixel-art look): go through its share of the
    // view to the screen's pixels, then to canvas units from the canvas's lower-left corner, where
    // the bar is anchored.
    auto& rs = world().system<eng::RenderSystem>();
    const float w = static_cast<float>(rs.screenWidth()), h = static_cast<float>(rs.screenHeight());
    const float scale = canvas->scaleFactor(rs.screenWidth(), rs.screenHeight());
    if (!(scale > 0))
        return;
    // With a 320 by 180 camera, a 1280 by 720 screen and scale 2, the point (160, 45) gives u 0.5
    // and v 0.25, and the bar goes to (320, 90).
    const float u = screen.x / static_cast<float>(cam->pixelWidth()), v = screen.y / static_cast<float>(cam->pixelHeight());
    rect->anchorMin = rect->anchorMax = eng::Vec2{0, 0};
    rect->setAnchoredPosition(eng::Vec2{u * w / scale, v * h / scale});
}

void HealthUi::onDestroy() {
    // ownBar_ is set only for a bar made in start, so a slider from the scene is left in place.
    if (eng::GameObject* bar = ownBar_.get())
        world().destroy(bar);
}

void HealthUi::reflect(eng::Fields& f) {
    ENG_FIELD(f, slider);
    ENG_FIELD(f, followObject);
    ENG_FIELD(f, worldOffset);
    ENG_FIELD(f, barTemplate);
}
