#pragma once
// The player card's controller (window 108): the shown player's summary, the id the card acts on,
// the window to return to, the card's sub-mode and two flags; the player summary request (1,5)
// of purpose 108 and the title and group texts of the card.

#include "Game/Foundation/Singleton.h"
#include "Game/Records/PlayerRecords.h"

#include <cstdint>

namespace Game
{
// The last picked scene object and how it was picked.
struct PickTarget
{
    System::Ref<System::Object> Target;
    uint8_t Kind = 0;
};

class Mod1Sub5Ctrl final : public Singleton<Mod1Sub5Ctrl>
{
    ZORVO_CLASS(Mod1Sub5Ctrl, Singleton<Mod1Sub5Ctrl>)

public:
    static constexpr int8_t kPurpose = 108;

    PickTarget Pick;
    PlayerBrief Profile{};
    // The id the card acts on.
    int32_t ProfileId = 0;
    // The window the card returns to when it closes; 0 none.
    int32_t ReturnWindow = 0;
    bool ChatOpenedFromCard = false;
    // True while the card is shown.
    bool CardShown = false;
    // 0 plain card, 1 group member card, 2 group member card with the position panel.
    static inline uint8_t CardSubMode = 0;

    void Init() override;
    // Also SetPlayer and SetCard.
    void SetProfile(const PlayerBrief& brief);
    // Mode 1 only: the chat partner's id and the record (also SetPlayerFromChat).
    void SetProfileFromChat(int32_t mode, const PlayerBrief& brief);
    void SetPickTarget(const PickTarget& target);
    // Kind 2 and a live object: the summary of its actor's player (also RequestCharacterInfo).
    static void RequestPickedProfile(int32_t kind, const System::Ref<System::Object>& object);
    // Nothing for 0 or the player's own id; else (1,5) purpose 108 for the id.
    static void RequestProfile(uint32_t playerId);
    // Text 20947 + code for a code other than 0, text 21461 for 0.
    static System::Ref<System::String> GetTitleText(uint8_t code);
    // The group name without its padding; text 21461 when that leaves nothing.
    static System::Ref<System::String> GetGroupNameText(const System::Ref<System::String>& name);
    // The step's name; text 21461 for a step of no name (none reached yet), never an empty row.
    static System::Ref<System::String> GetStepText(uint32_t step);
};
} // namespace Game
