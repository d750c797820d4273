#include "Game/Chat/Windows/Win108View.h"

#include "Game/Battle/BattleScene.h"
#include "Game/Chat/ChatCtrl.h"
#include "Game/Chat/Mod1Sub5Ctrl.h"
#include "Game/Chat/Mod7Ctrl.h"
#include "Game/Chat/Win105Ctrl.h"
#include "Game/Chat/Windows/ChatViewParts.h"
#include "Game/Data/ConfigTables.h"
#include "Game/Data/Rows/RoleRows.h"
#include "Game/Foundation/EngineNames.h"
#include "Game/Foundation/GameClasses.h"
#include "Game/Foundation/SerializableStruct.h"
#include "Game/UI/Framework/UIControlLook.h"
#include "Game/Network/NetManager.h"
#include "Game/Network/PacketIO.h"
#include "Game/Player/PlayerData.h"
#include "Game/PlayerGroup/Mod10Ctrl.h"
#include "Game/Scene/HomeSceneManager.h"
#include "Game/Text/GameSprites.h"
#include "Game/Text/GameUtil.h"
#include "Game/UI/Components/ButtonWiring.h"
#include "Game/UI/Framework/UIManager.h"
#include "Game/UI/GameUi.h"
#include "ScriptingAPI/Bindings/ObjectBindings.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/UI/Buttons.h"
#include "ScriptingAPI/UI/Image.h"
#include "ScriptingAPI/UI/Text.h"

