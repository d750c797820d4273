#pragma once
// The star advance of window 22 without its widgets: the current and next star with their five
// base values, the advance's price (module-3 entries 112-117, one per star), the four
// requirements of the next star (bag items, or copies of the same role chosen in the role
// picker), the confirmation for a material above its grade, the advance through the entry with
// the role and its four materials as extra payload, and the result with the action a new star
// 4-6 unlocks.

#include "Game/Data/Rows/RoleDetailRecords.h"
#include "Game/Data/Rows/RoleRows.h"
#include "Platform/Managed/Array.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

namespace Game
{
struct StarRequirementSlot
{
    enum Kind : uint8_t
    {
        kPlaceholder, // star 7, no requirement, or an item the player's own character owes nothing for
        kItem,        // a bag item
        kRoleCopy,    // a copy of the same role, chosen in the picker
    };
    Kind kind = kPlaceholder;
    uint16_t itemId = 0;
    uint8_t count = 0;
    int32_t owned = 0;       // items: the bag's count
    bool satisfied = false;
    bool candidates = false; // an unpicked copy slot: another free copy of the role exists
    uint8_t pickedStar = 0;  // a picked copy: that role's star
};

class RoleStarAdvance
{
public:
    RoleStarAdvance() : m_Self(std::make_shared<RoleStarAdvance*>(this)) {}
    RoleStarAdvance(const RoleStarAdvance&) = delete;
    RoleStarAdvance& operator=(const RoleStarAdvance&) = delete;

    static constexpr uint8_t kMaxStar = 7;
    static constexpr uint16_t kRoleMaterial = 0xFFFF;
    static constexpr std::array<uint8_t, 6> kEntryIds{112, 113, 114, 115, 116, 117};
    static constexpr int32_t kTextNoCopies = 21604;
    static constexpr int32_t kTextFailed = 980068;
    static constexpr int32_t kTextConfirmTitle = 69745;
    static constexpr int32_t kTextConfirm = 69746;
    static constexpr int32_t kTextResult = 21582;
    static constexpr int32_t kTextNoAction = 21603;

    // The five base values of a record (level, star and row; no bonuses), in the stored order of
    // the primary values (1, 2, 4, 3, 5).
    static std::array<int32_t, 5> BaseValues(const RoleRecord& record);
    // The player's main character: role id 1 or 2 at role index 0.
    static bool IsMainCharacter(uint8_t roleIndex, const RoleRecord& record);

    std::array<uint32_t, 6> entryCounters{};
    bool firstShow = true;
    uint8_t lastRole = 255;
    uint8_t role = 255;
    RoleRecord record{};
    RoleRow row{};
    uint8_t star = 0;
    uint8_t nextStar = 0;
    bool mainCharacter = false;
    std::array<int32_t, 5> currentValues{};
    std::array<int32_t, 5> nextValues{};
    // The price of the advance (the counter of the current star's entry); kept at star 7.
    uint32_t cost = 0;
    std::array<StarRequirementSlot, 4> slots{};
    uint8_t satisfiedCount = 0;
    // The requirements are shown (else the main-character note).
    bool requirementsShown = false;
    // The last result: the new star, and the action it unlocked (0: none shown).
    uint8_t resultStar = 0;
    uint16_t unlockedAction = 0;

    // Called when the query of the advance's entry or the advance itself is answered: ok.
    std::function<void()> onAdvanced;

    // The panel is shown: the first time the material picks are dropped; the entries' counters
    // are asked (entries held already are not asked again).
    void Show();
    void OnEntriesQueried(bool ok, const System::Ref<System::Array<uint8_t>>& ids);
    // Reads the role's state and the picks of the role list filter; another role than the last
    // one shown starts with no picks.
    void Refresh(uint8_t roleIndex);
    void ClearMaterials();
    bool CanAdvance() const { return satisfiedCount >= 4; }
    // The advance button: straight to the advance, or first the confirmation when a picked copy
    // has a star above its grade + 1.
    void OnAdvanceClick();
    // Asks the current star's entry afresh, then uses it with the role and its materials.
    void RequestAdvance(const RoleRecord& advanced);
    void OnEntryQueried(bool ok, const System::Ref<System::Array<uint8_t>>& ids);
    void OnAdvanceDone(bool ok);
    // The new star applied locally, the result text and the unlocked action.
    void ShowResult();

private:
    // The controller's callbacks reach the panel through a weak link: none after it is gone.
    std::shared_ptr<RoleStarAdvance*> m_Self;
};
} // namespace Game
