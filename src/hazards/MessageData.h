#pragma once

/// The data of one message: always one of DamageData, HealthData or DeathData. Receivers test the
/// kind (dynamic_cast) before reading; a record lives for one GiveMessage call only.
struct MessageData {
    virtual ~MessageData() = default;

protected:
    MessageData() = default;
    MessageData(const MessageData&) = default;
    MessageData& operator=(const MessageData&) = default;
};
