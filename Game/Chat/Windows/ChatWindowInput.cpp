// The chat window's input: the numbered buttons and the send, the extras panel and the quick
// phrases, the hold-to-talk button with its per-frame timer, and the settings panel.
#include "Game/Chat/Windows/ChatWindow.h"

#include "Game/Chat/ChatCtrl.h"
#include "Game/Chat/Mod7Ctrl.h"
#include "Game/Chat/Windows/ChatViewParts.h"
#include "Game/Data/ConfigTables.h"
#include "Game/Foundation/EngineNames.h"
#include "Game/Player/PlayerData.h"
#include "Game/Text/GameSprites.h"
#include "Game/UI/Components/UiComponents.h"
#include "Game/UI/Framework/UIControlLook.h"
#include "Game/UI/GameUi.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/UI/Buttons.h"
#include "ScriptingAPI/UI/Image.h"
#include "ScriptingAPI/UI/InputField.h"
#include "ScriptingAPI/UI/Text.h"

namespace Game
{
using namespace ChatViews;

namespace
{
constexpr int32_t kRecordSecondsText = 21659;

// The whole seconds of a span: its seconds component, truncated toward zero.
int32_t WholeSeconds(System::TimeSpan span) { return span.get_Seconds(); }

int32_t RecordedSeconds(const ChatCtrl* chat)
{
    return 10 - WholeSeconds(chat->RecordDeadline.Subtract(ConfigTables::GetServerTime()));
}

} // namespace

// ---- Numbered buttons and sending --------------------------------------------------------------

void ChatWindow::OnButton(int32_t value)
{
    ChatCtrl* chat = ChatCtrl::Instance();
    chat->WarmUpMicrophone();
    SelectTab(GetCurrentChannel());
    switch (value)
    {
    case 0:
        SetMode(0);
        chosenConversation = chat->CurrentConversation;
        break;
    case 1:
    {
        chat->PendingText = GetMessageText();
        chat->PendingReceiverName = GetReceiverName();
        const int32_t channel = GetCurrentChannel();
        const Ref<String> receiver = GameText::StripPadding(chat->PendingReceiverName);
        if (channel == 5)
        {
            if (String::IsNullOrEmpty(chat->PendingReceiverName) && !chat->KnownPlayers.count(static_cast<int32_t>(chat->PartnerId)))
                chat->RequestPartnerInfo(chat->PartnerId);
            chat->SendText(5, chat->PartnerId, chat->PendingText, receiver);
        }
        else
        {
            chat->PartnerId = 0;
            chat->SendText(channel, 0, chat->PendingText, receiver);
        }
        ClearInput();
        break;
    }
    case 2:
    case 3: SetMode(2); break;
    case 4:
        SetMode(2);
        SelectTab(5);
        chat->OpenConversation(chat->CurrentConversation);
        break;
    default: break;
    }
}

void ChatWindow::ClearInput()
{
    SetReceiverName(String::Empty());
    SetMessageText(String::Empty());
    SetText(inputMirrorText, String::Empty());
}

// ---- The extras panel --------------------------------------------------------------------------

void ChatWindow::ShowExtras(bool show)
{
    SetActive(extrasPanel, show);
    SelectExtrasTab(ChatCtrl::ExtrasTab);
    RefreshExtrasEmptyHint();
}

void ChatWindow::OpenExtras()
{
    ChatCtrl::VoiceInputMode = 0;
    RefreshVoicePanel();
    ShowExtras(true);
}

void ChatWindow::CloseExtras() { ShowExtras(false); }

void ChatWindow::SelectExtrasTab(int32_t tab)
{
    ChatCtrl::ExtrasTab = static_cast<uint8_t>(tab);
    SetText(extrasTitle, ChatCtrl::GetExtrasTitle(tab));
    HideExtrasPages();
    // The tab's switch shows the page on: only its own (a tap on it when on turns it on again).
    for (int32_t i = 0; extrasTabToggles.Get() && i < extrasTabToggles->GetLength(); ++i)
        if (Ref<ZorvoEngine::UI::Toggle> toggle = (*extrasTabToggles)[i]; Alive(toggle.Get()))
            toggle->SetChecked(i == tab, false);
    RefreshToggle(At(extrasTabToggles, tab));
    if (tab == 0)
    {
        SetActive(emoticonPage, true);
        RefreshEmoticonGrid();
    }
    else if (tab == 1)
    {
        SetActive(phrasePage, true);
        phraseEditMode = 0;
        SetPhraseEditMode(0);
    }
    else if (tab >= 2 && tab <= 5)
    {
        SetActive(linkPage, true);
        RefreshLinkGrid();
    }
    RefreshExtrasEmptyHint();
}

void ChatWindow::HideExtrasPages()
{
    SetActive(emoticonPage, false);
    SetActive(phrasePage, false);
    SetActive(linkPage, false);
}

void ChatWindow::RefreshExtrasEmptyHint()
{
    const uint8_t tab = ChatCtrl::ExtrasTab;
    if (tab == 2)
        extrasEmpty = PlayerData::Instance()->GetRoleCount() < 2;
    else if (tab >= 3 && tab <= 5)
        extrasEmpty = ChatCtrl::Instance()->LinkItems.empty();
    else
        extrasEmpty = false;
    ShowPart(extrasEmptyHint, extrasEmpty);
    SetText(extrasEmptyHint, Text(220064));
}

void ChatWindow::RefreshLinkGrid()
{
    if (!ActiveInHierarchy(attachPickerList))
        return;
    ChatCtrl* chat = ChatCtrl::Instance();
    chat->BuildLinkItemList(ChatCtrl::ExtrasTab);
    const int32_t count = ChatCtrl::ExtrasTab == 2 ? PlayerData::Instance()->GetRoleCount() - 1
                                                   : static_cast<int32_t>(chat->LinkItems.size());
    attachPickerList->SetGridCount(kCardsPerRow, count);
    attachPickerList->RefreshItems();
}

void ChatWindow::RefreshEmoticonGrid()
{
    if (!ActiveInHierarchy(emoticonList))
        return;
    emoticonList->SetGridCount(kEmoticonsPerRow, kEmoticons);
    emoticonList->RefreshItems();
}

// ---- Quick phrases -----------------------------------------------------------------------------

void ChatWindow::SetPhraseEditMode(int32_t mode)
{
    for (int32_t i = 0; i < kPhrases; ++i)
        ShowPart(At(phraseEditMarks, i), false);
    const bool narrow = GetCurrentChannel() == 5;
    SetLocalPosition(phrasePreview, Vector3{narrow ? 130.0f : 0.0f, -22.0f, 0.0f});
    SetSize(phrasePreview, narrow ? 300.0f : 410.0f, 38.0f);
    ChatCtrl* chat = ChatCtrl::Instance();
    ISpriteSource* sprites = GetSpriteSource();
    if (mode == 1)
    {
        SetText(phraseEditCaption, Text(220053));
        if (Alive(phraseEditIcon.Get()) && sprites != nullptr)
            phraseEditIcon->set_sprite(System::As<ZorvoEngine::Sprite>(sprites->GetSprite(String::New(kPhraseEditSprite))));
        ShowPart(At(phraseEditMarks, editedPhrase), true);
        if (Alive(phraseInput.Get()) && String::IsNullOrEmpty(phraseInput->get_text()) && editedPhrase >= 0 && editedPhrase < kPhrases)
            phraseInput->set_text(chat->QuickPhrases[static_cast<size_t>(editedPhrase)]);
        SetText(inputPlaceholder, String::Empty());
        SetMessageText(String::Empty());
        if (Alive(messageInput.Get()))
            Game::Ui::SwitchControl(messageInput, false);
    }
    else if (mode == 0)
    {
        SetText(phraseEditCaption, Text(220052));
        if (Alive(phraseEditIcon.Get()) && sprites != nullptr)
            phraseEditIcon->set_sprite(System::As<ZorvoEngine::Sprite>(sprites->GetSprite(String::New(kPhraseUseSprite))));
        if (Alive(phraseInput.Get()))
        {
            const Ref<String> edited = phraseInput->get_text();
            if (!String::IsNullOrEmpty(edited) && editedPhrase >= 0 && editedPhrase < kPhrases)
                chat->QuickPhrases[static_cast<size_t>(editedPhrase)] = edited;
            phraseInput->set_text(String::Empty());
        }
        for (int32_t j = 0; j < kPhrases; ++j)
        {
            Ref<String> phrase = chat->QuickPhrases[static_cast<size_t>(j)];
            if (phrase && phrase->Length() > kPhraseLabelLength)
                phrase = Join(phrase->Substring(0, kPhraseLabelLength), String::New(kPhraseEllipsis));
            SetText(At(phraseLabels, j), phrase);
        }
        SetText(inputPlaceholder, Text(220065));
        if (Alive(messageInput.Get()))
            Game::Ui::SwitchControl(messageInput, true);
    }
}

void ChatWindow::TogglePhraseEditMode()
{
    phraseEditMode = phraseEditMode == 1 ? 0 : 1;
    SetPhraseEditMode(phraseEditMode);
}

void ChatWindow::OnPhraseClicked(int32_t phrase)
{
    if (phrase < 0 || phrase >= kPhrases)
        return;
    ChatCtrl* chat = ChatCtrl::Instance();
    for (int32_t i = 0; i < kPhrases; ++i)
        ShowPart(At(phraseEditMarks, i), false);
    SetText(inputPlaceholder, String::Empty());
    const Ref<String> text = chat->QuickPhrases[static_cast<size_t>(phrase)];
    if (Alive(phraseInput.Get()))
        phraseInput->set_text(text ? text : String::Empty());
    SetText(phrasePreview, text);
    editedPhrase = phrase;
    if (phraseEditMode == 1)
    {
        ShowPart(At(phraseEditMarks, phrase), true);
        return;
    }
    chat->PendingReceiverName = GetReceiverName();
    chat->SendText(GetCurrentChannel(), chat->PartnerId, text, GameText::StripPadding(chat->PendingReceiverName));
    ShowExtras(false);
}

void ChatWindow::ShowFixedTip() { GameUtil::ShowMessage(Text(20541), kMessageNotice); }

// ---- Voice input -------------------------------------------------------------------------------

void ChatWindow::ToggleVoiceMode()
{
    if (ChatCtrl::VoiceInputMode == 1)
        ChatCtrl::VoiceInputMode = 0;
    else
    {
        ChatCtrl::VoiceInputMode = 1;
        ChatCtrl::Instance()->RequestVoicePermission();
    }
    RefreshVoicePanel();
}

void ChatWindow::RefreshVoicePanel()
{
    // The system channel takes no lines from the player: without its input row, its bar's send,
    // extras and voice buttons would send nothing.
    SetActive(inputBar, GetCurrentChannel() != 6);
    const bool voice = ChatCtrl::VoiceInputMode == 1;
    if (voice)
        RefreshRecordButton();
    SetActive(textInputGroup, !voice);
    SetActive(voiceInputGroup, voice);
    ShowPart(recordButton, voice);
}

void ChatWindow::RefreshRecordButton()
{
    SetActive(recordProgress, false);
    SetInteractable(Ref<ZorvoEngine::UI::Selectable>(recordButton.Get()), true);
    SetColour(recordButtonGraphic, Color::Make(1, 1, 1, 1));
    switch (ChatCtrl::Instance()->VoiceState)
    {
    case 0:
    case 1: SetText(recordCaption, Text(220113)); break;
    case 2:
        SetText(recordCaption, Text(220114));
        SetColour(recordButtonGraphic, RecordingColor);
        SetActive(recordProgress, true);
        StartRecordRingTween(recordProgressRing, 10);
        break;
    case 3: SetText(recordCaption, Text(220116)); break;
    case 4:
        SetText(recordCaption, Text(220225));
        SetColour(recordButtonGraphic, Color::Make(0.5f, 0.5f, 0.5f, 1));
        SetInteractable(Ref<ZorvoEngine::UI::Selectable>(recordButton.Get()), false);
        break;
    default: break;
    }
}

void ChatWindow::OnRecordPressed()
{
    ChatCtrl* chat = ChatCtrl::Instance();
    const int32_t channel = GetCurrentChannel();
    const uint32_t own = PlayerData::Instance()->GetPlayerId();
    int32_t refusal = 0;
    if (channel == 3 && PlayerData::Instance()->GetGroupId() == 0)
        refusal = 220005;
    else if (channel == 4 && !Mod7Ctrl::Instance()->IsActive())
        refusal = 220003;
    else if (channel == 5 && (chat->PartnerId == 0 || chat->PartnerId == own))
        refusal = 220224;
    else if ((channel == ChatCtrl::kCombinedTab || channel == 1) && chat->IsBelowChatLevel())
        refusal = 220217;
    if (refusal != 0)
    {
        GameUtil::ShowMessage(Text(refusal), kMessageNotice);
        return;
    }
    chat->VoiceState = 2;
    chat->TryStartRecording();
}

void ChatWindow::OnRecordReleased()
{
    ChatCtrl* chat = ChatCtrl::Instance();
    if (chat->VoiceState != 2)
        return;
    chat->StopRecording();
    chat->PendingReceiverName = GetReceiverName();
    RefreshRecordButton();
    SetText(recordSecondsLabel, Format(kRecordSecondsText, RecordedSeconds(chat)));
    chat->UploadVoiceData();
}

void ChatWindow::Update()
{
    ChatCtrl* chat = ChatCtrl::Instance();
    const System::DateTime now = ConfigTables::GetServerTime();
    if (chat->IsRecording && chat->RecordDeadline < now)
        OnRecordReleased();
    if (chat->VoiceState == 2)
        SetText(recordSecondsLabel, Format(kRecordSecondsText, RecordedSeconds(chat)));
    if (chat->VoiceState == 4 && chat->VoiceCooldownEnd < now)
    {
        chat->VoiceState = 0;
        chat->VoiceCooldownEnd = now;
        RefreshVoicePanel();
    }
}

// ---- The settings panel ------------------------------------------------------------------------

void ChatWindow::RefreshSettingsTabs()
{
    for (int32_t i = 0; settingsTabToggles.Get() && i < settingsTabToggles->GetLength(); ++i)
        if (Ref<ZorvoEngine::UI::Toggle> toggle = (*settingsTabToggles)[i]; Alive(toggle.Get()))
            toggle->SetChecked(false, false);
    if (Ref<ZorvoEngine::UI::Toggle> current = At(settingsTabToggles, ChatCtrl::SettingsTab); Alive(current.Get()))
    {
        current->SetChecked(true, false);
        RefreshToggle(current);
    }
    ShowSettings(true);
}

void ChatWindow::OnSettingsTab(int32_t tab)
{
    if (tab == ChatCtrl::SettingsTab)
        return;
    ChatCtrl::SettingsTab = static_cast<uint8_t>(tab);
    RefreshToggle(At(settingsTabToggles, tab));
    RefreshSettingsTabs();
}

void ChatWindow::ShowSettings(bool show)
{
    SetActive(settingsPanel, show);
    SetText(settingsTitle, ChatCtrl::GetSettingsTitle(ChatCtrl::SettingsTab));
    HideSettingsPages();
    SetActive(blockEmptyHint, false);
    ShowSettingsPage(show);
}

void ChatWindow::ShowSettingsPage(bool show)
{
    switch (ChatCtrl::SettingsTab)
    {
    case 0:
        SetActive(blockPage, show);
        SetActive(togglePage, false);
        ChatCtrl::Instance()->RequestBlockedPlayers();
        break;
    case 1:
        SetActive(blockPage, false);
        SetActive(togglePage, show);
        SetActive(hideToggleGroup, show);
        SetActive(optionToggleGroup, !show);
        for (int32_t i = 0; i < kHideToggles; ++i)
            if (ChatCtrl::Instance()->HiddenChannels[static_cast<size_t>(i)])
                RefreshToggle(At(hideToggles, i));
        break;
    case 2:
        SetActive(blockPage, false);
        SetActive(togglePage, show);
        SetActive(hideToggleGroup, !show);
        SetActive(optionToggleGroup, show);
        break;
    default: break;
    }
}

void ChatWindow::HideSettingsPages()
{
    SetActive(blockPage, false);
    SetActive(togglePage, false);
}

void ChatWindow::RefreshBlockedList()
{
    ChatCtrl* chat = ChatCtrl::Instance();
    const int32_t count = static_cast<int32_t>(chat->BlockList.Ids.size());
    if (count > 0)
        ShowPart(blockList, true);
    if (!ActiveInHierarchy(blockList))
        return;
    blockList->SetCount(count);
    hasBlocked = count > 0;
    SetActive(blockEmptyHint, !hasBlocked);
    blockList->RefreshItems();
}

void ChatWindow::ApplySettingsToggles()
{
    ShowSettings(false);
    ChatCtrl* chat = ChatCtrl::Instance();
    for (int32_t i = 0; hideToggles.Get() && i < hideToggles->GetLength() && i < kHideToggles; ++i)
    {
        const Ref<ZorvoEngine::UI::Toggle> toggle = (*hideToggles)[i];
        const bool on = Alive(toggle.Get()) && toggle->get_checked();
        chat->HiddenChannels[static_cast<size_t>(i)] = on;
        if (on)
        {
            RefreshToggle(toggle);
            toggle->SetChecked(true, false);
        }
        chat->SetChannelHidden(i, on);
    }
    for (int32_t j = 0; optionToggles.Get() && j < optionToggles->GetLength() && j < kOptionToggles; ++j)
    {
        const Ref<ZorvoEngine::UI::Toggle> toggle = (*optionToggles)[j];
        const bool on = Alive(toggle.Get()) && toggle->get_checked();
        chat->ChannelOptions[static_cast<size_t>(j)] = on;
        if (on)
        {
            RefreshToggle(toggle);
            toggle->SetChecked(true, false);
        }
        chat->SetChannelOption(j, on);
    }
}
} // namespace Game
