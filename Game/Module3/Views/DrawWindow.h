#pragma once
// Window 73 on its prefab: the recruiting draw. The main view shows the pool tabs (copies of a tab
// template, locked pools under their overlay), the pool's featured grade-3 roles on a strip (copies
// of a slot template, each with its model), the four draw buttons with their costs, the token and
// currency counters and the hints; its side panels are the pool's role list (rows of eight), the
// pool level panel with its ticket and the tip panel. Every button goes through OnButton with the
// index its prefab gives it; the draws' results open the item list popup (window 6).

#include "Game/Data/Rows/ItemRows.h"
#include "Game/Foundation/EngineFwd.h"
#include "Game/Foundation/GameClasses.h"
#include "Game/Module3/Win73View.h"
#include "Game/Player/SpendRule.h"
#include "Game/UI/Framework/UIWindow.h"
#include "Game/UI/Lists/RecyclingScrollList.h"
#include "ScriptingAPI/UI/UIComponentBase.h"

#include <array>
#include <cstdint>
#include <vector>

namespace Game
{
class EffectData;

// One role place of a list row: the role button, its frame, icon and grade images, the name and
// three background graphics.
#define GAME_WIN73_ROLE_SLOT_FIELDS(F)                                                           \
    F(System::Ref<ZorvoEngine::UI::Button>, button, Public)                                      \
    F(System::Ref<ZorvoEngine::UI::Image>, frameImage, Public)                                   \
    F(System::Ref<ZorvoEngine::UI::Image>, iconImage, Public)                                    \
    F(System::Ref<ZorvoEngine::UI::Image>, gradeImage, Public)                                   \
    F(System::Ref<ZorvoEngine::UI::Text>, nameText, Public)                                      \
    F(System::Ref<ZorvoEngine::UI::Graphic>, background1, Public)                                \
    F(System::Ref<ZorvoEngine::UI::Graphic>, background2, Public)                                \
    F(System::Ref<ZorvoEngine::UI::Graphic>, background3, Public)

GAME_DECLARE_VALUE_STRUCT(Win73RoleSlot, GAME_WIN73_ROLE_SLOT_FIELDS);

#define GAME_WIN73_ROLE_ROW_CELL_FIELDS(F) F(System::Ref<System::Array<Win73RoleSlot>>, rowSlots, Public)

// A row of the pool's role list: eight role places, filled by window 73.
class Win73RoleRowCell final : public ZorvoEngine::UI::UIComponentBase, public IScrollListItem
{
    ZORVO_CLASS(Win73RoleRowCell, ZorvoEngine::UI::UIComponentBase)
    ZORVO_DECLARE_FIELDS(GAME_WIN73_ROLE_ROW_CELL_FIELDS)

public:
    static constexpr int32_t kSlotCount = 20;
    void Ctor();
    void SetIndex(int32_t row) override;
};

#define GAME_DRAW_WINDOW_FIELDS(F)                                                               \
    F(System::Ref<ZorvoEngine::GameObject>, mainPanel, Public)                                   \
    F(System::Ref<ZorvoEngine::GameObject>, listPanel, Public)                                   \
    F(System::Ref<ZorvoEngine::GameObject>, levelPanel, Public)                                  \
    F(System::Ref<ZorvoEngine::GameObject>, tipPanel, Public)                                    \
    F(System::Ref<ZorvoEngine::GameObject>, noticePanel, Public)                                 \
    F(System::Ref<ZorvoEngine::GameObject>, noticeMarker, Public)                                \
    F(System::Ref<System::Array<System::Ref<ZorvoEngine::GameObject>>>, mainViewParts, Public)   \
    F(System::Ref<ZorvoEngine::GameObject>, poolHeader, Public)                                  \
    F(System::Ref<ZorvoEngine::UI::Text>, poolNameText, Public)                                  \
    F(System::Ref<ZorvoEngine::GameObject>, pageA, Public)                                       \
    F(System::Ref<ZorvoEngine::GameObject>, pageB, Public)                                       \
    F(System::Ref<ZorvoEngine::UI::Graphic>, pageATab, Public)                                   \
    F(System::Ref<ZorvoEngine::UI::Graphic>, pageBTab, Public)                                   \
    F(bool, pageToggle, Public)                                                                  \
    F(System::Ref<System::Array<System::Ref<ZorvoEngine::UI::Button>>>, drawButtons, Public)     \
    F(System::Ref<System::Array<System::Ref<ZorvoEngine::UI::Image>>>, drawButtonImages, Public) \
    F(System::Ref<ZorvoEngine::UI::Text>, onceCostText, Public)                                  \
    F(System::Ref<ZorvoEngine::UI::Text>, tenCostText, Public)                                   \
    F(System::Ref<ZorvoEngine::UI::Text>, priced2Text, Public)                                   \
    F(System::Ref<ZorvoEngine::UI::Text>, priced3Text, Public)                                   \
    F(System::Ref<ZorvoEngine::GameObject>, tokenGroup, Public)                                  \
    F(System::Ref<ZorvoEngine::GameObject>, tokenGroup2, Public)                                 \
    F(System::Ref<ZorvoEngine::GameObject>, tenTokenMarker, Public)                              \
    F(System::Ref<ZorvoEngine::UI::Text>, tokenCountText, Public)                                \
    F(System::Ref<ZorvoEngine::UI::Text>, currencyText, Public)                                  \
    F(System::Ref<ZorvoEngine::UI::Text>, drawsLeftText, Public)                                 \
    F(System::Ref<ZorvoEngine::UI::Text>, hintText, Public)                                      \
    F(System::Ref<ZorvoEngine::UI::Text>, hintText2, Public)                                     \
    F(System::Ref<System::Array<System::Ref<ZorvoEngine::UI::Text>>>, labelTexts, Public)        \
    F(System::Ref<ZorvoEngine::GameObject>, tabTemplate, Public)                                 \
    F(System::Ref<ZorvoEngine::GameObject>, stripTemplate, Public)                               \
    F(System::Ref<ZorvoEngine::GameObject>, stripArrowLeft, Public)                              \
    F(System::Ref<ZorvoEngine::GameObject>, stripArrowRight, Public)                             \
    F(System::Ref<ZorvoEngine::UI::ScrollRect>, stripScroll, Public)                             \
    F(System::Ref<ZorvoEngine::UI::RawImage>, backgroundImage, Public)                           \
    F(System::Ref<ZorvoEngine::UI::Text>, listTitleText, Public)                                 \
    F(System::Ref<RecyclingScrollList>, roleList, Public)                                        \
    F(System::Ref<ZorvoEngine::UI::Text>, levelTitleText, Public)                                \
    F(System::Ref<ZorvoEngine::UI::Text>, levelText, Public)                                     \
    F(System::Ref<ZorvoEngine::UI::Text>, expText, Public)                                       \
    F(System::Ref<ZorvoEngine::UI::Text>, levelValueText, Public)                                \
    F(System::Ref<ZorvoEngine::UI::Text>, levelNoteText, Public)                                 \
    F(System::Ref<ZorvoEngine::UI::Text>, levelLabelText, Public)                                \
    F(System::Ref<ZorvoEngine::UI::Text>, levelValueText2, Public)                               \
    F(System::Ref<ZorvoEngine::UI::Text>, levelValueMainText, Public)                            \
    F(System::Ref<ZorvoEngine::UI::Image>, expBar, Public)                                       \
    F(System::Ref<ZorvoEngine::UI::Button>, ticketButton, Public)                                \
    F(System::Ref<ZorvoEngine::UI::Image>, ticketIcon, Public)                                   \
    F(System::Ref<ZorvoEngine::UI::Image>, ticketFrame, Public)                                  \
    F(System::Ref<ZorvoEngine::UI::Text>, ticketNameText, Public)                                \
    F(System::Ref<ZorvoEngine::UI::Text>, ticketCountText, Public)                               \
    F(System::Ref<ZorvoEngine::UI::Button>, useTicketButton, Public)                             \
    F(System::Ref<ZorvoEngine::UI::Image>, useTicketImage, Public)                               \
    F(System::Ref<ZorvoEngine::UI::RawImage>, tipImage, Public)                                  \
    F(System::Ref<ZorvoEngine::UI::Text>, tipTitleText, Public)                                  \
    F(System::Ref<ZorvoEngine::UI::Text>, tipText1, Public)                                      \
    F(System::Ref<ZorvoEngine::UI::Text>, tipText2, Public)

class DrawWindow final : public UIWindow, public Win73View
{
    ZORVO_CLASS(DrawWindow, UIWindow)
    ZORVO_DECLARE_FIELDS(GAME_DRAW_WINDOW_FIELDS)

public:
    static constexpr int32_t kWindowId = 73;
    static constexpr int32_t kKinds = 5;
    static constexpr int32_t kStripSlots = 10;
    static constexpr int32_t kRowSlots = 8;
    static constexpr uint16_t kDrawEffect = 56;
    // Window colours (0-255 RGBA): the grades' backgrounds C1-C3 and names C4-C6 (C4's green is
    // above full scale and shows as full green).
    static const ZorvoEngine::Color kGradeBack[3];
    static const ZorvoEngine::Color kGradeName[3];

