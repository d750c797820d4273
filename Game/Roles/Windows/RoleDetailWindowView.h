#pragma once
// Window 15: the role strip over the role-list filter's list (the role at the strip's first
// position is the current one), the three tab pages, the current role's model in the pool's slot 0
// and its voice; the header, level bar, power line, attribute table, equipment slots and bonus list
// on the prefab's widgets, drawn from RoleDetailModel's locally computed detail of the shown role.

#include "Game/Foundation/EngineFwd.h"
#include "Game/Foundation/GameClasses.h"
#include "Game/Roles/Windows/RoleActionHold.h"
#include "Game/Roles/Windows/RoleDetailModel.h"
#include "Game/Roles/Windows/RoleQuickUpgradeFlow.h"
#include "Game/UI/Framework/UIWindow.h"

#include <array>

namespace Game
{
class RecyclingScrollList;
class TabBarWidget;
} // namespace Game

namespace Game
{
// The widgets of one row of the bonus list (tab 2).
#define GAME_BONUS_ROW_WIDGETS_FIELDS(F)                                                         \
    F(System::Ref<ZorvoEngine::UI::Text>, nameText, Public)                                      \
    F(System::Ref<ZorvoEngine::UI::Text>, conditionText, Public)                                 \
    F(System::Ref<ZorvoEngine::UI::Text>, effectText, Public)                                    \
    F(System::Ref<ZorvoEngine::UI::Image>, effectMark, Public)                                   \
    F(System::Ref<ZorvoEngine::GameObject>, activeMark, Public)

GAME_DECLARE_VALUE_STRUCT(BonusRowWidgets, GAME_BONUS_ROW_WIDGETS_FIELDS);

// The bonus list of a role (windows 15 and 17): row i shows bonus i of the role row, active when
// bit i + 1 of the detail's mask is set; a row without a bonus has its texts cleared and its panel
// (the parent of its name) hidden. Returns the rows shown.
int32_t FillRoleBonusRows(const System::Ref<System::Array<BonusRowWidgets>>& rows, uint16_t roleId,
                       const RoleDetailRecord& detail);

// The widgets of one action slot (tab 1).
#define GAME_ACTION_SLOT_WIDGETS_FIELDS(F)                                                       \
    F(System::Ref<ZorvoEngine::UI::Image>, icon, Public)                                         \
    F(System::Ref<ZorvoEngine::UI::Button>, upgradeButton, Public)                               \
    F(System::Ref<ZorvoEngine::UI::Text>, nameText, Public)                                      \
    F(System::Ref<ZorvoEngine::UI::Text>, costText, Public)                                      \
    F(System::Ref<ZorvoEngine::GameObject>, lockMark, Public)                                    \
    F(System::Ref<ZorvoEngine::UI::Text>, levelText, Public)                                     \
    F(System::Ref<ZorvoEngine::UI::Text>, buttonText, Public)                                    \
    F(System::Ref<ZorvoEngine::UI::Image>, currencyIcon, Public)                                 \
    F(System::Ref<ZorvoEngine::GameObject>, upgradeHint, Public)                                 \
    F(System::Ref<ZorvoEngine::UI::Graphic>, frame, Public)                                      \
    F(System::Ref<ZorvoEngine::UI::Image>, kindBadge, Public)                                    \
    F(System::Ref<ZorvoEngine::UI::Text>, kindText, Public)                                      \
    F(System::Ref<ZorvoEngine::GameObject>, kind2Mark, Public)

GAME_DECLARE_VALUE_STRUCT(ActionSlotWidgets, GAME_ACTION_SLOT_WIDGETS_FIELDS);

using DetailImageArray = System::Array<System::Ref<ZorvoEngine::UI::Image>>;
using DetailObjectArray = System::Array<System::Ref<ZorvoEngine::GameObject>>;
using DetailTextArray = System::Array<System::Ref<ZorvoEngine::UI::Text>>;

#define GAME_ROLE_DETAIL_WINDOW_VIEW_FIELDS(F)                                                   \
    F(System::Ref<ZorvoEngine::UI::Text>, nameText, Public)                                      \
    F(System::Ref<ZorvoEngine::UI::Image>, starIcon, Public)                                     \
    F(System::Ref<ZorvoEngine::UI::Text>, categoryText, Public)                                  \
    F(System::Ref<ZorvoEngine::UI::Text>, stepValueText, Public)                                 \
    F(System::Ref<ZorvoEngine::UI::Text>, stepNameText, Public)                                  \
    F(System::Ref<ZorvoEngine::UI::Image>, typeIcon, Public)                                     \
    F(System::Ref<ZorvoEngine::UI::Text>, levelText, Public)                                     \
    F(System::Ref<ZorvoEngine::UI::Text>, levelLabel, Public)                                    \
    F(System::Ref<ZorvoEngine::UI::Text>, expText, Public)                                       \
    F(System::Ref<ZorvoEngine::UI::Image>, expFill, Public)                                      \
    F(System::Ref<ZorvoEngine::UI::Text>, powerText, Public)                                     \
    F(System::Ref<DetailTextArray>, statNames, Public)                                           \
    F(System::Ref<DetailTextArray>, statValues, Public)                                          \
    F(System::Ref<DetailImageArray>, equipIcons, Public)                                         \
    F(System::Ref<DetailImageArray>, equipFrames, Public)                                        \
    F(System::Ref<DetailTextArray>, equipLevelTexts, Public)                                     \
    F(System::Ref<DetailImageArray>, equipGradeIcons, Public)                                    \
    F(System::Ref<DetailObjectArray>, equipDots, Public)                                         \
    F(System::Ref<System::Array<BonusRowWidgets>>, bonusRows, Public)                            \
    F(System::Ref<ZorvoEngine::UI::Text>, bonusTitle, Public)                                    \
    F(System::Ref<TabBarWidget>, tabBar, Public)                                                 \
    F(System::Ref<ZorvoEngine::GameObject>, attributePanel, Public)                              \
    F(System::Ref<ZorvoEngine::GameObject>, actionPanel, Public)                                 \
    F(System::Ref<ZorvoEngine::GameObject>, bonusPanel, Public)                                  \
    F(System::Ref<ZorvoEngine::GameObject>, bonusAreaShown, Public)                              \
    F(System::Ref<ZorvoEngine::GameObject>, bonusAreaHidden, Public)                             \
    F(System::Ref<ZorvoEngine::GameObject>, bonusBadge, Public)                                  \
    F(System::Ref<RecyclingScrollList>, roleStrip, Public)                                       \
    F(System::Ref<ZorvoEngine::GameObject>, modelRoot, Public)                                   \
    F(System::Ref<ZorvoEngine::UI::RawImage>, backgroundImage, Public)                           \
    F(System::Ref<ZorvoEngine::UI::RawImage>, backgroundImage2, Public)                          \
    F(System::Ref<ZorvoEngine::GameObject>, roleHintDot, Public)                                 \
    F(System::Ref<ZorvoEngine::GameObject>, floatAnchor, Public)                                 \
    F(System::Ref<System::Array<ActionSlotWidgets>>, actionSlots, Public)                        \
    F(System::Ref<ZorvoEngine::UI::Text>, currencyText, Public)                                  \
    F(System::Ref<ZorvoEngine::UI::Image>, currencyIcon, Public)                                 \
    F(System::Ref<ZorvoEngine::Behaviour>, stripScroll, Public)                                  \
    F(System::Ref<ZorvoEngine::GameObject>, actionBadge, Public)                                 \
    F(System::Ref<DetailObjectArray>, actionTextAnchors, Public)

class RoleDetailWindowView final : public UIWindow
{
    ZORVO_CLASS(RoleDetailWindowView, UIWindow)
    ZORVO_DECLARE_FIELDS(GAME_ROLE_DETAIL_WINDOW_VIEW_FIELDS)

public:
    static constexpr int32_t kWindowId = 15;
    static constexpr int32_t kTextPower = 20007;
    static constexpr int32_t kTextNotStarted = 69510;
    static constexpr int32_t kTextNoStepValue = 69990;
    static constexpr int32_t kTextTier = 69500; // + tier; tier 0 shows nothing
    static constexpr int32_t kTextOwnLevel = 21464;
    static constexpr int32_t kTextRoleLevel = 21473;
    static constexpr const char16_t* kExpFormat = u"{0}/{1}";
    static constexpr int32_t kTextEquipLevel = 20733;
    static constexpr int32_t kEquipSlotCount = 10;
    // Item kinds of the ten equipment slots (slots 8 and 9 take no item kind).
    static constexpr std::array<uint8_t, 10> kSlotKinds = {101, 110, 111, 112, 113, 115, 114, 114, 0, 0};
    // The slot objects' names; the first five are the action buttons' names too.
    // The equipment positions' objects of the window's layout, whose taps name their position.
    static constexpr std::array<const char*, 10> kSlotNames = {"Equip1", "Equip2", "Equip3", "Equip4", "Equip5",
                                                               "Equip6", "Equip7", "Equip8", "Equip9", "Equip10"};
    static constexpr const char* kEmptyFrameSprite = "frame_equip_empty";
    static const ZorvoEngine::Color kBonusActiveColour;   // (92, 255, 113)
    static const ZorvoEngine::Color kBonusInactiveColour; // (223, 223, 223)
    static const ZorvoEngine::Color kBonusNameActiveColour; // (255, 232, 193)
    static const ZorvoEngine::Color kBonusConditionColour;  // (245, 245, 245)

