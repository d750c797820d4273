// The chat window's rows: message rows with their bubbles, voice parts and link buttons, the lines
// of channel 6, the link picker's cards, the emoticon grid and the blocked players.
#include "Game/Chat/Windows/ChatWindow.h"

#include "Game/Bag/Win74Ctrl.h"
#include "Game/Behaviour/CoroutineMgr.h"
#include "Game/Chat/ChatCtrl.h"
#include "Game/Chat/ChatServices.h"
#include "Game/Chat/Mod7Ctrl.h"
#include "Game/Chat/Windows/ChatViewParts.h"
#include "Game/Data/ConfigTables.h"
#include "Game/Data/Palette/UIPalette.h"
#include "Game/Data/Rows/ItemRows.h"
#include "Game/Data/Rows/RoleRows.h"
#include "Game/Enums/GameEnums.h"
#include "Game/Foundation/EngineNames.h"
#include "Game/Foundation/VoiceCodec.h"
#include "Game/Player/PlayerData.h"
#include "Game/PlayerGroup/Mod10Ctrl.h"
#include "Game/Roles/RoleListFilter.h"
#include "Game/Text/GameSprites.h"
#include "Game/Text/GameUtil.h"
#include "Game/UI/Cells/ItemCellFiller.h"
#include "Game/UI/Cells/ItemTips.h"
#include "Game/UI/Components/ButtonWiring.h"
#include "Game/UI/Components/TierColor.h"
#include "Game/UI/Framework/UIManager.h"
#include "ScriptingAPI/Bindings/AudioBindings.h"
#include "ScriptingAPI/Bindings/ComponentBindings.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/UI/Buttons.h"
#include "ScriptingAPI/UI/Image.h"
#include "ScriptingAPI/UI/InputField.h"
#include "ScriptingAPI/UI/Text.h"
#include "ScriptingAPI/UI/VertexHelper.h"

#include <algorithm>
#include <cstdio>

