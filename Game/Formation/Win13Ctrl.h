#pragma once
// The formation controller's queries: which roles stand in a formation and where, and counts of
// the generals, role kinds and categories in it. The formation window and its edits are built with
// the placement feature; these answers read the player's formations.

#include "Game/Foundation/Singleton.h"
#include "Game/Records/PlayerStateRecords.h"

#include <cstdint>

namespace Game
{
class Win13Ctrl final : public Singleton<Win13Ctrl>
{
    ZORVO_CLASS(Win13Ctrl, Singleton<Win13Ctrl>)

public:
    static constexpr uint8_t kNoPlace = 255;

    // The formation record (a new empty one for an index the player does not have).
    static FormationRecord GetFormation(int32_t index);
    uint8_t GetSelectedFormation() const { return m_SelectedFormation; }
    void SetSelectedFormation(uint8_t index) { m_SelectedFormation = index; }

    static bool IsInFormation(uint8_t roleIndex, int32_t formationIndex);
    // The place 0-5 holding the role, or 255.
    static uint8_t GetFormationSlotOf(int32_t formationIndex, uint8_t roleIndex);
    // A role whose row shares the base id of row `rowId` stands in the formation.
    static bool HasGeneralInFormation(uint16_t rowId, int32_t formationIndex, int32_t formationValue);
    static bool HasGeneralIn(const FormationRecord& formation, uint16_t rowId);
    // A role of the same base id as role r stands in the formation (r itself counts when asked).
    static bool HasSameGeneralInFormation(uint8_t roleIndex, int32_t formationIndex, bool includeItself);
    // Formation roles other than role 0 whose row role kind (or category) equals the value.
    static int32_t CountRoleKindInFormation(int32_t formationIndex, uint8_t value, int32_t formationValue);
    static int32_t CountCategoryInFormation(int32_t formationIndex, uint8_t value, int32_t formationValue);
    static int32_t CountRoleKindIn(const FormationRecord& formation, uint8_t value);
    static int32_t CountCategoryIn(const FormationRecord& formation, uint8_t value);

private:
    uint8_t m_SelectedFormation = 0;
};
} // namespace Game
