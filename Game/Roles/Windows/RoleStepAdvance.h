#pragma once
// The step advance of window 22 without its widgets: a role's step chain, the current and next
// step, the four materials the next step demands (bag items, or copies of the same role chosen in
// the role picker), whether the advance may be asked, the request (4,26) and its reply.

#include "Game/Data/Rows/FeatureRows.h"
#include "Game/Data/Rows/RoleDetailRecords.h"
#include "Game/Data/Rows/RoleRows.h"

#include <array>
#include <cstdint>

namespace Game
{
struct StepBounds
{
    uint8_t first = 0;
    uint8_t last = 0;
};

struct StepMaterialSlot
{
    enum Kind : uint8_t
    {
        kPlaceholder, // the role is at its last step, or the slot requires nothing (item id 0)
        kRoleCopy,    // a copy of the same role, chosen in the picker
        kItem,        // a bag item (id 0: no requirement)
    };
    Kind kind = kPlaceholder;
    uint16_t itemId = 0;
    uint8_t count = 0;
    int32_t owned = 0;       // items: the bag's count
    bool satisfied = false;
};

class RoleStepAdvance
{
public:
    static constexpr uint16_t kRoleMaterial = 0xFFFF;
    static constexpr uint32_t kResourceNeeded = 1000;
    static constexpr int32_t kTextNotReady = 68722;
    static constexpr int32_t kTextTierAboveOwn = 68737;
    static constexpr int32_t kTextLevelTooLow = 68738;

    // The chain of a role row's step range for the player's own role or another.
    static StepBounds Bounds(uint8_t stepRange, bool playerRole);

    uint8_t role = 255;
    uint8_t lastRole = 255;
    RoleRecord record{};
    RoleRow row{};
    StepBounds bounds;
    StepRow currentStepRow{};
    StepRow nextStepRow{};
    bool atMax = false;
    std::array<StepMaterialSlot, 4> slots{};
    std::array<uint8_t, 4> materialRoles{255, 255, 255, 255};
    bool canAdvance = false;
    int32_t powerBefore = 0;
    int32_t powerAfter = 0;
    RoleDetailRecord detailBefore{};

    // Reads the role's state and the material picks of the role list filter; another role than
    // the last one shown starts with no picks.
    void Refresh(uint8_t roleIndex);
    // No material picked.
    void ClearMaterials();
    // Whether the chosen copies' actions may be given up: the answer is carried through every
    // action of the four picks in order; an action of kind 2 makes it false, and after a false an
    // action of slots 0-1 or an empty action makes it true again.
    bool CheckMaterialSkills() const;
    // Sends (4,26) [role, four material roles] or shows why not.
    void SendAdvance();
    // The reply's first byte: 1 applies the next step locally; 2-5 show their texts, any other
    // code the text of an advance that did not take.
    void OnAdvanceReply(uint8_t code);
    // The power change floats in window 9.
    void ShowPowerChange();

private:
    void ShowResult(uint8_t roleIndex);
};
} // namespace Game
