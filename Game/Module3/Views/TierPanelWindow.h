#pragma once
// Window 83 on its prefab: the tier panel. It shows the player's tier and the next one, the points
// still needed and the bar towards them, over a list of the tier goods, one row a tier: each row
// names its goods, the tier's title and subtitle, the list price struck through and the price, the
// goods' rewards, and a buy button that goes through the shop's purchase, or says the tier's goods
// were bought.

#include "Game/Foundation/EngineFwd.h"
#include "Game/Module3Panels/Win83View.h"
#include "Game/UI/Cells/ItemCellFiller.h"
#include "Game/UI/Framework/UIWindow.h"
#include "Game/UI/Lists/RecyclingScrollList.h"
#include "ScriptingAPI/Core/EngineObject.h"

#include <cstdint>

namespace Game
{
#define GAME_TIER_GOODS_CELL_FIELDS(F)                                                           \
    F(System::Ref<ZorvoEngine::UI::Text>, nameText, Public)                                      \
    F(System::Ref<ZorvoEngine::UI::Text>, titleText, Public)                                     \
    F(System::Ref<ZorvoEngine::UI::Text>, subtitleText, Public)                                  \
    F(System::Ref<ZorvoEngine::UI::Text>, listPriceText, Public)                                 \
    F(System::Ref<ZorvoEngine::UI::Text>, priceText, Public)                                     \
    F(System::Ref<ZorvoEngine::UI::Graphic>, strikeLine, Public)                                 \
    F(System::Ref<ZorvoEngine::UI::Text>, buyLabel, Public)                                      \
    F(System::Ref<ZorvoEngine::UI::Image>, buyImage, Public)                                     \
    F(System::Ref<ZorvoEngine::UI::Button>, buyButton, Public)                                   \
    F(System::Ref<System::Array<ItemCell>>, rewardCells, Public)                                 \
    F(System::Ref<ZorvoEngine::GameObject>, root, Public)

// A row of the tier goods: the goods of tier index + 1.
class TierGoodsCell final : public ZorvoEngine::MonoBehaviour, public IScrollListItem
{
    ZORVO_CLASS(TierGoodsCell, ZorvoEngine::MonoBehaviour)
    ZORVO_DECLARE_FIELDS(GAME_TIER_GOODS_CELL_FIELDS)

public:
    static constexpr int32_t kListPriceText = 38153;
    static constexpr int32_t kPriceText = 38154;
    static constexpr int32_t kBuyText = 38063;
    static constexpr int32_t kBoughtText = 38064;
    static constexpr const char* kBuySprite = "btn_orange";
    static constexpr const char* kBoughtSprite = "btn_grey";

    void SetIndex(int32_t index) override { Refresh(index); }
    void Refresh(int32_t index);
    // The buy button's action: the tier goods become the shop's goods list with this row chosen,
    // and the shop's purchase starts.
    static void Buy(int32_t index);

private:
    void ShowRewards(uint16_t rewardGroup);
};

#define GAME_TIER_PANEL_WINDOW_FIELDS(F)                                                         \
    F(System::Ref<ZorvoEngine::UI::RawImage>, banner, Public)                                    \
    F(System::Ref<ZorvoEngine::UI::Text>, tierText, Public)                                      \
    F(System::Ref<ZorvoEngine::UI::Text>, nextTierText, Public)                                  \
    F(System::Ref<ZorvoEngine::UI::Text>, needText, Public)                                      \
    F(System::Ref<ZorvoEngine::UI::Text>, progressText, Public)                                  \
    F(System::Ref<ZorvoEngine::UI::Image>, progressBar, Public)                                  \
    F(System::Ref<RecyclingScrollList>, goodsList, Public)

class Mod3Sub101PanelView final : public UIWindow, public Win83View
{
    ZORVO_CLASS(Mod3Sub101PanelView, UIWindow)
    ZORVO_DECLARE_FIELDS(GAME_TIER_PANEL_WINDOW_FIELDS)

public:
    static constexpr int32_t kWindowId = 83;
    static constexpr int32_t kRowCount = 20;
    // The rows the list shows at once; its arrows step it one row on or back within the rows.
    static constexpr int32_t kShownRows = 2;
    static constexpr const char* kPreviousArrow = "PreviousButton";
    static constexpr const char* kNextArrow = "NextButton";
    static constexpr int32_t kNeedText = 20418;
    static constexpr int32_t kProgressText = 20146;
    static constexpr const char16_t* kBannerPicture = u"Tier/pic_000";

    System::Ref<System::String> GetWindowName() override;
    void OnInit() override;
    void OnShow(bool shown) override;
    void OnShowWithParams(const WindowArgs& args) override;
    void OnDestroy() override;

    void Refresh() override;
    void OnTierData(uint8_t tier, uint32_t points, uint32_t nextNeed, uint32_t topNeed);
    // The list one row on or back, within its rows: a step that would show no row it did not is
    // none, and its arrow is drawn off.
    void OnNext();
    void OnPrevious();
    static bool CanStep(int32_t firstShown, int32_t step);
    // The arrows follow the list also when it was dragged.
    void Update();
    void OnBack();
    void OnBackToMain();
    void OnOpenWin78();

private:
    // The list showing the goods of the tier first (tier t is row t - 1), its rows redrawn.
    void ShowTierRow(int32_t tier);
    void RefreshArrows();
    System::Ref<ZorvoEngine::UI::Button> m_PreviousArrow, m_NextArrow;
    int32_t m_ArrowsAt = -1;
};

void RegisterTierPanelWindowScripts();
} // namespace Game