    // A pool tab: its copy of the template and the parts found by name.
    struct TabSlot
    {
        System::Ref<ZorvoEngine::GameObject> root;
        System::Ref<ZorvoEngine::UI::Button> button;
        System::Ref<ZorvoEngine::UI::RawImage> icon;
        System::Ref<ZorvoEngine::GameObject> lockOverlay;
        System::Ref<ZorvoEngine::UI::Image> image2;
        System::Ref<ZorvoEngine::UI::Text> nameText;
        System::Ref<ZorvoEngine::GameObject> highlightA;
        System::Ref<ZorvoEngine::GameObject> highlightB;
    };
    struct TabData
    {
        int32_t nameTextId = 0;
        const char* iconTexture = "";
        uint16_t unlockFlag = 0;
    };
    // A featured strip slot.
    struct StripSlot
    {
        System::Ref<ZorvoEngine::GameObject> root;
        System::Ref<ZorvoEngine::UI::Image> badgeImage;
        System::Ref<ZorvoEngine::UI::Image> gradeImage;
        System::Ref<ZorvoEngine::UI::RawImage> backImage;
        System::Ref<ZorvoEngine::UI::Button> button;
        System::Ref<ZorvoEngine::UI::Text> nameText;
        System::Ref<ZorvoEngine::GameObject> modelRoot;
        System::Ref<ZorvoEngine::Transform> modelHolder;
    };