    static constexpr const char16_t* kBackgroundTexture = u"bg_role_detail";
    static constexpr std::array<const char*, 3> kTabNames = {"TabAttributes", "TabActions", "TabBonuses"};
    // The model pool's slot the current role's model is loaded into.
    static constexpr int32_t kModelSlot = 0;

    System::Ref<System::String> GetWindowName() override;
    void OnInit() override;
    // Shown: the role selected in the role-list filter on the attribute page. Hidden: the pooled
    // models go back to the pool.
    void OnShow(bool shown) override;
    // [tab, role index]: that role on that tab, in a list of every role in the default order (a
    // role without a record, or fewer than two parameters, change nothing).
    void OnShowWithParams(const WindowArgs& args) override;

    // The strip's first position is the current role; nothing happens while it is unchanged.
    void SyncCurrentRole();
    // The role becomes the current one: its options (role 0), detail, model and the current tab.
    void ShowRole(uint8_t role);
    // The strip steps one position; nothing at either end.
    void NextRole();
    void PreviousRole();
    // A tab button by its object's name (an unknown name is tab 0); ignored while an action button
    // is held.
    void OnTabClick(const System::Ref<ZorvoEngine::GameObject>& button);
    // Tab 0-2 shows its page only (another value keeps the pages) and redraws.
    void SetTab(uint8_t tab);
    // The role's detail computed again from the state, and everything the window shows of it.
    void RefreshFromState() override;
    void RefreshAll();
    void SetRoleIndex(uint8_t role) { m_Model.currentRole = role; }
    // A strip cell's model parent for position p (slot p mod 3); a live parent already there stays.
    void RegisterModelParent(int32_t position, const System::Ref<System::Object>& parent);
    void OpenFeatureEntries();
    void Close();
    void Back();
    // The tab button names' tab (0 for an unknown name or no object).
    static int32_t TabFromName(const System::Ref<ZorvoEngine::GameObject>& button);

