#pragma once

#include <cstdint>
#include <string_view>

#include "platform/scene/Fields.h"

/// What a message on an object's MessageHandler is about.
enum class MessageType : int32_t { DAMAGED = 0, HEALTHCHANGED = 1, DIED = 2 };

template <> struct eng::EnumNames<MessageType> {
    static constexpr std::string_view names[] = {"DAMAGED", "HEALTHCHANGED", "DIED"};
};