namespace Game
{
using namespace ChatViews;

GAME_DEFINE_SERIALIZABLE_STRUCT(Win108View::ActionSlot, "Win108View/ActionSlot", GAME_CARD_ACTION_SLOT_FIELDS)
GAME_DEFINE_SERIALIZABLE_STRUCT(Win108View::InfoRow, "Win108View/InfoRow", GAME_CARD_INFO_ROW_FIELDS)
GAME_DEFINE_CLASS(Win108View)
{
    ZORVO_FIELDS(GAME_WIN108_VIEW_FIELDS)
    ZORVO_CTOR();
    ZORVO_METHOD(OnActionClick);
    ZORVO_METHOD(ApplyModeNumber);
    ZORVO_METHOD(BackToMemberCard);
    ZORVO_METHOD(SelectPosition);
    ZORVO_METHOD(ApplyPosition);
    ZORVO_METHOD(ShowNotice20541);
}

namespace
{
constexpr int32_t kCardMainWindow = 2;
constexpr int32_t kCardChatWindow = 103;
constexpr int32_t kCardFriendsWindow = 105;
constexpr int32_t kCardGroupWindow = 137;
constexpr int32_t kCardConversationLimit = 30;
constexpr size_t kCardBlockLimit = 30;

constexpr uint8_t kCardPlainActions[Win108View::kSlotCount] = {1, 2, 3, 4, 5, 6, 7, 8};
constexpr uint8_t kCardMemberActions[Win108View::kSlotCount] = {1, 2, 3, 5, 10, 9, 0, 0};

Mod1Sub5Ctrl* CardCtrl() { return Mod1Sub5Ctrl::Instance(); }
uint32_t CardShownId() { return static_cast<uint32_t>(CardCtrl()->ProfileId); }
void CardNotice(int32_t id) { GameUtil::ShowMessage(Text(id), kMessageNotice); }
bool CardBattleRunning() { return BattleScene::HasInstance() && BattleScene::Instance()->IsRunning(); }
Ui::UIManager* CardWindows() { return Ui::UIManager::Instance().Get(); }
void CardOpenMain() { CardWindows()->Open(kCardMainWindow, System::Array<int32_t>::New(0)); }

void CardCloseIfShown(int32_t id)
{
    if (CardWindows()->IsWindowShown(id))
        CardWindows()->Close(id, true);
}

// Left through the history, when the navigation brought it: a window closed alone would stay the
// history's last, and the main window would never count as current again.
void CardLeaveIfShown(int32_t id)
{
    if (CardWindows()->IsWindowShown(id))
        CardWindows()->Leave(id);
}

void SetCardKinds(const Ref<System::Array<uint8_t>>& kinds, const uint8_t (&values)[Win108View::kSlotCount], int32_t count)
{
    for (int32_t i = 0; i < count && i < kinds->GetLength(); ++i)
        (*kinds)[i] = values[i];
}

// A clone of the template placed under the template's parent, active.
Ref<GameObject> CardCloneOf(const Ref<GameObject>& templ)
{
    Ref<GameObject> clone = System::As<GameObject>(ZorvoEngine::ObjectAPI::Instantiate(Ref<ZorvoEngine::Object>(templ.Get())));
    clone->SetActive(true);
    clone->get_transform()->SetParent(templ->get_transform()->get_parent(), false);
    return clone;
}

void SetCardSlotLook(const Win108View::ActionSlot& slot, bool enabled, const Win108View& card)
{
    Ui::SwitchControl(slot.Button, enabled);
    SetColour(slot.Caption, enabled ? card.CaptionColor : card.CaptionDisabledColor);
    SetColour(slot.Icon, enabled ? card.IconColor : card.IconDisabledColor);
}
} // namespace

void Win108View::Ctor()
{
    ActionSprites = System::Array<Ref<String>>::New(kSlotCount);
    Actions = System::Array<uint8_t>::New(kSlotCount);
    SetCardKinds(Actions, kCardPlainActions, kSlotCount);
    InfoKinds = System::Array<uint8_t>::New(kInfoRowCount);
    for (int32_t i = 0; i < kInfoRowCount; ++i)
        (*InfoKinds)[i] = static_cast<uint8_t>(i);
    InfoRowCount = System::Array<int32_t>::New(kInfoRowCount);
    ActionSlots = System::Array<ActionSlot>::New(kSlotCount);
    InfoRows = System::Array<InfoRow>::New(kInfoRowCount);
    IconColor = Color::Make(1, 1, 1, 1);
    CaptionColor = Color::Make(1, 232.0f / 255.0f, 193.0f / 255.0f, 1);
    IconDisabledColor = Color::Make(135.0f / 255.0f, 135.0f / 255.0f, 135.0f / 255.0f, 1);
    CaptionDisabledColor = Color::Make(165.0f / 255.0f, 105.0f / 255.0f, 0, 1);
    FirstShow = true;
}

Ref<String> Win108View::PrefabName() { return String::New(u"Wn108Card"); }

void Win108View::OnInit()
{
    UIWindow::OnInit();
    Register(this);
}

void Win108View::OnDestroy()
{
    Unregister(this);
    UIWindow::OnDestroy();
}

bool Win108View::IsActive() { return IsShown() && ActiveInHierarchy(CardRoot); }

// ---- Showing ------------------------------------------------------------------------------------

void Win108View::ApplyParams(const WindowArgs& args)
{
    if (!args.Get())
        return;
    const int32_t n = args->GetLength();
    if (n >= 2)
        CardCtrl()->ReturnWindow = (*args)[1];
    ChatCtrl::Instance()->CardValue = CardCtrl()->ReturnWindow;
    Mod1Sub5Ctrl::CardSubMode = n >= 3 ? static_cast<uint8_t>((*args)[2]) : 0;
    ApplyMode(n >= 1 ? static_cast<uint8_t>((*args)[0]) : 0);
}

void Win108View::OnShow(bool shown)
{
    Mod1Sub5Ctrl* card = CardCtrl();
    if (shown || !card->CardShown)
        return;
    card->CardShown = false;
    card->ReturnWindow = 0;
}

void Win108View::ApplyMode(uint8_t mode) { SetVisible(mode == 1 || mode == 2); }

void Win108View::SetVisible(bool show)
{
    SetActive(CardRoot, show);
    Mod1Sub5Ctrl* card = CardCtrl();
    if (show)
    {
        CardWindows()->Close(kCardMainWindow, true);
        card->CardShown = true;
        if (FirstShow)
        {
            FirstShow = false;
            BuildInfoRows();
            BuildActionSlots();
            Refresh();
            SetActive(Placeholder, false);
        }
        else
            Refresh();
        return;
    }
    // Unless the player went on to another window before the card came (a card still loading):
    // that window stays in front when the card closes.
    if (!CardBattleRunning() && Ui::UIManager::IsMainWindowCurrent())
        CardOpenMain();
    card->CardShown = false;
    CardWindows()->Close(kWindowId, true);
    if (card->ReturnWindow == kCardChatWindow)
        CardWindows()->Open(kCardChatWindow, System::Array<int32_t>::From({2}));
    card->ReturnWindow = 0;
}

void Win108View::BuildInfoRows()
{
    const int32_t count = InfoRowCount.Get() ? InfoRowCount->GetLength() : 0;
    for (int32_t i = 0; i < count && i < InfoRows->GetLength(); ++i)
    {
        InfoRow& row = (*InfoRows)[i];
        row.Root = CardCloneOf(InfoRowTemplate);
        row.Label = ChildComponent<ZorvoEngine::UI::Text>(row.Root, kRowLabel);
        row.Value = ChildComponent<ZorvoEngine::UI::Text>(row.Root, kRowValue);
    }
    InfoRowTemplate->SetActive(false);
}

void Win108View::BuildActionSlots()
{
    for (int32_t i = 0; i < kSlotCount; ++i)
    {
        ActionSlot& slot = (*ActionSlots)[i];
        slot.Root = CardCloneOf(ActionSlotTemplate);
        slot.Button = slot.Root->GetComponent<ZorvoEngine::UI::Button>();
        slot.Icon = ChildComponent<ZorvoEngine::UI::Image>(slot.Root, kSlotIcon);
        slot.Caption = ChildComponent<ZorvoEngine::UI::Text>(slot.Root, kSlotCaption);
        slot.Frame = ChildComponent<ZorvoEngine::UI::Image>(slot.Root, kSlotFrame);
        slot.Back = ChildComponent<ZorvoEngine::UI::Image>(slot.Root, kSlotBack);
    }
    ActionSlotTemplate->SetActive(false);
}

// ---- Drawing ------------------------------------------------------------------------------------

void Win108View::Refresh()
{
    const uint8_t subMode = Mod1Sub5Ctrl::CardSubMode;
    SetupLayout(subMode);
    ShowProfile(CardCtrl()->Profile);
    UpdateActionStates(subMode);
    FillActionSlots();
    ShowGroupPanel(subMode);
}

void Win108View::SetupLayout(uint8_t subMode)
{
    SetCardKinds(Actions, subMode == 1 || subMode == 2 ? kCardMemberActions : kCardPlainActions, kSlotCount);
    for (int32_t i = 0; i < kInfoRowCount; ++i)
        (*InfoKinds)[i] = static_cast<uint8_t>(i);
}

Ref<String> Win108View::InfoLabelOf(uint8_t kind)
{
    static constexpr int32_t kLabels[kInfoRowCount] = {20184, 20816, 20966, 20976};
    return kind < kInfoRowCount ? Text(kLabels[kind]) : String::Empty();
}

Ref<String> Win108View::InfoValueOf(uint8_t kind, const PlayerBrief& profile)
{
    switch (kind)
    {
    case 0:
        return GameUtil::GetRoleTypeName(ConfigTables::GetRoleRow(profile.Value20).type);
    case 1:
        return Mod1Sub5Ctrl::GetStepText(profile.Value44);
    case 2:
        return Mod1Sub5Ctrl::GetTitleText(profile.Value24);
    case 3:
        return Mod1Sub5Ctrl::GetGroupNameText(profile.Title);
    default:
        return String::Empty();
    }
}

void Win108View::ShowProfile(PlayerBrief profile)
{
    CardCtrl()->ProfileId = profile.PlayerId;
    SetText(NameText, profile.Name);
    SetText(LevelText, Format(20008, Decimal(profile.Value18)));
    SetText(PowerText, Decimal(static_cast<uint32_t>(profile.Value40)));
    const uint32_t roleId = profile.Value20 != 0 ? profile.Value20 : profile.Value16 + 1u;
    if (Alive(Portrait.Get()))
        Portrait->set_overrideSprite(System::As<ZorvoEngine::Sprite>(GameUtil::GetRoleIcon(roleId)));
    RefreshBlockLabel(CardCtrl()->ProfileId);
    for (int32_t i = 0; i < kInfoRowCount && i < InfoRows->GetLength(); ++i)
    {
        const InfoRow& row = (*InfoRows)[i];
        SetText(row.Label, InfoLabelOf((*InfoKinds)[i]));
        SetText(row.Value, InfoValueOf((*InfoKinds)[i], profile));
    }
}

void Win108View::UpdateActionStates(uint8_t subMode)
{
    for (int32_t i = 0; i < kSlotCount; ++i)
        SetActionState(true, (*Actions)[i]);
    const bool battle = CardBattleRunning();
    if (subMode == 0)
    {
        SetActionState(false, kNoAction);
        if (battle)
        {
            SetActionState(false, kChallenge);
            SetActionState(false, kPartyInvite);
            SetActionState(false, kPositions);
        }
        SetActionState(String::IsNullOrEmpty(Plain(CardCtrl()->Profile.Title)) && PlayerData::Instance()->GetGroupId() != 0,
                       kGroupInvite);
    }
    else if (subMode == 1)
    {
        SetActionState(false, kNoAction);
        Mod10Ctrl* group = Mod10Ctrl::Instance();
        SetActionState(group->HasPermission(Mod10Ctrl::kPermitChangeRank, Mod10Ctrl::kOwnRank), kPositions);
        SetActionState(group->HasPermission(Mod10Ctrl::kPermitSub7, Mod10Ctrl::kOwnRank), kMemberAction);
    }
    else if (subMode == 2)
        SetActionState(false, kNoAction);
    if (!battle)
        SetActionState(HomeSceneManager::Instance()->HasMapFlag12(), kChallenge);
}

int32_t Win108View::SlotOf(uint8_t kind) const
{
    if (kind == 0)
        return -1;
    for (int32_t i = 0; i < kSlotCount; ++i)
        if ((*Actions)[i] == kind)
            return i;
    return -1;
}

void Win108View::SetActionState(bool enabled, uint8_t kind)
{
    const int32_t i = SlotOf(kind);
    if (i >= 0)
        SetCardSlotLook((*ActionSlots)[i], enabled, *this);
}

int32_t Win108View::CaptionTextOf(uint8_t kind, bool blocked, uint16_t mod7Mark)
{
    switch (kind)
    {
    case kFriend: return 20967;
    case kPrivateChat: return 20968;
    case kVisit: return 20969;
    case kBlock: return blocked ? 20971 : 20970;
    case kPartyInvite: return mod7Mark != 0 ? 20680 : 20681;
    case kGroupInvite: return 20972;
    case kChallenge: return 21262;
    case kNoAction: return 20974;
    case kMemberAction: return 210194;
    case kPositions: return 210193;
    default: return 0;
    }
}

ZorvoEngine::Vector2 Win108View::IconSizeOf(uint8_t kind)
{
    switch (kind)
    {
    case kPrivateChat: return {49, 61};
    case kVisit: return {76, 65};
    case kBlock: return {70, 70};
    case kPartyInvite: return {87, 87};
    case kChallenge: return {68, 60};
    case kNoAction: return {64, 64};
    case kMemberAction: return {70, 70};
    default: return {80, 80};
    }
}

void Win108View::FillActionSlots()
{
    const bool blocked = ChatCtrl::Instance()->IsBlocked(CardShownId());
    System::WeakRef<Win108View> weak = Ref<Win108View>(this);
    for (int32_t i = 0; i < kSlotCount; ++i)
    {
        const ActionSlot& slot = (*ActionSlots)[i];
        const uint8_t kind = (*Actions)[i];
        SetActive(slot.Root, kind != 0);
        if (kind == 0)
            continue;
        const Ref<String> sprite = String::Concat(String::New(kActionSpritePrefix), Decimal(kind));
        (*ActionSprites)[i] = sprite;
        if (Alive(slot.Icon.Get()))
            slot.Icon->set_overrideSprite(System::As<ZorvoEngine::Sprite>(UiSprite(sprite)));
        SetRotation(slot.Icon, ZorvoEngine::Quaternion::get_identity());
        const ZorvoEngine::Vector2 size = IconSizeOf(kind);
        SetSize(slot.Icon, size.x, size.y);
        if (kind == kPrivateChat)
            SetRotation(slot.Icon, ZorvoEngine::Quaternion::FromEulerDegrees(0, 0, 90));
        const int32_t caption = CaptionTextOf(kind, blocked, CardCtrl()->Profile.Value48);
        SetText(slot.Caption, caption != 0 ? Text(caption) : String::Empty());
        GameUtil::SetButtonListener(slot.Button, System::Action<int32_t>::New([weak](int32_t k) {
                                        if (Ref<Win108View> self = weak.Lock(); Alive(self.Get()))
                                            self->OnActionClick(k);
                                    }),
                                    kind);
    }
    RefreshFriendAction();
    RefreshPartyLabel();
}

void Win108View::ShowGroupPanel(uint8_t subMode)
{
    if (subMode <= 1)
        SetActive(GroupPanel, false);
    else if (subMode == 2)
        SetActive(GroupPanel, true);
}

void Win108View::RefreshPartyLabel()
{
    if (const int32_t i = SlotOf(kPartyInvite); i >= 0)
        SetText((*ActionSlots)[i].Caption, Text(CaptionTextOf(kPartyInvite, false, CardCtrl()->Profile.Value48)));
}

void Win108View::RefreshBlockLabel(int32_t playerId)
{
    if (const int32_t i = SlotOf(kBlock); i >= 0)
        SetText((*ActionSlots)[i].Caption,
                Text(CaptionTextOf(kBlock, ChatCtrl::Instance()->IsBlocked(static_cast<uint32_t>(playerId)), 0)));
}

void Win108View::RefreshFriendAction()
{
    const int32_t i = SlotOf(kFriend);
    if (i < 0)
        return;
    const ActionSlot& slot = (*ActionSlots)[i];
    SetText(slot.Caption, Text(20703));
    SetCardSlotLook(slot, true, *this);
    LastRelation = Win105Ctrl::Instance()->FindRelation(CardShownId());
    switch (LastRelation.Value0)
    {
    case 0:
        SetText(slot.Caption, Text(20967));
        break;
    case 1:
    case 2:
        SetText(slot.Caption, Text(LastRelation.Value0 == 1 ? 21260 : 21261));
        Ui::SwitchControl(slot.Button, false);
        break;
    case 3:
        SetCardSlotLook(slot, false, *this);
        break;
    default:
        break;
    }
}

void Win108View::CloseForGroup(int32_t) { ApplyMode(0); }

// ---- Actions ------------------------------------------------------------------------------------

bool Win108View::OwnCard() const { return CardShownId() == PlayerData::Instance()->GetPlayerId(); }

void Win108View::CloseToMain(bool unlessBattle)
{
    CardCtrl()->CardShown = false;
    CardWindows()->Close(kWindowId, true);
    if (unlessBattle && CardBattleRunning())
        return;
    // Home: the windows the card was opened over (the friends window) go with the history, so that
    // none stays behind the main window.
    CardWindows()->BackToMain();
    if (!CardWindows()->IsWindowShown(kCardMainWindow))
        CardOpenMain();
}

void Win108View::OnActionClick(int32_t kind)
{
    switch (kind)
    {
    case kFriend: OnFriendAction(); break;
    case kPrivateChat: OnPrivateChat(); break;
    case kVisit: OnVisit(); break;
    case kBlock: OnBlockToggle(); break;
    case kPartyInvite: OnPartyInvite(); break;
    case kGroupInvite: OnGroupInvite(); break;
    case kChallenge: OnChallenge(); break;
    case kMemberAction: OnGroupAction9(); break;
    case kPositions: OnGroupPositions(); break;
    default: break;
    }
}

void Win108View::OnFriendAction()
{
    if (OwnCard())
        return CardNotice(220232);
    LastRelation = Win105Ctrl::Instance()->FindRelation(CardShownId());
    switch (LastRelation.Value0)
    {
    case 0: Win105Ctrl::SendFriendOpForId(1, CardShownId()); break;
    case 1: CardNotice(21260); break;
    case 2: Win105Ctrl::SendFriendOpForId(3, CardShownId()); break;
    case 3: CardNotice(20703); break;
    default: break;
    }
}

void Win108View::OnPrivateChat()
{
    ChatCtrl* chat = ChatCtrl::Instance();
    const uint32_t id = CardShownId();
    if (chat->IsBlocked(id))
        return CardNotice(220090);
    if (chat->CountConversations() >= kCardConversationLimit)
        return CardNotice(220006);
    if (OwnCard())
        return CardNotice(220224);
    Mod1Sub5Ctrl* card = CardCtrl();
    chat->PartnerId = id;
    chat->LastOwnPartnerId = id;
    chat->PendingReceiverName = card->Profile.Name;
    ChatMessage msg = NewRecord<ChatMessage>();
    msg.FromId = static_cast<int32_t>(PlayerData::Instance()->GetPlayerId());
    msg.ToId = static_cast<int32_t>(id);
    msg.Sender = card->Profile;
    if (card->ReturnWindow > 0 && card->ReturnWindow != kCardChatWindow)
        CardLeaveIfShown(card->ReturnWindow);
    // The chat stands beside the main window: a card over the friends or the group window (which
    // it closes to) leaves them for the conversation, as a card from the chat does, so that nothing
    // of theirs stays over the chat with the main window gone.
    else
    {
        CardLeaveIfShown(kCardGroupWindow);
        CardLeaveIfShown(kCardFriendsWindow);
    }
    chat->RefreshConversations();
    chat->AddPrivateMessage(msg);
    card->ChatOpenedFromCard = true;
    CardWindows()->Open(kCardChatWindow, System::Array<int32_t>::From({2}));
}

void Win108View::OnVisit()
{
    const uint32_t id = CardShownId();
    CloseToMain(true);
    PacketIO::BeginRequest();
    PacketIO::WriteUInt32(id);
    NetManager::SendRequest(4, 150, true);
}

void Win108View::OnBlockToggle()
{
    if (OwnCard())
        return CardNotice(220233);
    ChatCtrl* chat = ChatCtrl::Instance();
    if (chat->BlockList.Ids.size() >= kCardBlockLimit)
        return CardNotice(220070);
    const uint32_t id = CardShownId();
    chat->BlockTargetId = id;
    ChatCtrl::PendingBlockKind = chat->IsBlocked(id) ? 2 : 1;
    chat->BlockRequestIds.assign(1, id);
    chat->SendBlockRequest(ChatCtrl::PendingBlockKind, chat->BlockRequestIds);
}

void Win108View::OnPartyInvite()
{
    if (OwnCard())
        return CardNotice(220230);
    const uint32_t id = CardShownId();
    ChatCtrl::Instance()->PartnerId = id;
    CloseToMain(false);
    Mod7Ctrl::Instance()->SendInvite(static_cast<int32_t>(id));
}

void Win108View::OnGroupInvite() { Mod10Ctrl::Instance()->TrySub9(CardShownId()); }

void Win108View::OnChallenge()
{
    if (OwnCard())
        return CardNotice(220231);
    BattleScene::Instance()->RequestChallenge(CardShownId());
    CloseToMain(false);
    CardCloseIfShown(kCardFriendsWindow);
}

void Win108View::OnGroupAction9() { Mod10Ctrl::Instance()->ConfirmSub7(CardShownId()); }

void Win108View::OnGroupPositions()
{
    Mod1Sub5Ctrl::CardSubMode = 2;
    PositionPanel.ShowFor(CardShownId());
    Refresh();
}

void Win108View::BackToMemberCard()
{
    Mod1Sub5Ctrl::CardSubMode = 1;
    Refresh();
}

void Win108View::SelectPosition(int32_t index) { PositionPanel.MoveMarker(index); }

void Win108View::ApplyPosition()
{
    PositionPanel.Apply();
    Mod1Sub5Ctrl::CardSubMode = 1;
    Refresh();
}

void Win108View::ShowNotice20541() { CardNotice(20541); }
} // namespace Game
