#pragma once
// The evolve and grade-up window 133 on one equipment item of the bag: mode 0 turns an item of the
// top grade into the product of its one recipe ((3,26) with feature 133), mode 1 raises its grade by
// one handing in another copy (the priced entries 107-111, one per quality, through (3,31)). The
// controller keeps the item and its recipe, tells whether each mode may open and builds the stat
// columns the window shows.

#include "Game/Data/Rows/FeatureRows.h"
#include "Game/Foundation/Singleton.h"
#include "Game/Player/Inventory.h"

#include "Platform/Managed/Array.h"
#include "Platform/Managed/String.h"

#include <cstdint>
#include <vector>

namespace Game
{
class Win133View;

class Win133Ctrl final : public Singleton<Win133Ctrl>
{
    ZORVO_CLASS(Win133Ctrl, Singleton<Win133Ctrl>)

public:
    static constexpr int32_t kWindowId = 133;
    static constexpr uint8_t kFeatureId = 133;
    static constexpr uint8_t kTopGrade = 7;

    ItemInfo item{};
    RecipeRow recipe{};
    std::vector<uint8_t> excludedKinds;

    void Init() override;
    // Alias: OpenForSlot.
    void Open(int32_t mode, uint16_t slotId);
    void OpenForSlot(int32_t mode, uint16_t slotId) { Open(mode, slotId); }
    void SetItem(uint16_t slotId);
    const ItemInfo& GetItem() const { return item; }
    RecipeRow GetRecipe() const { return recipe; }
    Win133View* GetWin133View() const;
    // True when exactly one recipe has the item as its source (material entry 0).
    static bool FindRecipe(uint16_t itemId, RecipeRow& found);
    // Aliases: CanUseMode0, CanUseMode1.
    bool CanEvolve(uint16_t slotId);
    bool CanGradeUp();
    bool CanUseMode0(uint16_t slotId) { return CanEvolve(slotId); }
    bool CanUseMode1() { return CanGradeUp(); }
    void RebuildExcludedKinds();
    bool IsKindAllowed(uint8_t kind) const;
    // Copies without level and grade: equipment not assigned counts 1, other items their stack.
    static uint16_t CountUsable(uint16_t itemId);
    // Every material entry (the source included) held in the bag, whatever level, grade or holder.
    static bool HasAllMaterials(uint16_t recipeId);
    System::Ref<System::Array<System::Ref<System::String>>> GetStatNames() const;
    System::Ref<System::Array<System::Ref<System::String>>> GetStatValues() const;
    System::Ref<System::Array<System::Ref<System::String>>> GetGradeGains() const;
    // 107-111 for qualities 1-5, 0 otherwise.
    static uint8_t GetGradeCostEntry(uint8_t quality);
    void SendEvolve();
    // False when the priced entry refused it here (nothing was sent).
    bool SendGradeUp();
    void OnGradeUpReply(bool ok);
};
} // namespace Game
