#include "hazards/MessageHandler.h"

#include <algorithm>
#include <utility>

void MessageHandler::RegisterDelegate(MessageDelegate msgDele) { m_messageDelegates.push_back(std::move(msgDele)); }

bool MessageHandler::GiveMessage(MessageType msgType, eng::GameObject* go, const MessageData& msgData) {
    if (std::find(messages.begin(), messages.end(), msgType) == messages.end())
        return false;
    ++dispatching_;
    // By index, size read again each time: a receiver may register another (which then hears this
    // message too) or give a nested message; the vector may reallocate under either.
    for (size_t i = 0; i < m_messageDelegates.size(); ++i) {
        if (!m_messageDelegates[i].receiver || !m_messageDelegates[i].call)
            continue;
        auto call = m_messageDelegates[i].call; // a copy: the entry may move during the call
        call(msgType, go, msgData);
    }
    if (--dispatching_ == 0)
        std::erase_if(m_messageDelegates, [](const MessageDelegate& d) { return !d.receiver; });
    return true;
}

void MessageHandler::reflect(eng::Fields& f) { ENG_FIELD(f, messages); }
