#pragma once

#include "hazards/MessageData.h"
#include "hazards/MessageType.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Fields.h"
#include "platform/scene/Handle.h"

class MessageHandler;

/// Hit points that DAMAGED messages on the object's MessageHandler take away; tells the handler
/// of every change (HEALTHCHANGED) and of each killing blow (DIED).
class Health final : public eng::Behaviour {
public:
    ENG_COMPONENT(Health)
    Health() { skipFramePasses(); }

    int maxHealth = 100;
    int m_curHealth = 0;
    eng::Handle<MessageHandler> m_messageHandler;

    void RecieveMessage(MessageType msgType, eng::GameObject* go, const MessageData& msgData);
    /// Removes dmg hit points, go being the attacker. Saturates at the int range: no overflow,
    /// however large the damage or the healing (a negative dmg).
    void DoDamage(int dmg, eng::GameObject* go);

    void start() override;
    void reflect(eng::Fields& f) override;
};
