#pragma once
// Window 108, the player card: another player's portrait, name, level and power, four info rows and
// up to eight action buttons (friend, private chat, visit, block, party invitation, group
// invitation, challenge, and in the group member card the member action and the position panel).
// The card shows the player the card controller (Game/Chat/Mod1Sub5Ctrl.h) keeps; the main window
// is closed while it is shown. Slots and rows are cloned from their templates on the first show.

#include "Game/Chat/WindowCalls.h"
#include "Game/Foundation/EngineFwd.h"
#include "Game/PlayerGroup/Views/MemberRankSelector.h"
#include "Game/Records/FeatureRecords.h"
#include "Game/UI/Framework/UIWindow.h"
#include "ScriptingAPI/Math/MathTypes.h"

namespace Game
{
// One action button of the card, cloned from the slot template.
#define GAME_CARD_ACTION_SLOT_FIELDS(F)                                                          \
    F(System::Ref<ZorvoEngine::GameObject>, Root, Public)                                        \
    F(System::Ref<ZorvoEngine::UI::Button>, Button, Public)                                      \
    F(System::Ref<ZorvoEngine::UI::Image>, Icon, Public)                                         \
    F(System::Ref<ZorvoEngine::UI::Text>, Caption, Public)                                       \
    F(System::Ref<ZorvoEngine::UI::Image>, Frame, Public)                                        \
    F(System::Ref<ZorvoEngine::UI::Image>, Back, Public)

// One info row of the card, cloned from the row template.
#define GAME_CARD_INFO_ROW_FIELDS(F)                                                             \
    F(System::Ref<ZorvoEngine::GameObject>, Root, Public)                                        \
    F(System::Ref<ZorvoEngine::UI::Text>, Label, Public)                                         \
    F(System::Ref<ZorvoEngine::UI::Text>, Value, Public)

#define GAME_WIN108_VIEW_FIELDS(F)                                                               \
    F(System::Ref<System::Array<System::Ref<System::String>>>, ActionSprites, Public)            \
    F(System::Ref<ZorvoEngine::GameObject>, ActionSlotTemplate, Public)                          \
    F(System::Ref<System::Array<Win108View::ActionSlot>>, ActionSlots, Public)                   \
    F(System::Ref<System::Array<uint8_t>>, Actions, Public)                                      \
    F(System::Ref<System::Array<uint8_t>>, InfoKinds, Public)                                    \
    F(System::Ref<System::Array<int32_t>>, InfoRowCount, Public)                                 \
    F(System::Ref<ZorvoEngine::GameObject>, InfoRowTemplate, Public)                             \
    F(System::Ref<System::Array<Win108View::InfoRow>>, InfoRows, Public)                         \
    F(MemberRankSelector, PositionPanel, Public)                                                 \
    F(System::Ref<ZorvoEngine::GameObject>, CardRoot, Public)                                    \
    F(System::Ref<ZorvoEngine::GameObject>, GroupPanel, Public)                                  \
    F(System::Ref<ZorvoEngine::UI::Image>, Portrait, Public)                                     \
    F(System::Ref<ZorvoEngine::UI::Text>, NameText, Public)                                      \
    F(System::Ref<ZorvoEngine::UI::Text>, LevelText, Public)                                     \
    F(System::Ref<ZorvoEngine::UI::Text>, PowerText, Public)                                     \
    F(System::Ref<ZorvoEngine::GameObject>, Placeholder, Public)                                 \
    F(ZorvoEngine::Color, IconColor, Public)                                                     \
    F(ZorvoEngine::Color, CaptionColor, Public)                                                  \
    F(ZorvoEngine::Color, IconDisabledColor, Public)                                             \
    F(ZorvoEngine::Color, CaptionDisabledColor, Public)                                          \
    F(System::Boolean, FirstShow, Public)

class Win108View final : public UIWindow, public PlayerCardCalls
{
    ZORVO_CLASS(Win108View, UIWindow)

public:
    // One action button and one info row.
    struct ActionSlot
    {
        ZORVO_VALUE_TYPE(ActionSlot)
        ZORVO_DECLARE_FIELDS(GAME_CARD_ACTION_SLOT_FIELDS)
    };

