/*
 * Keeps an object's hit points and answers DAMAGED messages from its MessageHandler. start fills
 * the points and registers RecieveMessage, which passes the amount to DoDamage; DoDamage reports
 * back through the same handler. If its own HEALTHCHANGED or DIED comes back to RecieveMessage,
 * the type test drops it.
 */
#include "hazards/Health.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "hazards/DamageData.h"
#include "hazards/DeathData.h"
#include "hazards/HealthData.h"
#include "hazards/MessageHandler.h"
#include "platform/scene/GameObject.h"

void Health::start() {
    m_curHealth = maxHealth;
    m_messageHandler = getComponent<MessageHandler>();
    if (MessageHandler* h = m_messageHandler.get())
        h->RegisterDelegate({eng::Handle<eng::Component>(this), [this](MessageType t, eng::GameObject* go, const MessageData& d) {
                                 RecieveMessage(t, go, d);
                             }});
}

void Health::RecieveMessage(MessageType msgType, eng::GameObject* go, const MessageData& msgData) {
    if (msgType != MessageType::DAMAGED)
        return;
    // A DAMAGED message with another payload type casts to null and changes nothing.
    if (auto* d = dynamic_cast<const DamageData*>(&msgData))
        DoDamage(d->damage, go);
}

void Health::DoDamage(int dmg, eng::GameObject* go) {
    // Worked in 64 bits, since a healing of 2147483647 on 100 points gives 2147483747, which the
    // clamp brings back to 2147483647.
    const int64_t next = int64_t{m_curHealth} - int64_t{dmg};
    m_curHealth = static_cast<int>(std::clamp<int64_t>(next, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
    if (m_curHealth <= 0) {
        m_curHealth = 0;
        if (MessageHandler* h = m_messageHandler.get())
            h->GiveMessage(MessageType::DIED, &gameObject(), DeathData(go, &gameObject()));
    }
    // DIED has gone out first, and the handle is read again in case handling it removed the
    // handler.
    if (MessageHandler* h = m_messageHandler.get())
        h->GiveMessage(MessageType::HEALTHCHANGED, &gameObject(), HealthData(maxHealth, m_curHealth));
}

void Health::reflect(eng::Fields& f) { ENG_FIELD(f, maxHealth); }
