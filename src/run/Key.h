#pragma once

#include "platform/scene/Behaviour.h"
#include "platform/scene/Fields.h"

/// A key: the object tagged "Respawn" picks it up (one more in the shared key count).
class Key final : public eng::Behaviour {
public:
    ENG_COMPONENT(Key)

    void onTriggerEnter(eng::Collider& other) override;
};
