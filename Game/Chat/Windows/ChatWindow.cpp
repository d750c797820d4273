#include "Game/Chat/Windows/ChatWindow.h"

#include "Game/Battle/BattleScene.h"
#include "Game/Behaviour/GameGeneric.h"
#include "Game/Chat/ChatCtrl.h"
#include "Game/Chat/ChatServices.h"
#include "Game/Chat/Mod1Sub5Ctrl.h"
#include "Game/Chat/Windows/ChatViewParts.h"
#include "Game/Data/ConfigTables.h"
#include "Game/Data/Palette/UIPalette.h"
#include "Game/Foundation/EngineNames.h"
#include "Game/Foundation/GameClasses.h"
#include "Game/Foundation/SerializableStruct.h"
#include "Game/MainScreen/Window/MainWindowView.h"
#include "Game/Text/GameSprites.h"
#include "Game/Text/GameUtil.h"
#include "Game/UI/Components/ButtonWiring.h"
#include "Game/UI/Components/UiComponents.h"
#include "Game/UI/Framework/UIManager.h"
#include "Game/UI/GameUi.h"
#include "ScriptingAPI/Bindings/ComponentBindings.h"
#include "ScriptingAPI/Bindings/AudioBindings.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/UI/Buttons.h"
#include "ScriptingAPI/UI/Image.h"
#include "ScriptingAPI/UI/InputField.h"
#include "ScriptingAPI/UI/Text.h"

#include <cstdio>