    struct InfoRow
    {
        ZORVO_VALUE_TYPE(InfoRow)
        ZORVO_DECLARE_FIELDS(GAME_CARD_INFO_ROW_FIELDS)
    };
    ZORVO_DECLARE_FIELDS(GAME_WIN108_VIEW_FIELDS)

    static constexpr int32_t kWindowId = 108;
    static constexpr int32_t kSlotCount = 8;
    static constexpr int32_t kInfoRowCount = 4;
    // Action kinds.
    enum : uint8_t
    {
        kFriend = 1,
        kPrivateChat = 2,
        kVisit = 3,
        kBlock = 4,
        kPartyInvite = 5,
        kGroupInvite = 6,
        kChallenge = 7,
        kNoAction = 8,
        kMemberAction = 9,
        kPositions = 10,
    };
    // Children of the slot and row templates.
    static constexpr const char* kSlotIcon = "Icon";
    static constexpr const char* kSlotCaption = "Caption";
    static constexpr const char* kSlotFrame = "Frame";
    static constexpr const char* kSlotBack = "Back";
    static constexpr const char* kRowLabel = "Label";
    static constexpr const char* kRowValue = "Value";
    // The icon sprite of an action kind: this prefix and the kind.
    static constexpr const char16_t* kActionSpritePrefix = u"card_action_";

    void Ctor();
    static System::Ref<System::String> PrefabName();
    System::Ref<System::String> GetWindowName() override { return PrefabName(); }
    void OnInit() override;
    void OnDestroy() override;
    void OnShowWithParams(const WindowArgs& args) override { ApplyParams(args); }
    // Closed by another window (the expanded chat closes the card): the card forgets that it shows
    // and where it returns to, so that a later card does not go back to a window of this one's.
    void OnShow(bool shown) override;

    // ---- Showing and drawing ----
    // [mode, return window, sub-mode].
    void ApplyParams(const WindowArgs& args);
    // 1 and 2 show the card, anything else hides it.
    void ApplyMode(uint8_t mode);
    // The layout's close control passes a whole number.
    void ApplyModeNumber(int32_t mode) { ApplyMode(static_cast<uint8_t>(mode)); }
    void SetVisible(bool show);
    void BuildInfoRows();
    void BuildActionSlots();
    void Refresh();
    void SetupLayout(uint8_t subMode);
    void ShowProfile(PlayerBrief profile);
    void UpdateActionStates(uint8_t subMode);
    void SetActionState(bool enabled, uint8_t kind);
    void FillActionSlots();
    void ShowGroupPanel(uint8_t subMode);
    void RefreshPartyLabel();
    bool IsActive() override;
    void RefreshBlockLabel(int32_t playerId) override;
    void RefreshFriendAction() override;
    void CloseForGroup(int32_t windowId) override;

    // ---- Actions ----
    void OnActionClick(int32_t kind);
    void OnFriendAction();
    void OnPrivateChat();
    void OnVisit();
    void OnBlockToggle();
    void OnPartyInvite();
    void OnGroupInvite();
    void OnChallenge();
    void OnGroupAction9();
    void OnGroupPositions();
    void BackToMemberCard();
    void SelectPosition(int32_t index);
    void ApplyPosition();
    void ShowNotice20541();

    // The caption of an action kind (the friend and party captions by their state) and its icon size.
    static int32_t CaptionTextOf(uint8_t kind, bool blocked, uint16_t mod7Mark);
    static ZorvoEngine::Vector2 IconSizeOf(uint8_t kind);
    // The label and value of an info row kind.
    static System::Ref<System::String> InfoLabelOf(uint8_t kind);
    static System::Ref<System::String> InfoValueOf(uint8_t kind, const PlayerBrief& profile);

    // The relation found by the last friend lookup.
    ChatFlagEntry LastRelation{};

private:
    // The slot showing an action kind (-1 when the kind is not listed).
    int32_t SlotOf(uint8_t kind) const;
    bool OwnCard() const;
    // The card closed and the main window opened (unless a battle runs, when asked).
    void CloseToMain(bool unlessBattle);
};
} // namespace Game
