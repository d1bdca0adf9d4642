#pragma once

#include "hazards/MessageData.h"
#include "hazards/MessageType.h"
#include "platform/core/Vec3.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Fields.h"
#include "platform/scene/Handle.h"

namespace eng {
class Slider;
}

/// Shows the object's hit points on a slider (0 to 1), fed by HEALTHCHANGED messages on the
/// object's MessageHandler. With followObject, the bar floats over the object: each frame it is
/// placed at the object's screen position (plus worldOffset) seen by the main camera, and hidden
/// while the object is behind the camera. A target made from a template cannot name a scene's
/// slider: with barTemplate it makes its own bar in the scene's canvas, and takes it away with it.
class HealthUi final : public eng::Behaviour {
public:
    ENG_COMPONENT(HealthUi)

    eng::Handle<eng::Slider> slider;
    bool followObject = true;
    /// Where above the object's origin the bar sits, in world units.
    eng::Vec3 worldOffset{0, 1.5f, 0};
    /// A bar (a Slider in its tree) to make under the scene's first canvas when slider is not set.
    eng::TemplateRef barTemplate;

    void RecieveMessage(MessageType msgType, eng::GameObject* go, const MessageData& msgData);
    /// Slider value = curHealth / maxHealth; 0 when maxHealth is not positive (no division by 0).
    void UpdateUi(int maxHealth, int curHealth);
    /// The share UpdateUi shows.
    static float ratio(int maxHealth, int curHealth);

    void start() override;
    void lateUpdate() override;
    void onDestroy() override;
    void reflect(eng::Fields& f) override;

private:
    eng::Handle<eng::GameObject> ownBar_;
};
