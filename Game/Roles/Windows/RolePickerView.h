#pragma once
// Window 17 on its prefab: the role card of RoleCardModel (a role definition as a new role, or a
// given role record) with its tabs and pages, the information page's name, title, kind, category,
// type, level, star badge and action icons, and the close button's label.

#include "Game/Foundation/EngineFwd.h"
#include "Game/Foundation/GameClasses.h"
#include "Game/Roles/Windows/RoleCardModel.h"
#include "Game/Roles/Windows/RoleDetailWindowView.h"
#include "Game/UI/Framework/UIWindow.h"
#include "ScriptingAPI/Core/EngineObject.h"

namespace Game
{
class TabBarWidget;

// An action of the card: its icon and the mark of an action of kind 2.
#define GAME_CARD_ACTION_SLOT_FIELDS(F)                                                          \
    F(System::Ref<ZorvoEngine::UI::Image>, icon, Public)                                         \
    F(System::Ref<ZorvoEngine::GameObject>, mark, Public)

GAME_DECLARE_VALUE_STRUCT(CardActionSlot, GAME_CARD_ACTION_SLOT_FIELDS);

// An item of the card: its icon and frame.
#define GAME_CARD_ITEM_SLOT_FIELDS(F)                                                            \
    F(System::Ref<ZorvoEngine::UI::Image>, icon, Public)                                         \
    F(System::Ref<ZorvoEngine::UI::Image>, frame, Public)

GAME_DECLARE_VALUE_STRUCT(CardItemSlot, GAME_CARD_ITEM_SLOT_FIELDS);

using CardImageArray = System::Array<System::Ref<ZorvoEngine::UI::Image>>;
using CardObjectArray = System::Array<System::Ref<ZorvoEngine::GameObject>>;

#define GAME_ROLE_PICKER_VIEW_FIELDS(F)                                                          \
    F(System::Ref<ZorvoEngine::Transform>, modelParent, Public)                                  \
    F(System::Ref<ZorvoEngine::UI::Text>, nameText, Public)                                      \
    F(System::Ref<ZorvoEngine::UI::Text>, levelText, Public)                                     \
    F(System::Ref<ZorvoEngine::UI::Text>, kindText, Public)                                      \
    F(System::Ref<ZorvoEngine::UI::Text>, categoryText, Public)                                  \
    F(System::Ref<ZorvoEngine::UI::Text>, titleText, Public)                                     \
    F(System::Ref<ZorvoEngine::UI::Image>, typeImage, Public)                                    \
    F(System::Ref<ZorvoEngine::UI::Text>, buttonText, Public)                                    \
    F(System::Ref<ZorvoEngine::GameObject>, infoPanel, Public)                                   \
    F(System::Ref<ZorvoEngine::GameObject>, itemsPanel, Public)                                  \
    F(System::Ref<ZorvoEngine::GameObject>, bonusPanel, Public)                                  \
    F(System::Ref<ZorvoEngine::GameObject>, notBonusPanel, Public)                               \
    F(System::Ref<CardImageArray>, baseActionIcons, Public)                                      \
    F(System::Ref<ZorvoEngine::UI::Image>, badgeImage, Public)                                   \
    F(System::Ref<System::Array<CardActionSlot>>, actionSlots, Public)                           \
    F(System::Ref<CardObjectArray>, tabObjects, Public)                                          \
    F(System::Ref<TabBarWidget>, tabBar, Public)                                                 \
    F(System::Ref<System::Array<BonusRowWidgets>>, bonusRows, Public)                            \
    F(System::Ref<System::Array<CardItemSlot>>, itemSlots, Public)                               \
    F(System::Ref<System::Array<System::Ref<ZorvoEngine::UI::Text>>>, statTexts, Public)         \
    F(System::Ref<ZorvoEngine::UI::Text>, powerText, Public)                                     \
    F(System::Ref<ZorvoEngine::UI::RawImage>, background, Public)                                \
    F(System::Ref<ZorvoEngine::UI::Image>, markImage, Public)

class RolePickerView final : public UIWindow
{
    ZORVO_CLASS(RolePickerView, UIWindow)
    ZORVO_DECLARE_FIELDS(GAME_ROLE_PICKER_VIEW_FIELDS)

public:
    static constexpr int32_t kWindowId = RoleCardModel::kWindowId;
    static constexpr int32_t kLevelText = 20008;
    static constexpr int32_t kPowerText = 20007;
    // The stats of the six stat texts.
    static constexpr int32_t kCardStats[6] = {9, 6, 7, 8, 10, 11};
    static constexpr int32_t kRoleKindText = 69961; // + the row's kind
    // The sprite of a missing action.
    static constexpr const char* kMissingActionSprite = "icon_action_none";
    // An item's icon: this format over the item's id; an empty item slot's frame.
    static constexpr const char16_t* kItemIconFormat = u"item_{0:D5}";
    static constexpr const char* kEmptyItemFrameSprite = "frame_equip_empty";
    // Object names of the tabs (information, bonuses, items) and of the five action buttons (the
    // two base actions, then the card's three).
    static constexpr const char16_t* kTabNames[3] = {u"TabInfo", u"TabBonus", u"TabItems"};
    static constexpr const char16_t* kActionNames[5] = {u"BaseAction1", u"BaseAction2", u"Action1", u"Action2",
                                                        u"Action3"};

    // Object names of the ten item buttons.
    static constexpr const char16_t* kItemNames[10] = {u"Item1", u"Item2", u"Item3", u"Item4", u"Item5",
                                                       u"Item6", u"Item7", u"Item8", u"Item9", u"Item10"};
    // The model pool's slot of the card's model; its random actions are kinds 9-11.
    static constexpr int32_t kModelSlot = 7;
    static constexpr int32_t kFirstModelAction = 9;

    // The card's fixed background picture.
    static constexpr const char16_t* kBackgroundTexture = u"bg_role_card";

    System::Ref<System::String> GetWindowName() override;
    // Shown: the background starts loading and the shown role's voice plays.
    void OnShow(bool shown) override;
    void OnShowWithParams(const WindowArgs& args) override;
    void Refresh();
    // The voice of the shown role's first appearance (none without one).
    void PlayVoice();
    void OnTabClick(const System::Ref<ZorvoEngine::GameObject>& tab);
    void OnActionClick(const System::Ref<ZorvoEngine::GameObject>& button);
    void OnCloseClick() { m_Model.OnCloseClick(); }
    // Item buttons by name (an unknown name is slot 0): a filled record's tip.
    void OnItemClick(const System::Ref<ZorvoEngine::GameObject>& button);
    // A random model action and the voice.
    void OnModelClick();
    // Loads the shown role's model into the pool's slot under modelParent, then plays a random
    // action (a given record without a role, or no parent, load none).
    System::Ref<System::IEnumerator> ModelRoutine();
    // One of the three actions at random, another than the one the model shows (it holds an
    // action's end until asked for another, so the same one again would show nothing).
    static void PlayRandomModelAction();
    uint16_t GetRoleId() const { return m_Model.ShownRoleId(); }

    const RoleCardModel& Model() const { return m_Model; }

private:
    void FillInformation();
    // The items page (source 1): one slot per item record of the card.
    void FillItems();
    // The detail the information page shows: the given record's (source 1), else that of a new
    // role of the definition (level 1, its grade's first star) without any bonus.
    RoleDetailRecord ShownDetail() const;
    RoleCardModel m_Model;
};
} // namespace Game
