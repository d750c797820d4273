#pragma once
// Requests between players: another player's request (4,140) of nine kinds becomes a timed message
// box with three answer buttons, and the player's answer goes out as (4,141); the server's result
// for the player's own request is shown as a message. A player who cannot be asked (the option is
// off, a battle runs) answers at once with the refusal; a newer request refuses the open one.

#include "Game/Foundation/Singleton.h"

#include "Platform/Managed/String.h"

#include <cstdint>

namespace Game
{
struct PacketBuffer;

class Mod4Sub141Ctrl final : public Singleton<Mod4Sub141Ctrl>
{
    ZORVO_CLASS(Mod4Sub141Ctrl, Singleton<Mod4Sub141Ctrl>)

public:
    static constexpr int32_t kPromptMinutes = 1;
    // The answer of the refusal (code 2).
    static constexpr int32_t kRefuse = 1;

    // (4,140): u32 title text id, u32 body text id, u32 value, string name, u8 kind and the kind's
    // fields. Alias: OnRequestFromPlayer.
    void OnRequest(PacketBuffer& payload);
    void OnRequestFromPlayer(PacketBuffer& payload) { OnRequest(payload); }
    // (4,141): u8 kind, u8 result code and its fields. Alias: OnSub141.
    void OnAnswerResult(PacketBuffer& payload);
    void OnSub141(PacketBuffer& payload) { OnAnswerResult(payload); }
    // The request box's buttons: tag 0 (button 1, the one the countdown clicks) answer 1, the
    // refusal; tag 1 answer 0; tag 2 answer 2.
    void OnDialogButton(int32_t tag);
    // (4,141) with code answer + 1 for answers 0-2: the value (the stored one for 0), the kind
    // and, for kind 3, the extra number.
    void SendAnswer(int32_t answer, uint32_t value);
    uint8_t GetLastKind() const { return lastKind; }
    void Reset();

    uint8_t lastKind = 0;
    bool pending = false;
    uint8_t kind = 0;
    uint32_t titleTextId = 0;
    uint32_t bodyTextId = 0;
    uint32_t value = 0;
    System::Ref<System::String> name = System::String::Empty();
    uint16_t extraNumber = 0;
    System::Ref<System::String> extraText = System::String::Empty();

private:
    void Clear();
    void ClearModule7Pending();
};
} // namespace Game