    uint8_t CurrentTab() const { return m_CurrentTab; }
    int32_t LastFirstIndex() const { return m_LastFirstIndex; }
    // Tab 1: the five action slots with the pending levels, and the paying currency (less the
    // pending cost when asked).
    void FillActionSlots();
    void FillCurrency(bool withPendingCost);
    // The pointer went down on an action's upgrade button (told apart by its object's name).
    void OnActionPress(const System::Ref<ZorvoEngine::GameObject>& button);
    // The frame: the hold steps with the primary pointer.
    void Update();
    void StepHold(float deltaTime, bool pointerDown, bool releasedThisFrame);
    // The (4,22) reply reported success.
    void ResetHold() { m_Hold.ResetHold(); }
    RoleActionHold& Hold() { return m_Hold; }
    // The quick-upgrade button: plans, asks and buys (roles other than role 0).
    void PlanQuickUpgrade() { m_Quick.PlanQuickUpgrade(); }
    RoleQuickUpgradeFlow& Quick() { return m_Quick; }
    // The slots with the planned levels added.
    void FillActionSlotsWithPlan();
    // Shown while some action of the role can take one more level.
    void RefreshActionBadge();
    // Window 39 for the slot's action (the player's own actions with flag 1 unless role 1 or 2).
    void OpenActionInfo(int32_t slot);
    void ShowLockedMessage();
    static constexpr const char* kKindBadgeSprite = "icon_action_kind";
    static constexpr const char* kMainKindBadgeSprite = "icon_action_kind_main";
    static constexpr int32_t kTextKindPlain = 69900; // + the action's group
    static constexpr int32_t kTextKindSpecial = 69899; // kinds 3 and 4
    static constexpr int32_t kTextLocked = 20541;
    static constexpr std::array<const char*, 5> kActionButtonNames = {"Action1", "Action2", "Action3", "Action4", "Action5"};
    static constexpr const char* kButtonActiveSprite = "btn_orange";
    static constexpr const char* kButtonInactiveSprite = "btn_grey";
    static constexpr const char* kCurrencySprite = "icon_currency_gold";
    static constexpr const char* kMainRoleCurrencySprite = "icon_currency_role";
    void FillHeader();
    void FillLevelBar();
    void FillPower();
    void FillStatTable();

