#pragma once
// Window 133 on its prefab: the evolve (mode 0) and grade-up (mode 1) window of one equipment item
// of the bag. Both show the item and the outcome, up to five stat rows with their values and the
// gain of one grade, the cost and one submit button; the evolve shows the recipe's materials, the
// grade-up a slot where the player picks the copy to hand in. After a reply the window plays its
// result effect and refreshes when the effect ends.

#include "Game/Data/Rows/FeatureRows.h"
#include "Game/Data/Rows/RoleDetailRecords.h"
#include "Game/Foundation/EngineFwd.h"
#include "Game/Foundation/GameClasses.h"
#include "Game/Module3/Win133View.h"
#include "Game/UI/Cells/ItemCellFiller.h"
#include "Game/UI/Framework/UIWindow.h"

#include <cstdint>

namespace Game
{
class EffectData;
struct ItemMainAttr;

#define GAME_WIN133_MATERIAL_FIELDS(F)                                                           \
    F(ItemCell, cell, Public)                                                                    \
    F(System::Ref<ZorvoEngine::UI::Text>, text, Public)

// An evolve material: its cell and the owned / needed text.
GAME_DECLARE_VALUE_STRUCT(Win133Material, GAME_WIN133_MATERIAL_FIELDS);

#define GAME_WIN133_STAT_ROW_FIELDS(F)                                                           \
    F(System::Ref<ZorvoEngine::GameObject>, row, Public)                                         \
    F(System::Ref<ZorvoEngine::UI::Text>, name, Public)

GAME_DECLARE_VALUE_STRUCT(Win133StatRow, GAME_WIN133_STAT_ROW_FIELDS);

#define GAME_WIN133_WINDOW_FIELDS(F)                                                             \
    F(System::Ref<ZorvoEngine::UI::Text>, titleText, Public)                                     \
    F(ItemCell, itemCell, Public)                                                                \
    F(ItemCell, resultCell, Public)                                                              \
    F(System::Ref<ZorvoEngine::GameObject>, arrow, Public)                                       \
    F(System::Ref<ZorvoEngine::UI::Text>, costText, Public)                                      \
    F(System::Ref<ZorvoEngine::UI::Button>, submitButton, Public)                                \
    F(System::Ref<ZorvoEngine::UI::Text>, submitLabel, Public)                                   \
    F(System::Ref<ZorvoEngine::GameObject>, evolvePanel, Public)                                 \
    F(System::Ref<System::Array<Win133Material>>, materialCells, Public)                         \
    F(System::Ref<ZorvoEngine::GameObject>, gradeHint, Public)                                   \
    F(System::Ref<ZorvoEngine::GameObject>, gradeUpPanel, Public)                                \
    F(System::Ref<System::Array<Win133StatRow>>, statNameRows, Public)                           \
    F(System::Ref<System::Array<System::Ref<ZorvoEngine::UI::Text>>>, statValueTexts, Public)   \
    F(System::Ref<System::Array<System::Ref<ZorvoEngine::UI::Text>>>, statGainTexts, Public)    \
    F(ItemCell, slotCell, Public)                                                                \
    F(System::Ref<ZorvoEngine::GameObject>, slotPlus, Public)                                    \
    F(System::Ref<ZorvoEngine::GameObject>, nextGradeGroup, Public)                              \
    F(System::Ref<ZorvoEngine::GameObject>, topGradeGroup, Public)

class Win133Window final : public UIWindow, public Win133View
{
    ZORVO_CLASS(Win133Window, UIWindow)
    ZORVO_DECLARE_FIELDS(GAME_WIN133_WINDOW_FIELDS)

public:
    static constexpr int32_t kWindowId = 133;
    static constexpr uint8_t kTopGrade = 7;
    static constexpr int32_t kStatRows = 5;
    static constexpr int32_t kGradeUpTitle = 21586;
    static constexpr int32_t kEvolveTitle = 21587;
    static constexpr int32_t kEvolveLabel = 21588;
    static constexpr int32_t kGradeUpLabel = 21589;
    static constexpr int32_t kEvolvedLabel = 21592;
    static constexpr int32_t kCountText = 20146;
    static constexpr uint16_t kEvolveEffect = 61;
    static constexpr uint16_t kGradeUpEffect = 62;
    static constexpr const char* kSubmitSprite = "btn_orange";
    static constexpr const char* kNoSubmitSprite = "btn_grey";
    static constexpr const char16_t* kSlotSpriteFormat = u"icon_{0}";
    static constexpr const char* kTopGradeSprite = "forge_top_grade";
    static constexpr const char16_t* kTopGradeCost = u"-";

    System::Ref<System::String> GetWindowName() override;
    void OnInit() override;
    void OnShowWithParams(const WindowArgs& args) override;
    void OnDestroy() override;

    // ---- The face ----
    void PlayResultEffect() override;
    void OnMaterialPicked(int32_t index) override;

    void OnShowParams(int32_t mode);
    void OnSubmit();
    void OnClose();
    void OnPickMaterial();
    void OnGradeCost(bool ok, const System::Ref<System::Array<uint8_t>>& ids);
    void OnResultEffectDone(const System::Ref<EffectData>& effect);
    void StopEffect();
    void SetSubmitInteractable(bool on);
    void BindItemTip(const ItemCell& cell, uint16_t itemId);
    void BindRecordTip(const ItemCell& cell, const EquipRecord& record);
    void FillGradeUp(const EquipRecord& record, uint8_t grade);
    void FillStatRows();
    void HideStatRows();
    // A value within the source stat's bounds carried into the product's (the value kept when the
    // source has no range).
    static int32_t MapStatRange(int32_t value, const ItemMainAttr& source, const ItemMainAttr& product);

    // State the tests read.
    int32_t GetMode() const { return m_Mode; }
    bool CanSubmit() const { return m_CanSubmit; }
    bool IsBusy() const { return m_Busy; }
    uint32_t GetCost() const { return m_Cost; }
    const System::Ref<EffectData>& GetResultEffect() const { return m_ResultEffect; }

private:
    // The item cell, its grade mark, level suffix and tip from the worked item's record.
    void FillItemCell(const EquipRecord& record);
    // Mode 0's outcome and materials from the recipe (tips bound when asked).
    void FillEvolve(const RecipeRow& recipe, const EquipRecord& record, bool bindTips);
    void ShowSubmitSprite();
    void QueryCost();

    int32_t m_Mode = 0;
    System::Ref<EffectData> m_ResultEffect;
    bool m_CanSubmit = true;
    uint32_t m_Cost = 0;
    bool m_Busy = false;
};

void RegisterEvolveWindowScripts();
} // namespace Game