namespace Game
{
using namespace ChatViews;

namespace
{
constexpr int32_t kAlignMiddleLeft = 3;
constexpr int32_t kAlignMiddleRight = 5;
constexpr int32_t kVoiceSecondsText = 21659;
constexpr int32_t kEntryLinkText = 28106;

Color DefaultMessageColour() { return Bytes(150, 82, 54); }
Color Channel6Colour() { return Bytes(202, 248, 255); }

uint32_t RowOwnId() { return PlayerData::Instance()->GetPlayerId(); }

void SetAlignment(const Ref<ZorvoEngine::UI::Text>& text, int32_t alignment)
{
    if (Alive(text.Get()))
        text->set_alignment(alignment);
}

// The second component of the message text that marks links.
void SetLinkEffect(const Ref<ZorvoEngine::UI::Text>& text, bool on)
{
    if (!Alive(text.Get()))
        return;
    if (Ref<ZorvoEngine::UI::BaseMeshEffect> effect = text->get_gameObject()->GetComponent<ZorvoEngine::UI::BaseMeshEffect>();
        Alive(effect.Get()))
        effect->set_enabled(on);
}

// The seconds of a voice of that packed length: 1 below 1280 bytes, else rounded up, at most 10.
int32_t VoiceSeconds(int32_t length) { return static_cast<int32_t>(VoiceCodec::SecondsForLength(length)); }

// The conversation the private tab's rows show: the last partner the player chose, else the
// current partner. The rows are drawn from it and a pressed row acts on the same message.
uint8_t PrivateRowConversation(const ChatCtrl& chat)
{
    return chat.FindConversation(chat.LastOwnPartnerId != 0 ? chat.LastOwnPartnerId : chat.PartnerId);
}

template<class F>
GameUtil::IntCallback IntAction(ChatWindow* window, F&& body)
{
    System::WeakRef<ChatWindow> weak = Ref<ChatWindow>(window);
    return System::Action<int32_t>::New([weak, body](int32_t value) {
        if (Ref<ChatWindow> self = weak.Lock(); Alive(self.Get()))
            body(self.Get(), value);
    });
}

template<class F>
GameUtil::PlainCallback PlainAction(ChatWindow* window, F&& body)
{
    System::WeakRef<ChatWindow> weak = Ref<ChatWindow>(window);
    return System::Action<>::New([weak, body]() {
        if (Ref<ChatWindow> self = weak.Lock(); Alive(self.Get()))
            body(self.Get());
    });
}
} // namespace

// ---- Message rows ------------------------------------------------------------------------------

void ChatWindow::FillMessageRow(int32_t index, const ChatMessageRow& row)
{
    if (index < 0)
        return;
    ChatCtrl* chat = ChatCtrl::Instance();
    rowVisible = true;
    const int32_t tab = GetCurrentChannel();
    if (tab == ChatCtrl::kCombinedTab)
    {
        rowCount = chat->GetAllCount();
        chat->ScratchMessage = chat->GetAllMessage(index);
    }
    else if (tab == 5)
    {
        if (chat->LastOwnPartnerId == 0)
            chat->LastOwnPartnerId = chat->PartnerId;
        chat->CurrentConversation = PrivateRowConversation(*chat);
        if (index < chat->GetConversationCount(chat->CurrentConversation))
        {
            rowCount = chat->GetConversationCount(chat->CurrentConversation);
            chat->ScratchMessage = chat->GetConversationMessage(chat->CurrentConversation, index);
        }
        else
            rowCount = 0; // past the conversation's end: nothing of another row is drawn again
    }
    else
    {
        rowCount = chat->GetChannelCount(tab);
        chat->ScratchMessage = chat->GetChannelMessage(tab, index);
    }
    rowVisible = rowCount != 0 && !String::IsNullOrEmpty(chat->ScratchMessage.Text) && tab != 6;
    BuildMessageRow(rowVisible, row, index);
}

void ChatWindow::BuildMessageRow(bool show, const ChatMessageRow& row, int32_t index)
{
    for (const Ref<ZorvoEngine::GameObject>& part : {row.root, row.content})
        SetActive(part, show);
    for (const Ref<ZorvoEngine::Component>& part :
         {Ref<ZorvoEngine::Component>(row.messageText.Get()), Ref<ZorvoEngine::Component>(row.nameText.Get()),
          Ref<ZorvoEngine::Component>(row.headIcon.Get()), Ref<ZorvoEngine::Component>(row.bubble.Get()),
          Ref<ZorvoEngine::Component>(row.headButton.Get()), Ref<ZorvoEngine::Component>(row.tierText.Get())})
        ShowPart(part, show);
    if (!show)
        return;
    ChatCtrl* chat = ChatCtrl::Instance();
    const ChatMessage& msg = chat->ScratchMessage;
    const int32_t tab = GetCurrentChannel();
    ShowPart(row.messageText, true);
    ShowPart(row.bubble, true);
    ShowPart(row.voiceButton, false);
    ShowPart(row.linkButton, false);
    SetActive(row.hiddenPart, false);
    SetText(row.messageText, String::Empty());
    SetColour(Ref<ZorvoEngine::UI::Graphic>(row.messageText.Get()), DefaultMessageColour());
    SetLinkEffect(row.messageText, false);

    // Other players' texts arrive without their markup; the window's own markup follows.
    const Ref<String> text = StripRichText(msg.Text);
    const auto linkButton = [&](void (ChatWindow::*handler)(int32_t)) {
        ShowPart(row.linkButton, true);
        GameUtil::SetButtonListener(row.linkButton, IntAction(this, [handler](ChatWindow* w, int32_t i) { (w->*handler)(i); }), index);
    };
    switch (msg.ContentKind)
    {
    case 1: SetText(row.messageText, chat->ExpandEmoticons(text)); break;
    case 2:
    {
        SetText(row.messageText, text);
        ShowPart(row.voiceButton, true);
        if (Alive(row.voiceButton.Get()))
            row.voiceButton->get_clickEvent()->RemoveAllListeners();
        SetFill(row.voiceIcon, 1.0f);
        const ChatMessageRow copy = row;
        GameUtil::SetButtonAction(row.voiceButton, PlainAction(this, [copy, index](ChatWindow* w) { w->VoiceButtonAction(copy, index); }));
        if (msg.ExtraFlag != 0)
        {
            StartVoicePulse(row.voiceIcon, 3);
            SetActive(row.unplayedDot, true);
        }
        else
            SetActive(row.unplayedDot, false);
        const int32_t option = tab == ChatCtrl::kCombinedTab ? 0 : tab;
        const Ref<ZorvoEngine::UI::Toggle> autoPlay = option >= 0 && option <= 5 ? At(optionToggles, option) : nullptr;
        if (Alive(autoPlay.Get()) && autoPlay->get_checked() && msg.ExtraFlag != 0)
        {
            playingVoiceSource = row.audioSource;
            chat->MarkVoicePlayed(chat->ScratchMessage, index);
            SetActive(row.unplayedDot, false);
            CoroutineMgr::Start(PlayVoiceRoutine(index));
        }
        if (Alive(row.audioSource.Get()))
            ZorvoEngine::BehaviourAPI::set_enabled(Ref<ZorvoEngine::Behaviour>(row.audioSource.Get()), false);
        SetText(row.voiceSeconds, Format(kVoiceSecondsText, VoiceSeconds(msg.AttachedNumber)));
        break;
    }
    case 4:
        SetText(row.messageText, text);
        SetColour(Ref<ZorvoEngine::UI::Graphic>(row.messageText.Get()),
                  UIPalette::GetQualityColor(static_cast<QualityGrade>(ConfigTables::GetItemRow(msg.AttachedEquip.itemId).quality)));
        SetLinkEffect(row.messageText, true);
        linkButton(&ChatWindow::OnItemLinkClicked);
        break;
    case 5:
    {
        const ItemRow item = ConfigTables::GetItemRow(msg.AttachedOwnedEquip.Equip.itemId);
        SetText(row.messageText, Format(kEntryLinkText, GameText::GetText(static_cast<int32_t>(item.nameTextId)),
                                        msg.AttachedOwnedEquip.Value56));
        SetLinkEffect(row.messageText, true);
        linkButton(&ChatWindow::OnItemEntryLinkClicked);
        break;
    }
    case 6:
        SetText(row.messageText, text);
        SetColour(Ref<ZorvoEngine::UI::Graphic>(row.messageText.Get()),
                  GameUtil::GetRoleGradeColor(ConfigTables::GetRoleRow(msg.AttachedRole.Role.roleId).grade));
        SetLinkEffect(row.messageText, true);
        linkButton(&ChatWindow::OnRoleLinkClicked);
        break;
    case 7:
        SetText(row.messageText, chat->ExpandEmoticons(text));
        linkButton(&ChatWindow::OnValueLinkClicked);
        break;
    case 8:
        SetText(row.messageText, chat->ExpandEmoticons(text));
        linkButton(&ChatWindow::OnJoinLinkClicked);
        break;
    default: break;
    }

    const Ref<String> name = StripRichText(GameText::StripPadding(msg.Sender.Name));
    Ref<String> label = GameUtil::FormatKindText(msg.Sender.Value24, name, true);
    if (tab == ChatCtrl::kCombinedTab)
    {
        const Ref<String> tag = GameUtil::GetChannelLabel(msg.Channel);
        label = static_cast<uint32_t>(msg.Sender.PlayerId) == RowOwnId() ? Join(tag, label) : Join(label, tag);
    }
    SetText(row.nameText, label);

    if (tab == ChatCtrl::kCombinedTab || msg.Channel != 5)
    {
        ShowPart(row.bubble, rowVisible);
        if (msg.Sender.Value20 == 0)
        {
            chat->ScratchMessage.Sender.Value20 = static_cast<uint16_t>(msg.Sender.Value16 + 1);
            chat->ScratchMessage.Sender.Value22 = 1;
        }
        SetSprite(row.headIcon, GameUtil::GetRoleIconAt(chat->ScratchMessage.Sender.Value20, chat->ScratchMessage.Sender.Value22));
    }
    else
        ShowHead(row, false);

    SetText(row.timeText, msg.Time.ToString(kTimeFormat));
    GameUtil::ApplyTierColor(msg.Sender.Value45, Ref<ZorvoEngine::UI::Graphic>(row.tierText.Get()));
    SetText(row.tierText, msg.Sender.Value45 != 0 ? Join(String::New(kTierPrefix), Decimal(msg.Sender.Value45)) : String::Empty());

    if (msg.Channel == 6)
    {
        for (const Ref<ZorvoEngine::Component>& part :
             {Ref<ZorvoEngine::Component>(row.messageText.Get()), Ref<ZorvoEngine::Component>(row.bubble.Get()),
              Ref<ZorvoEngine::Component>(row.timeText.Get())})
            ShowPart(part, false);
        ShowHead(row, false);
        SetActive(row.hiddenPart, false);
    }
    LayoutBubble(row);
    GameUtil::SetButtonListener(row.headButton, System::Action<int32_t>::New([](int32_t i) { ChatCtrl::Instance()->SelectMessage(i); }), index);
}

void ChatWindow::ShowHead(const ChatMessageRow& row, bool on)
{
    // The sender's tier is written under the head: a row without the head shows no tier either.
    ShowPart(row.headButton, on);
    ShowPart(row.tierText, on);
}

void ChatWindow::LayoutBubble(const ChatMessageRow& row)
{
    const ChatMessage& msg = ChatCtrl::Instance()->ScratchMessage;
    const bool own = static_cast<uint32_t>(msg.FromId) == RowOwnId();
    const Quaternion identity = Quaternion::get_identity();
    SetRotation(row.bubble, identity);
    SetRotation(row.messageText, identity);
    SetRotation(row.timeText, identity);
    SetRotation(row.nameText, identity);
    SetAlignment(row.messageText, kAlignMiddleLeft);
    const Quaternion turn = own ? identity : Flipped();
    SetRotation(row.bubble, turn);
    SetRotation(row.messageText, turn);
    SetRotation(row.timeText, turn);
    SetRotation(row.nameText, turn);
    SetRotation(row.linkButton, turn);
    SetRotation(row.voiceButton, turn);
    SetRotation(row.turningPart, turn);
    SetAlignment(row.messageText, kAlignMiddleLeft);
    if (own)
    {
        ShowHead(row, false);
        SetAlignment(row.nameText, kAlignMiddleRight);
        SetColour(Ref<ZorvoEngine::UI::Graphic>(row.bubble.Get()), OwnBubbleColor);
    }
    else
    {
        SetAlignment(row.nameText, kAlignMiddleLeft);
        SetColour(Ref<ZorvoEngine::UI::Graphic>(row.bubble.Get()), Color::Make(1, 1, 1, 1));
    }
    float width = Alive(row.messageText.Get()) ? row.messageText->get_preferredWidth() : 0.0f;
    // A voice row holds its caption and its button side by side: the bubble takes both.
    const bool voice = msg.ContentKind == 2;
    const Ref<ZorvoEngine::RectTransform> voiceRect = voice ? RectOf(Ref<ZorvoEngine::Component>(row.voiceButton.Get())) : nullptr;
    const float buttonWidth = voiceRect ? voiceRect->get_sizeDelta().x : 0.0f;
    if (voiceRect)
        width += buttonWidth + kVoiceGap + 40.0f;
    width = std::clamp(width, kBubbleMinWidth, kBubbleMaxWidth);
    float x;
    if (GetCurrentChannel() == 5)
        x = own ? (410.0f - width) * 0.5f + 100.0f : (width - 410.0f) * 0.5f - 75.0f;
    else
        x = own ? (590.0f - width) * 0.5f : (width - 590.0f) * 0.5f;
    SetLocalPosition(row.bubbleHolder, Vector3{x, -10.0f, 0.0f});
    SetSize(row.bubble, width, 80.0f);
    SetSize(row.underline, width, 3.0f);
    SetSize(row.messageText, width - 40.0f, 40.0f);
    SetLocalPosition(row.messageText, Vector3{0.0f, 0.0f, 0.0f});
    if (!voiceRect)
        return;
    // The caption at the bubble's start and the button at its end, as the reader sees them: both lie
    // in the bubble, which another's row turns half a turn, so their places are mirrored there to come
    // out on the same sides. Neither covers the other on any row.
    const float side = own ? 1.0f : -1.0f;
    const float captionWidth = std::max(0.0f, width - 40.0f - buttonWidth - kVoiceGap);
    SetSize(row.messageText, captionWidth, 40.0f);
    SetLocalPosition(row.messageText, Vector3{side * (20.0f + captionWidth * 0.5f - width * 0.5f), 0.0f, 0.0f});
    SetLocalPosition(row.voiceButton, Vector3{side * (width * 0.5f - 10.0f - buttonWidth * 0.5f), 0.0f, 0.0f});
}

void ChatWindow::FillChannel6Row(int32_t index, const SystemLineRow& line)
{
    if (index < 0)
        return;
    ChatCtrl* chat = ChatCtrl::Instance();
    rowVisible = true;
    const int32_t tab = GetCurrentChannel();
    if (tab == 6)
    {
        rowCount = chat->GetChannelCount(6);
        chat->ScratchMessage = chat->GetChannelMessage(6, index);
    }
    rowVisible = rowCount != 0 && !String::IsNullOrEmpty(chat->ScratchMessage.Text) && tab == 6;
    ShowChannel6Row(rowVisible, line);
}

void ChatWindow::ShowChannel6Row(bool show, const SystemLineRow& line)
{
    SetActive(line.line, show);
    ShowPart(line.text, show);
    const ChatMessage& msg = ChatCtrl::Instance()->ScratchMessage;
    if (!show || msg.Channel != 6)
        return;
    SetColour(Ref<ZorvoEngine::UI::Graphic>(line.text.Get()), Channel6Colour());
    SetActive(line.line, true);
    const Ref<String> sender = StripRichText(GameText::StripPadding(msg.Sender.Name));
    if (String::IsNullOrEmpty(msg.Sender.Name))
        SetText(line.text, msg.Text);
    else
        SetText(line.text, String::Concat(String::Concat(String::New(kSystemLineOpen), sender), String::New(kSystemLineSeparator),
                                          StripRichText(msg.Text)));
}

// ---- Voice rows --------------------------------------------------------------------------------

bool ChatWindow::TakeRowMessage(int32_t index, ChatMessage& msg)
{
    ChatCtrl* chat = ChatCtrl::Instance();
    const int32_t tab = GetCurrentChannel();
    if (tab == ChatCtrl::kCombinedTab)
    {
        if (index < 0 || index >= chat->GetAllCount())
            return false;
        msg = chat->GetAllMessage(index);
        return true;
    }
    if (tab == 5)
    {
        // A row acts on the message the row fill draws for it, whatever the chosen conversation
        // is now (255, none, after an empty row is chosen).
        const uint8_t conversation = PrivateRowConversation(*chat);
        if (index < 0 || index >= chat->GetConversationCount(conversation))
            return false;
        msg = chat->GetConversationMessage(conversation, index);
        return true;
    }
    if (static_cast<int32_t>(chat->ChannelLists.size()) < tab || index < 0 || index >= chat->GetChannelCount(tab))
        return false;
    msg = chat->GetChannelMessage(tab, index);
    return true;
}

void ChatWindow::VoiceButtonAction(const ChatMessageRow& row, int32_t index)
{
    playingVoiceSource = row.audioSource;
    ChatMessage msg;
    if (TakeRowMessage(index, msg))
        ChatCtrl::Instance()->MarkVoicePlayed(msg, index);
    SetActive(row.unplayedDot, false);
    CoroutineMgr::Start(PlayVoiceRoutine(index));
}

Ref<System::IEnumerator> ChatWindow::PlayVoiceRoutine(int32_t index)
{
    Ref<String> key = String::Empty();
    ChatMessage msg;
    if (!TakeRowMessage(index, msg))
        co_return;
    key = msg.ExtraText;
    ChatCtrl* chat = ChatCtrl::Instance();
    co_yield CoroutineMgr::Start(chat->LoadVoice(key, static_cast<uint32_t>(msg.FromId))).Coroutine();
    ChatCtrl::Instance()->PlayVoice(ChatCtrl::CurrentVoiceData, playingVoiceSource);
}

void ChatWindow::StartVoicePulse(const Ref<ZorvoEngine::UI::Image>& icon, int32_t loops)
{
    if (!Alive(icon.Get()))
        return;
    icon->set_fillAmount(0.0f);
    // v runs from the icon's fill (now 0) to 0.1; the icon shows 1 - v.
    auto value = std::make_shared<float>(icon->get_fillAmount());
    Ref<ZorvoEngine::UI::Image> target = icon;
    Ref<Tweening::Tweener> tween = Tweening::Tweens::ToFloat(
        [value] { return *value; },
        [value, target](float v) {
            *value = v;
            if (Alive(target.Get()))
                target->set_fillAmount(1.0f - v);
        },
        0.1f, 0.8f);
    tween->SetEase(Tweening::Ease::InOutBack);
    tween->SetLoops(loops, Tweening::LoopType::Restart);
    tween->OnComplete(Tweening::TweenCallback::New([target] { SetFill(target, 1.0f); }));
}

void ChatWindow::StartRecordRingTween(const Ref<ZorvoEngine::UI::Image>& ring, int32_t loops)
{
    if (!Alive(ring.Get()))
        return;
    ring->set_fillAmount(1.0f);
    Ref<ZorvoEngine::UI::Image> target = ring;
    Ref<Tweening::Tweener> tween = Tweening::Tweens::ToFloat(
        [target] { return Alive(target.Get()) ? target->get_fillAmount() : 0.0f; },
        [target](float v) { SetFill(target, v); }, 0.4f, 1.0f);
    tween->SetEase(Tweening::Ease::Linear);
    tween->SetLoops(loops, Tweening::LoopType::Restart);
    tween->OnComplete(Tweening::TweenCallback::New([target] { SetFill(target, 0.0f); }));
}

// ---- Link buttons ------------------------------------------------------------------------------

void ChatWindow::OnItemLinkClicked(int32_t index)
{
    ChatMessage msg;
    if (TakeRowMessage(index, msg))
        GameUtil::ShowRecordTip(msg.AttachedEquip);
}

void ChatWindow::OnItemEntryLinkClicked(int32_t index)
{
    ChatMessage msg;
    if (TakeRowMessage(index, msg))
        Win74Ctrl::Instance()->ShowItemEntry(0, msg.AttachedOwnedEquip);
}

void ChatWindow::OnRoleLinkClicked(int32_t index)
{
    ChatMessage msg;
    if (TakeRowMessage(index, msg))
        RoleListFilter::Instance()->OpenPickerForRecord(msg.AttachedRole.Role, msg.AttachedRole.Detail, nullptr, 1);
}

void ChatWindow::OnValueLinkClicked(int32_t index)
{
    ChatMessage msg;
    if (TakeRowMessage(index, msg) && msg.AttachedValue != 0)
        Mod10Ctrl::Instance()->SendSub19(1, Decimal(msg.AttachedValue));
}

void ChatWindow::OnJoinLinkClicked(int32_t index)
{
    ChatMessage msg;
    if (!TakeRowMessage(index, msg) || static_cast<uint32_t>(msg.FromId) == RowOwnId())
        return;
    ChatCtrl::Instance()->PartnerId = static_cast<uint32_t>(msg.FromId);
    Mod7Ctrl::Instance()->SendJoinQuery(msg.FromId, msg.Sender.Name);
}

// ---- The link picker ---------------------------------------------------------------------------

void ChatWindow::FillLinkPickerRow(int32_t row, const Ref<System::Array<ChatLinkCard>>& cards)
{
    if (row < 0 || !cards.Get())
        return;
    for (int32_t i = 0; i < cards->GetLength(); ++i)
        (*cards)[i].SetVisible(false);
    const uint8_t tab = ChatCtrl::ExtrasTab;
    if (tab == 2)
        FillRoleCards(row, cards);
    else if (tab >= 3 && tab <= 5)
        FillItemCards(row, cards, tab);
}

void ChatWindow::FillRoleCards(int32_t row, const Ref<System::Array<ChatLinkCard>>& cards)
{
    PlayerData* player = PlayerData::Instance();
    if (player->GetRoleCount() == 0)
        return;
    ChatCtrl* chat = ChatCtrl::Instance();
    const std::vector<uint8_t> indexes = GetChatServices().RoleSlots();
    chat->LinkRoles.assign(player->GetRoleCapacity(), RoleRecord{});
    std::vector<RoleRecord> roles;
    std::vector<uint8_t> positions;
    for (size_t p = 0; p < indexes.size(); ++p)
    {
        if (!player->IsRoleOccupied(indexes[p]))
            continue;
        const RoleRecord record = player->GetRole(indexes[p]);
        if (p < chat->LinkRoles.size())
            chat->LinkRoles[p] = record;
        roles.push_back(record);
        positions.push_back(static_cast<uint8_t>(p));
    }
    chat->PendingReceiverName = GetReceiverName();
    const int32_t perRow = cards->GetLength();
    for (int32_t c = 0; c < perRow; ++c)
    {
        const ChatLinkCard& card = (*cards)[c];
        const int32_t i = c + row * kCardsPerRow;
        if (i >= static_cast<int32_t>(roles.size()))
        {
            card.SetVisible(false);
            continue;
        }
        const uint16_t roleId = i < static_cast<int32_t>(chat->LinkRoles.size()) ? chat->LinkRoles[static_cast<size_t>(i)].roleId : 0;
        const RoleRow roleRow = ConfigTables::GetRoleRow(roleId);
        const RoleRecord& entry = roles[static_cast<size_t>(i)];
        ShowPart(card.qualityFrame, true);
        SetSprite(card.qualityFrame, GameUtil::GetQualitySprite(roleRow.grade + 1));
        ShowPart(card.icon, true);
        SetSprite(card.icon, GameUtil::GetRoleIcon(roleRow.id));
        ShowPart(card.gradeMark, true);
        SetSprite(card.gradeMark, GameUtil::GetOffsetSprite(entry.rank));
        ShowPart(card.levelText, true);
        SetText(card.levelText, Join(String::New(kLevelPrefix), Decimal(entry.level)));
        const uint8_t position = positions[static_cast<size_t>(i)];
        ShowPart(card.button, true);
        if (Alive(card.button.Get()))
            card.button->get_clickEvent()->RemoveAllListeners();
        GameUtil::SetButtonAction(card.button, PlainAction(this, [position](ChatWindow* w) { w->SendRoleLinkAction(position); }));
    }
}

void ChatWindow::FillItemCards(int32_t row, const Ref<System::Array<ChatLinkCard>>& cards, int32_t tab)
{
    ChatCtrl* chat = ChatCtrl::Instance();
    chat->PendingReceiverName = GetReceiverName();
    for (int32_t c = 0; c < cards->GetLength(); ++c)
    {
        const ChatLinkCard& card = (*cards)[c];
        const int32_t i = c + row * kCardsPerRow;
        if (i >= static_cast<int32_t>(chat->LinkItems.size()))
        {
            card.SetVisible(false);
            continue;
        }
        const ItemInfo& item = *chat->LinkItems[static_cast<size_t>(i)];
        ShowPart(card.button, true);
        const EquipRecord record = PlayerData::Instance()->GetEquipRecord(item.GetSlotId());
        if (Alive(card.button.Get()))
            card.button->get_clickEvent()->RemoveAllListeners();
        GameUtil::SetButtonAction(card.button, PlainAction(this, [record](ChatWindow* w) { w->SendItemLinkAction(record); }));
        // The card's icon is shown with its picture (the hidden row showed none).
        ShowPart(card.icon, true);
        SetSprite(card.icon, GameUtil::GetItemIcon(item.GetItemId()));
        if (tab == 4)
        {
            ShowPart(card.badge, true);
            SetSprite(card.badge, UiSprite(String::New(ItemCellFiller::kKindBadgeSpriteA)));
        }
        else if (tab == 5)
            ShowItemKindBadge(item.GetKind(), card);
        ShowPart(card.qualityFrame, true);
        SetSprite(card.qualityFrame, GameUtil::GetQualitySprite(item.GetQuality()));
    }
}

void ChatWindow::ShowItemKindBadge(int32_t kind, const ChatLinkCard& card)
{
    if (Alive(card.badge.Get()))
        ItemCellFiller::FillKindBadge(kind, card.badge);
}

void ChatWindow::SendRoleLinkAction(uint8_t position)
{
    ChatCtrl* chat = ChatCtrl::Instance();
    chat->SendRoleSlotLink(GetCurrentChannel(), chat->PartnerId, position, chat->PendingReceiverName, true);
}

void ChatWindow::SendItemLinkAction(const EquipRecord& item)
{
    ChatCtrl* chat = ChatCtrl::Instance();
    chat->SendItemLink(GetCurrentChannel(), chat->PartnerId, item, chat->PendingReceiverName, true);
}

// ---- Emoticons ---------------------------------------------------------------------------------

void ChatWindow::FillEmoticonRow(int32_t row, const Ref<System::Array<ChatEmoticonSlot>>& slots)
{
    if (row < 0)
        return;
    ShowEmoticonRow(row, slots);
}

void ChatWindow::ShowEmoticonRow(int32_t row, const Ref<System::Array<ChatEmoticonSlot>>& slots)
{
    if (!slots.Get())
        return;
    for (int32_t s = 1; s <= slots->GetLength(); ++s)
    {
        const ChatEmoticonSlot& slot = (*slots)[s - 1];
        const int32_t number = s + row * kEmoticonsPerRow;
        char name[32];
        std::snprintf(name, sizeof name, "%s%02d", kEmoticonSpritePrefix, number);
        SetSprite(slot.image, UiSprite(String::New(name)));
        GameUtil::SetButtonListener(slot.button, IntAction(this, [](ChatWindow* w, int32_t n) { w->InsertEmoticon(n); }), number);
    }
}

void ChatWindow::InsertEmoticon(int32_t number)
{
    char code[16];
    std::snprintf(code, sizeof code, "#%02d", number);
    const Ref<String> text = String::New(code);
    SetMessageText(Join(GetMessageText(), text));
    if (Alive(inputMirrorText.Get()))
        inputMirrorText->set_text(Join(inputMirrorText->get_text(), text));
}

// ---- Blocked players ---------------------------------------------------------------------------

void ChatWindow::FillBlockedRow(int32_t row, const ChatBlockedRow& record)
{
    if (row < 0)
        return;
    rowVisible = !ChatCtrl::Instance()->BlockList.Ids.empty();
    ShowBlockedRow(rowVisible, record, row);
}

void ChatWindow::ShowBlockedRow(bool show, const ChatBlockedRow& record, int32_t row)
{
    SetActive(record.root, show);
    const std::vector<PlayerBrief>& briefs = ChatCtrl::Instance()->BlockedPlayers;
    if (row >= static_cast<int32_t>(briefs.size()))
        return;
    const PlayerBrief& brief = briefs[static_cast<size_t>(row)];
    SetSprite(record.headIcon, GameUtil::GetRoleIcon(brief.Value20));
    SetText(record.nameText, StripRichText(GameText::StripPadding(brief.Name)));
    SetText(record.levelText, Join(String::New(kLevelPrefix), Decimal(brief.Value18)));
    SetText(record.onlineText, GetOnlineText(brief.Value46));
    GameUtil::SetButtonListener(record.unblockButton,
                                System::Action<int32_t>::New([](int32_t id) { ChatCtrl::Instance()->Unblock(static_cast<uint32_t>(id)); }),
                                brief.PlayerId);
}

Ref<String> ChatWindow::GetOnlineText(uint8_t online) { return Text(online != 0 ? 220077 : 220078); }

// ---- Conversation edit mode --------------------------------------------------------------------

void ChatWindow::ShowConversationEditButtons(bool on, const ChatConversationRow& row)
{
    ShowPart(row.deleteButton, on);
    ShowPart(conversationEditDone, on);
    ShowPart(conversationEditHint, on);
    if (on)
        GameUtil::SetButtonAction(conversationEditDone, PlainAction(this, [](ChatWindow* w) { w->EndConversationEdit(); }));
}

void ChatWindow::EndConversationEdit()
{
    conversationEditMode = false;
    ShowPart(conversationEditDone, false);
    ShowPart(conversationEditHint, false);
    RefreshLists();
}

void ChatWindow::RefreshLists()
{
    RefreshMessageList();
    RefreshConversationList();
    RefreshSystemList();
    RefreshLinkGrid();
}
} // namespace Game
