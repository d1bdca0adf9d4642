#pragma once

#include <functional>
#include <vector>

#include "hazards/MessageData.h"
#include "hazards/MessageType.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Fields.h"
#include "platform/scene/Handle.h"

namespace eng {
class GameObject;
}

/// One registered receiver: the call, and the component it belongs to. The call is made only
/// while that component lives, so a receiver that went away is skipped, never called.
struct MessageDelegate {
    eng::Handle<eng::Component> receiver;
    std::function<void(MessageType, eng::GameObject*, const MessageData&)> call;
};

/// A per-object message bus: senders give it typed messages, every registered receiver sees each
/// message of a type the handler accepts, in registration order.
class MessageHandler final : public eng::Behaviour {
public:
    ENG_COMPONENT(MessageHandler)
    MessageHandler() { skipFramePasses(); }

    /// The message types this handler accepts; others are refused.
    std::vector<MessageType> messages;
    std::vector<MessageDelegate> m_messageDelegates;

    /// Appends a receiver (duplicates are kept); `receiver` is the component that owns the call.
    void RegisterDelegate(MessageDelegate msgDele);
    /// True when the type is accepted and the message was dispatched. Receivers registered during
    /// the dispatch are called by it too; those whose component is gone are skipped, and purged
    /// once no dispatch is running.
    bool GiveMessage(MessageType msgType, eng::GameObject* go, const MessageData& msgData);

    void reflect(eng::Fields& f) override;

private:
    int dispatching_ = 0;
};