    // Equipment slots, shown on every tab.
    void FillEquipSlots();
    // 1-based slot number 1-8 to its item kind; anything else 0.
    static uint8_t SlotItemKind(int32_t slotNumber);
    // Slot 0-9 from the object's name; an unknown name or no object gives 0.
    static int32_t SlotIndexFromName(const System::Ref<ZorvoEngine::GameObject>& button);
    void OnEquipSlotClick(const System::Ref<ZorvoEngine::GameObject>& slotButton);
    void AutoEquip();
    // Window 71 closed: the detail is computed again (announcing the stat changes) and redrawn.
    void RefreshAfterEquip();

    // Tab 2: the role's bonuses, active ones marked.
    void FillBonusList();
    void ColourBonusRow(int32_t row, bool active);
    void ClearBonusRow(int32_t row);
    // Clears the stored detail's new-bonus flags.
    void MarkBonusesSeen();

    const RoleDetailModel& Model() const { return m_Model; }

private:
    // The tab's page shown (the hold's pending levels dropped), without drawing.
    void ShowTabPage(uint8_t tab);
    // What the window shows of the detail it holds: the header, the tab's page and the badges.
    void DrawShown();
    void ShowCurrent();
    void SpawnRoleModel();
    void PlayRoleVoice();
    void ResetModelHeight();
    void LoadBackgrounds(const System::Ref<ZorvoEngine::UI::RawImage>& image);

    void FillActionSlot(int32_t slot, const ActionSlotWidgets& w, const std::vector<uint16_t>& plan = {});
    void OnActionLevelAdded();

    RoleDetailModel m_Model;
    RoleActionHold m_Hold;
    RoleQuickUpgradeFlow m_Quick{m_Hold};
    bool m_HoldWired = false;
    uint8_t m_CurrentTab = 0;
    bool m_FirstShow = true;
    int32_t m_LastFirstIndex = -1;
    float m_ModelRootY = 0.0f;
};
} // namespace Game