namespace Game
{
using namespace ChatViews;

GAME_DEFINE_SERIALIZABLE_STRUCT(ChatMessageRow, "ChatMessageRow", GAME_CHAT_MESSAGE_ROW_FIELDS)
GAME_DEFINE_SERIALIZABLE_STRUCT(ChatLinkCard, "ChatLinkCard", GAME_CHAT_LINK_CARD_FIELDS)
GAME_DEFINE_SERIALIZABLE_STRUCT(ChatEmoticonSlot, "ChatEmoticonSlot", GAME_CHAT_EMOTICON_SLOT_FIELDS)
GAME_DEFINE_SERIALIZABLE_STRUCT(ChatBlockedRow, "ChatBlockedRow", GAME_CHAT_BLOCKED_ROW_FIELDS)
GAME_DEFINE_SERIALIZABLE_STRUCT(ChatConversationRow, "ChatConversationRow", GAME_CHAT_CONVERSATION_ROW_FIELDS)
GAME_DEFINE_SERIALIZABLE_STRUCT(SystemLineRow, "SystemLineRow", GAME_SYSTEM_LINE_ROW_FIELDS)

GAME_DEFINE_CLASS(ChatMessageCell) { ZORVO_FIELDS(GAME_CHAT_MESSAGE_CELL_FIELDS) }
GAME_DEFINE_CLASS(ChatLinkCardCell)
{
    ZORVO_FIELDS(GAME_CHAT_LINK_CARD_CELL_FIELDS)
    ZORVO_CTOR();
}
GAME_DEFINE_CLASS(ChatEmoticonCell)
{
    ZORVO_FIELDS(GAME_CHAT_EMOTICON_CELL_FIELDS)
    ZORVO_CTOR();
}
GAME_DEFINE_CLASS(ChatBlockedCell) { ZORVO_FIELDS(GAME_CHAT_BLOCKED_CELL_FIELDS) }
GAME_DEFINE_CLASS(ChatConversationCell) { ZORVO_FIELDS(GAME_CHAT_CONVERSATION_CELL_FIELDS) }
GAME_DEFINE_CLASS(SystemLineCell) { ZORVO_FIELDS(GAME_SYSTEM_LINE_CELL_FIELDS) }

GAME_DEFINE_CLASS(ChatWindow)
{
    ZORVO_FIELDS(GAME_CHAT_WINDOW_FIELDS)
    ZORVO_CTOR();
    ZORVO_METHOD(Update);
    ZORVO_METHOD(OnButton);
    ZORVO_METHOD(RefreshChannelView);
    ZORVO_METHOD(SelectExtrasTab);
    ZORVO_METHOD(OpenExtras);
    ZORVO_METHOD(CloseExtras);
    ZORVO_METHOD(TogglePhraseEditMode);
    ZORVO_METHOD(OnPhraseClicked);
    ZORVO_METHOD(ShowFixedTip);
    ZORVO_METHOD(ToggleVoiceMode);
    ZORVO_METHOD(RefreshSettingsTabs);
    ZORVO_METHOD(OnSettingsTab);
    ZORVO_METHOD(ApplySettingsToggles);
    ZORVO_METHOD(DeleteConversation);
    ZORVO_METHOD(EndConversationEdit);
    ZORVO_METHOD(Collapse);
}

namespace
{
ChatWindow* LoadedChatWindow() { return UIManager::GetWindowAs<ChatWindow>(ChatWindow::kWindowId).Get(); }
} // namespace

// ---- Row records and cells -------------------------------------------------------------------

void ChatLinkCard::SetVisible(bool on) const
{
    ShowPart(button, on);
    ShowPart(icon, on);
    ShowPart(qualityFrame, on);
    ShowPart(gradeMark, on);
    ShowPart(levelText, on);
    ShowPart(badge, on);
}

void ChatConversationRow::SetUnreadMark(bool on) const { SetActive(unreadMark, on); }
void ChatConversationRow::SetPart1Visible(bool on) const { SetActive(part1, on); }
void ChatConversationRow::SetPrivateOnlyPart(int32_t number) const { SetActive(privatePart, number == 5); }

void ChatMessageCell::SetIndex(int32_t index)
{
    if (ChatWindow* window = LoadedChatWindow())
        window->FillMessageRow(index, row);
}

void ChatLinkCardCell::Ctor() { cards = System::Array<ChatLinkCard>::New(kCards); }
void ChatLinkCardCell::SetIndex(int32_t index)
{
    if (ChatWindow* window = LoadedChatWindow())
        window->FillLinkPickerRow(index, cards);
}

void ChatEmoticonCell::Ctor() { slots = System::Array<ChatEmoticonSlot>::New(kSlots); }
void ChatEmoticonCell::SetIndex(int32_t index)
{
    if (ChatWindow* window = LoadedChatWindow())
        window->FillEmoticonRow(index, slots);
}

void ChatBlockedCell::SetIndex(int32_t index)
{
    if (ChatWindow* window = LoadedChatWindow())
        window->FillBlockedRow(index, row);
}

void ChatConversationCell::SetIndex(int32_t index)
{
    if (ChatWindow* window = LoadedChatWindow())
        window->OnConversationItemUpdate(index, row);
}

void SystemLineCell::SetIndex(int32_t index)
{
    if (ChatWindow* window = LoadedChatWindow())
        window->FillChannel6Row(index, row);
}

// ---- Construction and class-wide state -------------------------------------------------------

void ChatWindow::StaticInit()
{
    OwnBubbleColor = Bytes(255, 245, 209);
    RecordingColor = Bytes(255, 200, 54);
    BannerBackColor = Bytes(0, 0, 0, 150);
    BannerShadeColor = Bytes(0, 0, 0, 1);
    BannerSenderColor = Color::Make(1, 1, 1, 1);
    BarTextColor = Bytes(255, 248, 206);
}

void ChatWindow::Ctor()
{
    StaticInit();
    channelToggles = ChatToggleArray::New(kTabs);
    channelTabMarks = ChatComponentArray::New(kTabs);
    extrasTabToggles = ChatToggleArray::New(kExtrasTabs);
    phraseLabels = ChatTextArray::New(kPhrases);
    phraseEditMarks = ChatComponentArray::New(kPhrases);
    settingsTabToggles = ChatToggleArray::New(kSettingsTabs);
    hideToggles = ChatToggleArray::New(kHideToggles);
    optionToggles = ChatToggleArray::New(kOptionToggles);
    bannerShowTime = 1.0f;
    bannerStayTime = 1.0f;
    firstShow = true;
    chosenConversation = 255;
}

Ref<String> ChatWindow::PrefabName() { return String::New(u"Wn103Chat"); }

void ChatWindow::InitTabLabels()
{
    // The captions are looked up below the window itself: the loaded window is renamed to the
    // five characters of its prefab name, and the expanded view may still be hidden on the first show.
    const Ref<ZorvoEngine::Transform> self = CachedTransform();
    for (int32_t tab = 0; tab < kTabs; ++tab)
    {
        char path[32];
        std::snprintf(path, sizeof path, kTabCaptionFormat, tab);
        const Ref<ZorvoEngine::Transform> found = Alive(self.Get()) ? self->Find(String::New(path)) : nullptr;
        Ref<ZorvoEngine::UI::Text> caption = Alive(found.Get()) ? found->get_gameObject()->GetComponent<ZorvoEngine::UI::Text>() : nullptr;
        if (!Alive(caption.Get()))
        {
            GAME_LOG2(String::New("ChatWindow: no tab caption {0}"), String::New(path));
            return; // the tabs after a missing caption stay unlabelled
        }
        caption->set_text(GameUtil::GetChannelName(tab));
        ShowPart(At(channelTabMarks, tab), false);
    }
}

// ---- Window hooks ------------------------------------------------------------------------------

void ChatWindow::OnInit()
{
    UIWindow::OnInit();
    Register(this);
    firstShow = true;
    ChatCtrl* chat = ChatCtrl::Instance();
    if (Alive(conversationList.Get()))
    {
        conversationList->EnsureInitialized();
        conversationList->SetCount(chat->CountConversations());
    }
    ShowConversationPanel(false);
    for (const Ref<RecyclingScrollList>& list : {messageList, systemList})
        if (Alive(list.Get()))
        {
            list->EnsureInitialized();
            list->SetCount(chat->GetChannelCount(0));
        }
    for (const Ref<RecyclingScrollList>& list : {attachPickerList, emoticonList})
        if (Alive(list.Get()))
            list->EnsureInitialized();
    if (Alive(blockList.Get()))
    {
        blockList->EnsureInitialized();
        blockList->SetCount(0);
    }
    ShowExtras(false);
    ApplySettingsToggles();
    chat->LoadDefaultPhrases();
    SetPhraseEditMode(0);
    chat->ClearChannelToggles();
    chat->EnsureConversations();
}

void ChatWindow::OnShow(bool shown)
{
    if (!shown)
        return;
    if (firstShow)
    {
        InitTabLabels();
        // The start-up preloads the window while the text table is still loading: the texts its
        // set-up took from it (the default quick phrases, the input's hint) are taken again now,
        // before anything could have edited them.
        ChatCtrl::Instance()->LoadDefaultPhrases();
        SetPhraseEditMode(phraseEditMode);
        firstShow = false;
        if (Alive(recordButton.Get()))
        {
            Ref<ChatWindow> self(this);
            recordButton->onPressed->RemoveAllListeners();
            recordButton->onPressed->AddListener(System::Action<>::New(self, &ChatWindow::OnRecordPressed));
            recordButton->onReleased->RemoveAllListeners();
            recordButton->onReleased->AddListener(System::Action<>::New(self, &ChatWindow::OnRecordReleased));
        }
        SendOnKeyboardDone();
        PlaceBar(false, CachedTransform()->GetSiblingIndex());
    }
    SetMode(Mode);
}

// The keyboard's done key sends the line, as the send button does. An editing that ends because
// the player tapped elsewhere (the send button among them) sends nothing of itself.
void ChatWindow::SendOnKeyboardDone()
{
    if (!Alive(messageInput.Get()) || messageInput->get_onSubmit().GetObject() == nullptr)
        return;
    System::WeakRef<ChatWindow> self = Ref<ChatWindow>(this);
    messageInput->get_onSubmit()->AddListener(System::Action<Ref<String>>::New([self](Ref<String>) {
        Ref<ChatWindow> window = self.Lock();
        if (window.GetObject() != nullptr && Alive(window->messageInput.Get()) && window->messageInput->get_endedByDone())
            window->OnButton(1);
    }));
}

void ChatWindow::OnShowWithParams(const WindowArgs& args)
{
    if (!args.Get())
        return;
    ApplyModeParameter(args);
    ShowExtras(false);
    ApplySettingsToggles();
    ChatCtrl::Instance()->ClearChannelToggles();
}

void ChatWindow::ApplyModeParameter(const WindowArgs& args)
{
    // Callers always pass one element; an empty array is taken as the collapsed mode.
    Mode = args->GetLength() > 0 ? static_cast<uint8_t>((*args)[0]) : 0;
    SetMode(Mode);
}

void ChatWindow::OnDestroy()
{
    if (bannerSequence.Get())
    {
        bannerSequence->Kill(false);
        bannerSequence = nullptr;
    }
    Unregister(this);
    UIWindow::OnDestroy();
}

// ---- Display modes -----------------------------------------------------------------------------

void ChatWindow::SetSiblingForMode(uint8_t mode)
{
    const int32_t index = mode == 2 ? baseSiblingIndex + 1 : baseSiblingIndex - 1;
    CachedTransform()->SetSiblingIndex(index < 0 ? 0 : index);
}

void ChatWindow::SetMode(uint8_t mode)
{
    ChatCtrl* chat = ChatCtrl::Instance();
    SetActive(recordProgress, false);
    const ChatMessage latest = chat->GetLatestMessage();
    if (mode == 0)
    {
        // Stored first: a main window that the restore opens again opens the chat with it, which
        // shows in the stored mode.
        Mode = 0;
        SetSiblingForMode(0);
        RestoreHudWindows();
        // Folded before the latest line is drawn: a private line switches the tab, which need not
        // redraw a view that is going away.
        SetActive(expandedPanel, false);
        ShowLatestMessage(latest);
        SetActive(bar, true);
        SetActive(barPrivateMark, false);
        SetActive(barMessageLine, ActiveInHierarchy(bar) && latest.FromId != 0);
        SetActive(expandedPanel, false);
        Mode = 0;
        chat->CardValue = 0;
    }
    else if (mode == 1)
    {
        SetSiblingForMode(1);
        SetActive(bar, true);
        SetActive(barMessageLine, true);
        for (bool fresh : ChatCtrl::ChannelNew)
            if (fresh)
            {
                ShowLatestMessage(latest);
                break;
            }
        SetActive(expandedPanel, false);
        Mode = 0;
    }
    else if (mode == 2)
    {
        SetSiblingForMode(2);
        HideHudWindows();
        SetActive(bar, false);
        SetActive(barPrivateMark, false);
        SetActive(barMessageLine, false);
        SetActive(expandedPanel, true);
        const int32_t channel = GetCurrentChannel();
        if (channel == 5)
        {
            if (chat->KnownPlayers.count(static_cast<int32_t>(chat->PartnerId)))
                chat->OpenConversation(chat->CurrentConversation);
            else
                chat->RequestPartnerInfo(chat->PartnerId);
            RefreshMessageList();
        }
        SelectTab(channel);
        ClearNewMark(channel);
        Mode = 2;
    }
    EndConversationEdit();
}

void ChatWindow::Collapse()
{
    Mode = 0;
    SetMode(0);
    SetActive(expandedPanel, false);
}

void ChatWindow::PlaceBar(bool top, int32_t siblingIndex)
{
    const float height = Ui::UIManager::Instance()->GetRootCanvasSize().y;
    // Modes place the window one before or after the index it was placed beside.
    baseSiblingIndex = siblingIndex;
    if (top)
    {
        barY = height * 0.5f - 20.0f;
        barLineY = height * 0.5f - 90.0f;
        CachedTransform()->SetSiblingIndex(siblingIndex - 1 < 0 ? 0 : siblingIndex - 1);
    }
    else
    {
        barY = -height * 0.5f + 100.0f;
        barLineY = -height * 0.5f + 30.0f;
        if (!firstShow)
            CachedTransform()->SetSiblingIndex(siblingIndex + 1);
    }
    if (Ref<ZorvoEngine::RectTransform> rect = RectOf(bar))
        rect->set_anchoredPosition(Vector2{33.5f, barY});
    if (Ref<ZorvoEngine::RectTransform> rect = RectOf(barMessageLine))
        rect->set_anchoredPosition(Vector2{100.0f, barLineY});
}

// ---- The heads-up windows ----------------------------------------------------------------------

namespace
{
Ref<MainWindowView> LoadedMainWindow() { return UIManager::GetWindowAs<MainWindowView>(Ui::UIManager::kMainWindow); }

bool BattleRunning() { return BattleScene::HasInstance() && BattleScene::Instance()->IsRunning(); }
} // namespace

void ChatWindow::RestoreHudWindows()
{
    if (!GetChatServices().LoginState())
        return;
    const Ref<Ui::UIManager>& manager = Ui::UIManager::Instance();
    if (BattleRunning())
    {
        manager->Open(8, System::Array<int32_t>::New(0));
        return;
    }
    // A main window that was closed, not only hidden (the player card closes it while it shows, and
    // the expanded chat closes the card without the card's own hiding), is opened again: the player
    // is never left on the heads-up windows without it. Not over a window the player went on to
    // before the card or the chat came: that window stays in front, without the heads-up windows.
    if (Ref<UIWindow> window = manager->GetWindow(Ui::UIManager::kMainWindow); window && !window->IsShown())
    {
        if (!Ui::UIManager::IsMainWindowCurrent())
            return;
        manager->Open(Ui::UIManager::kMainWindow, System::Array<int32_t>::New(0));
    }
    else if (Ref<MainWindowView> main = LoadedMainWindow())
        main->CachedGameObject()->SetActive(true);
    manager->OpenHudWindows(false);
}

void ChatWindow::HideHudWindows()
{
    if (Ref<MainWindowView> main = LoadedMainWindow())
        main->CachedGameObject()->SetActive(false);
    Ui::UIManager::Instance()->CloseHudWindows(false);
    Ui::UIManager::Instance()->Close(108, true);
    Mod1Sub5Ctrl* card = Mod1Sub5Ctrl::Instance();
    if (card->ChatOpenedFromCard)
    {
        SelectTab(5);
        card->ChatOpenedFromCard = false;
        ChatCtrl* chat = ChatCtrl::Instance();
        if (chat->CurrentConversation == 255)
            chat->CurrentConversation = 0;
    }
}

// ---- The latest message and its banner --------------------------------------------------------

void ChatWindow::ShowLatestMessage(const ChatMessage& msg)
{
    // The running banner ends first: its end action puts back its own message's colours, which
    // must not land on the new message's.
    StopPreviewBanner();
    ChatCtrl* chat = ChatCtrl::Instance();
    chat->PartnerId = static_cast<uint32_t>(msg.FromId);
    SetText(bannerChannel, String::Concat(String::New(kBannerChannelPrefix), GameUtil::GetChannelName(msg.Channel),
                                          String::New(kBannerChannelSuffix)));
    SetColour(Ref<ZorvoEngine::UI::Graphic>(bannerText.Get()), BarTextColor);
    SetText(bannerText, String::Empty());
    if (msg.Channel == 6 || chat->IsChannelHidden(msg.Channel))
    {
        SetActive(barMessageLine, true);
        return;
    }
    const Ref<String> text = StripRichText(msg.Text);
    switch (msg.ContentKind)
    {
    case 1: SetText(bannerText, chat->ExpandEmoticons(text)); break;
    case 2: SetText(bannerText, Text(220174)); break;
    case 4:
        SetText(bannerText, text);
        SetColour(Ref<ZorvoEngine::UI::Graphic>(bannerText.Get()),
                  UIPalette::GetQualityColor(static_cast<QualityGrade>(ConfigTables::GetItemRow(msg.AttachedEquip.itemId).quality)));
        break;
    case 5:
        SetText(bannerText, text);
        SetColour(Ref<ZorvoEngine::UI::Graphic>(bannerText.Get()),
                  UIPalette::GetQualityColor(static_cast<QualityGrade>(ConfigTables::GetItemRow(msg.AttachedOwnedEquip.Equip.itemId).quality)));
        break;
    case 6:
        SetText(bannerText, text);
        SetColour(Ref<ZorvoEngine::UI::Graphic>(bannerText.Get()),
                  GameUtil::GetRoleGradeColor(ConfigTables::GetRoleRow(msg.AttachedRole.Role.roleId).grade));
        break;
    default: SetText(bannerText, text); break;
    }
    if (msg.Channel == 5)
    {
        SetActive(barPrivateMark, true);
        SelectTab(5);
        Mod1Sub5Ctrl::Instance()->ChatOpenedFromCard = false;
    }
    PlayPreviewBanner(msg, Alive(bannerText.Get()) ? bannerText->get_color() : BarTextColor);
}

void ChatWindow::StopPreviewBanner()
{
    if (!bannerSequence.Get())
        return;
    const Ref<Tweening::Sequence> running = bannerSequence;
    bannerSequence = nullptr;
    running->Kill(false);
}

void ChatWindow::PlayPreviewBanner(const ChatMessage& msg, Color colour)
{
    SetText(bannerSender, StripRichText(GameText::StripPadding(msg.Sender.Name)));
    if (!Alive(bannerRoot.Get()))
        return;
    Color sender = Color::Make(1, 1, 1, 1);
    if (msg.Sender.Value24 == 2)
        sender = UIPalette::GetChannelColor(1);
    else if (msg.Sender.Value24 == 1)
        sender = UIPalette::GetChannelColor(6);
    BannerSenderColor = sender;
    SetColour(Ref<ZorvoEngine::UI::Graphic>(bannerSender.Get()), sender);
    SetColour(bannerBack, BannerBackColor);
    SetColour(bannerShade, BannerShadeColor);
    const Color channelColour = UIPalette::GetChannelColor(msg.Channel);
    SetColour(Ref<ZorvoEngine::UI::Graphic>(bannerChannel.Get()), channelColour);
    SetColour(Ref<ZorvoEngine::UI::Graphic>(bannerText.Get()), colour);
    ShowPart(bannerText, true);
    SetActive(bannerRoot, true);
    StopPreviewBanner();
    // The end action keeps what it needs: the window (weakly), the channel's colour and the text's.
    System::WeakRef<ChatWindow> weak = Ref<ChatWindow>(this);
    const Ref<Tweening::TweenCallback> end = Tweening::TweenCallback::New([weak, channelColour, colour]() {
        Ref<ChatWindow> self = weak.Lock();
        if (!Alive(self.Get()))
            return;
        SetColour(self->bannerBack, BannerBackColor);
        SetColour(self->bannerShade, BannerShadeColor);
        SetColour(Ref<ZorvoEngine::UI::Graphic>(self->bannerChannel.Get()), channelColour);
        SetColour(Ref<ZorvoEngine::UI::Graphic>(self->bannerSender.Get()), BannerSenderColor);
        SetColour(Ref<ZorvoEngine::UI::Graphic>(self->bannerText.Get()), colour);
        ShowPart(self->bannerText, true);
    });
    Ref<Tweening::Sequence> sequence = Tweening::Tweens::NewSequence();
    sequence->OnKill(end);
    sequence->AppendInterval(bannerShowTime + bannerStayTime);
    bannerSequence = sequence;
}

// ---- The face the controllers reach -----------------------------------------------------------

bool ChatWindow::IsActive() { return ZorvoEngine::BehaviourAPI::get_isActiveAndEnabled(*this); }

Ref<String> ChatWindow::GetMessageText()
{
    const Ref<String> text = Alive(messageInput.Get()) ? messageInput->get_text() : nullptr;
    return text ? text : String::Empty();
}

void ChatWindow::SetMessageText(const Ref<String>& text)
{
    if (Alive(messageInput.Get()))
        messageInput->set_text(text ? text : String::Empty());
}

Ref<String> ChatWindow::GetReceiverName()
{
    const Ref<String> text = Alive(privateTargetInput.Get()) ? privateTargetInput->get_text() : nullptr;
    return text ? text : String::Empty();
}

void ChatWindow::SetReceiverName(const Ref<String>& text)
{
    if (Alive(privateTargetInput.Get()))
        privateTargetInput->set_text(text ? text : String::Empty());
}

bool ChatWindow::IsRecordButtonActive() { return ActiveInHierarchy(recordButton); }

bool ChatWindow::IsConversationPanelShown() { return ActiveInHierarchy(conversationPanel); }

void ChatWindow::ShowConversations(int32_t rows)
{
    if (!ActiveInHierarchy(conversationList))
        return;
    conversationList->SetCount(rows);
    conversationList->RefreshItems();
}

void ChatWindow::ClearToggles()
{
    for (const Ref<ChatToggleArray>& row : {hideToggles, optionToggles})
        for (int32_t i = 0; row.Get() && i < row->GetLength(); ++i)
            if (Ref<ZorvoEngine::UI::Toggle> toggle = (*row)[i]; Alive(toggle.Get()))
            {
                toggle->SetChecked(false, false);
                RefreshToggle(toggle);
            }
}

void ChatWindow::ShowBlockedEmptyHint()
{
    ShowPart(blockList, false);
    SetActive(blockEmptyHint, true);
}

void ChatWindow::RefreshToggle(const Ref<ZorvoEngine::UI::Toggle>& toggle)
{
    if (Alive(toggle.Get()))
        toggle->PlayEffect(true);
}
} // namespace Game