    void Ctor();
    System::Ref<System::String> GetWindowName() override;
    void OnInit() override;
    void OnShow(bool shown) override;
    // The counters, the pools' locks and the level panel while it shows, from the state.
    void RefreshFromState() override;
    void OnDestroy() override;

    // ---- Buttons (the index its prefab gives each) and dialog handlers ----
    void OnButton(int32_t index);
    void SelectKind(int32_t kind);
    void OnPageToggle(bool on);
    void OnPricedEntry(uint8_t entry, bool ok, const System::Ref<System::Array<uint8_t>>& ids);
    void DrawAfterBagWarning(int32_t mode);
    void DrawAnyway(int32_t mode);
    void OpenBag();
    void OpenWin18();
    void OpenRoleList();
    void OpenShop();
    void ShowResultsAfterTip();
    void OnFeaturedRole(uint16_t roleId);
    void ShowTicketTip(uint16_t itemId);
    // Whether some record of the bag holds at least n draw tokens by itself.
    static bool HasTokenStack(int32_t n);

    // ---- The main view ----
    void RefreshCounters(const System::Ref<System::String>& message);
    void SetTokenIndicators(bool has);
    void ShowPoolName(int32_t kind, bool showHeader);
    void RefreshTabs(int32_t kind);
    void SetDrawButtonsEnabled(bool enabled);
    void ShowPage(bool on);
    void FillStrip(int32_t kind);
    void LoadBackgrounds();
    static int32_t PoolNameText(int32_t kind);

    // ---- The role list ----
    void OpenPoolList(int32_t kind);
    // The strip's role models stand in front of the window's panels: a panel over the main view
    // (the role list, the level panel) hides them until the main view is back.
    void ShowStripModels(bool shown);
    void RefreshPoolList();
    void FillListRow(int32_t row, const System::Ref<System::Array<Win73RoleSlot>>& slots);
    int32_t ListRowCount() const;

    // ---- The level panel ----
    void SetTicketButton(bool enabled);

    // ---- What the controller asks ----
    void ShowKindLevel(int32_t kind, bool refresh) override;
    void SetDrawsLeftText(int32_t drawsLeft) override;
    void SetTokenCountText(uint16_t tokens) override;
    void SetCurrencyText(uint32_t amount) override;
    void ShowResults(const System::Ref<System::String>& note, int32_t titleTextId) override;
    void ShowTipPanel() override;

    const std::vector<TabSlot>& Tabs() const { return m_Tabs; }
    const std::vector<StripSlot>& Strip() const { return m_Strip; }
    bool DrawButtonsEnabled() const { return m_DrawEnabled; }
    bool OpenedSinceClose() const { return m_OpenedSinceClose; }
    // The tip texts the next tip panel picks from (min inclusive, max exclusive).
    static int32_t PickTipText();

private:
    void BuildTabs();
    void ApplyTab(int32_t i);
    void BuildStrip();
    void DrawChecks(int32_t need, uint8_t mode);
    // The spend rule's refusal of a draw, told in the draw window's own boxes (each leads to room or
    // to more gold); false when the draw may be sent.
    bool TellRefusal(const Spend::Ask& ask, int32_t mode);
    void ShowBagFullDialog();
    void ShowRolesFullDialog(int32_t mode);
    void PlayDrawEffect(bool play);

    std::array<TabData, kKinds> m_TabData{};
    std::vector<TabSlot> m_Tabs;
    std::vector<StripSlot> m_Strip;
    System::Ref<EffectData> m_DrawEffect;
    bool m_NeedsBuild = true;
    bool m_OpenedSinceClose = false;
    bool m_DrawEnabled = false;
    bool m_NoticeOn = false;
    int32_t m_ModelCount = 0;
};

// The draw window's classes, registered as the player registers its script classes.
void RegisterModule3WindowScripts();
} // namespace Game
