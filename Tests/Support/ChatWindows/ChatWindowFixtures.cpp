#include "Tests/Support/ChatWindows/ChatWindowFixtures.h"

#include "Game/UI/Components/UiComponents.h"
#include "Game/UI/Widgets/TabBarWidget.h"
#include "ScriptingAPI/Bindings/ObjectBindings.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/UI/Buttons.h"
#include "ScriptingAPI/UI/Image.h"
#include "ScriptingAPI/UI/InputField.h"
#include "ScriptingAPI/UI/Slider.h"
#include "ScriptingAPI/UI/Text.h"
#include "ScriptingAPI/UI/VertexHelper.h"
#include "Tests/Support/UI/UIScene.h"

#include <string>

namespace ChatFixtures
{
using namespace Game;
using ZorvoEngine::Rect;
namespace UI = ZorvoEngine::UI;

Ref<ZorvoEngine::Font> FixtureFont()
{
    static Ref<ZorvoEngine::Font>* font = new Ref<ZorvoEngine::Font>(UITest::MakeStaticFont());
    return *font;
}

Ref<GameObject> Node(const char* name, const Ref<GameObject>& parent, float x, float y, float width, float height)
{
    return UITest::MakeUIObject(name, parent, Rect::Make(x, y, width, height));
}

Ref<UI::Text> Label(const char* name, const Ref<GameObject>& parent, float width)
{
    Ref<UI::Text> text = Node(name, parent, 0, 0, width, 30)->AddComponent<UI::Text>();
    text->set_font(FixtureFont());
    text->set_fontSize(32);
    return text;
}

Ref<UI::Image> Picture(const char* name, const Ref<GameObject>& parent, float width, float height)
{
    return Node(name, parent, 0, 0, width, height)->AddComponent<UI::Image>();
}

Ref<UI::Button> PushButton(const char* name, const Ref<GameObject>& parent)
{
    Ref<UI::Image> face = Picture(name, parent);
    Ref<UI::Button> button = face->get_gameObject()->AddComponent<UI::Button>();
    button->set_targetGraphic(face);
    return button;
}

Ref<UI::Toggle> Switch(const char* name, const Ref<GameObject>& parent)
{
    Ref<UI::Image> face = Picture(name, parent);
    Ref<UI::Toggle> toggle = face->get_gameObject()->AddComponent<UI::Toggle>();
    toggle->set_targetGraphic(face);
    toggle->set_checkGraphic(Picture("Check", face->get_gameObject(), 20, 20));
    toggle->SetChecked(false, false);
    return toggle;
}

Ref<UI::InputField> Input(const char* name, const Ref<GameObject>& parent, float width)
{
    Ref<UI::Image> face = Picture(name, parent, width, 38);
    Ref<UI::InputField> input = face->get_gameObject()->AddComponent<UI::InputField>();
    input->set_targetGraphic(face);
    input->set_textComponent(Label("Text", face->get_gameObject(), width));
    input->set_placeholder(Label("Placeholder", face->get_gameObject(), width));
    return input;
}

namespace
{
Ref<ZorvoEngine::Component> MarkOf(const char* name, const Ref<GameObject>& parent)
{
    return Ref<ZorvoEngine::Component>(Picture(name, parent, 10, 10).Get());
}

// Centred in its parent, as the sample's rows lay their bubble's parts out.
void Centre(const Ref<ZorvoEngine::Component>& part)
{
    const Ref<ZorvoEngine::RectTransform> t = System::As<ZorvoEngine::RectTransform>(Ref<System::Object>(part->get_transform().Get()));
    for (auto set : {&ZorvoEngine::RectTransform::set_anchorMin, &ZorvoEngine::RectTransform::set_anchorMax, &ZorvoEngine::RectTransform::set_pivot})
        (t.Get()->*set)(ZorvoEngine::Vector2{0.5f, 0.5f});
    t->set_anchoredPosition(ZorvoEngine::Vector2{0, 0});
}

void MessageCell(const Ref<GameObject>& line)
{
    Ref<ChatMessageCell> cell = line->AddComponent<ChatMessageCell>();
    ChatMessageRow& row = cell->row;
    row.root = line;
    row.content = Node("Content", line, 0, 0, 590, 100);
    row.headButton = PushButton("Head", row.content);
    row.headIcon = Picture("HeadIcon", row.headButton->get_gameObject());
    row.tierText = Label("Tier", row.content, 60);
    Ref<GameObject> holder = Node("BubbleHolder", row.content, 0, 0, 400, 80);
    row.bubbleHolder = holder->get_transform();
    row.bubble = Picture("Bubble", holder, 310, 80);
    row.underline = Picture("Underline", holder, 310, 3);
    row.messageText = Label("Message", row.bubble->get_gameObject(), 270);
    row.messageText->get_gameObject()->AddComponent<UI::Outline>();
    row.timeText = Label("Time", row.content, 80);
    row.nameText = Label("Name", row.content, 200);
    // The voice and link buttons lie in the bubble, as the sample's row has them: they turn with it.
    row.voiceButton = PushButton("Voice", row.bubble->get_gameObject());
    System::As<ZorvoEngine::RectTransform>(Ref<System::Object>(row.voiceButton->get_transform().Get()))->set_sizeDelta(ZorvoEngine::Vector2{150, 56});
    for (const Ref<ZorvoEngine::Component>& part : {Ref<ZorvoEngine::Component>(row.bubble.Get()), Ref<ZorvoEngine::Component>(row.messageText.Get()),
                                                      Ref<ZorvoEngine::Component>(row.voiceButton.Get())})
        Centre(part);
    row.turningPart = Node("Turning", holder, 0, 0, 20, 20)->get_transform();
    row.voiceIcon = Picture("VoiceIcon", row.voiceButton->get_gameObject(), 30, 30);
    row.voiceIcon->set_type(UI::ImageType::Filled);
    row.unplayedDot = Node("Dot", row.voiceButton->get_gameObject(), 0, 0, 8, 8);
    row.voiceSeconds = Label("Seconds", row.voiceButton->get_gameObject(), 40);
    // The headless UI engine has no audio classes: rows play their voices on no source.
    row.linkButton = PushButton("Link", row.bubble->get_gameObject());
    row.hiddenPart = Node("Hidden", row.content, 0, 0, 10, 10);
}

void SystemCell(const Ref<GameObject>& line)
{
    Ref<SystemLineCell> cell = line->AddComponent<SystemLineCell>();
    cell->row.root = line;
    cell->row.line = Node("Line", line, 0, 0, 590, 30);
    cell->row.text = Label("Text", cell->row.line, 590);
    cell->row.background = Node("Back", line, 0, 0, 590, 30);
}

void ConversationCell(const Ref<GameObject>& line)
{
    Ref<ChatConversationCell> cell = line->AddComponent<ChatConversationCell>();
    ChatConversationRow& row = cell->row;
    row.root = line;
    row.part1 = Node("Plain", line, 0, 0, 10, 10);
    row.selectButton = PushButton("Select", line);
    Node("Chosen", row.selectButton->get_gameObject(), 0, 0, 10, 10);
    row.icon = Picture("Icon", line);
    row.privatePart = Node("Private", line, 0, 0, 10, 10);
    row.unreadMark = Node("Unread", line, 0, 0, 8, 8);
    row.deleteButton = PushButton("Delete", line);
    row.partnerButton = PushButton("Partner", line);
    row.tierText = Label("Tier", line, 60);
    row.nameText = Label("Name", line, 110);
}

void LinkCardCell(const Ref<GameObject>& line)
{
    Ref<ChatLinkCardCell> cell = line->AddComponent<ChatLinkCardCell>();
    cell->cards = System::Array<ChatLinkCard>::New(ChatLinkCardCell::kCards);
    for (int32_t i = 0; i < ChatLinkCardCell::kCards; ++i)
    {
        ChatLinkCard& card = (*cell->cards)[i];
        card.root = Node(("Card" + std::to_string(i)).c_str(), line, float(i) * 80, 0, 80, 80);
        card.button = PushButton("Button", card.root);
        card.icon = Picture("Icon", card.root);
        card.qualityFrame = Picture("Frame", card.root);
        card.gradeMark = Picture("Grade", card.root, 20, 20);
        card.levelText = Label("Level", card.root, 60);
        card.badge = Picture("Badge", card.root, 20, 20);
    }
}

void EmoticonCell(const Ref<GameObject>& line)
{
    Ref<ChatEmoticonCell> cell = line->AddComponent<ChatEmoticonCell>();
    cell->slots = System::Array<ChatEmoticonSlot>::New(ChatEmoticonCell::kSlots);
    for (int32_t i = 0; i < ChatEmoticonCell::kSlots; ++i)
    {
        ChatEmoticonSlot& slot = (*cell->slots)[i];
        slot.button = PushButton(("Slot" + std::to_string(i)).c_str(), line);
        slot.image = slot.button->get_gameObject()->GetComponent<UI::Image>();
    }
}

void BlockedCell(const Ref<GameObject>& line)
{
    Ref<ChatBlockedCell> cell = line->AddComponent<ChatBlockedCell>();
    cell->row.root = line;
    cell->row.unblockButton = PushButton("Unblock", line);
    cell->row.headIcon = Picture("Head", line);
    cell->row.nameText = Label("Name", line);
    cell->row.levelText = Label("Level", line, 60);
    cell->row.onlineText = Label("Online", line, 60);
}
// A mail row (its root named as the row template), an attachment slot or a picker row.
void MailCell(const Ref<GameObject>& line, const char* rootName, bool check)
{
    Ref<Win104Cell> cell = line->AddComponent<Win104Cell>();
    Win104CellWidgets& w = cell->widgets;
    w.Root = Node(rootName, line, 0, 0, 300, 40);
    w.Label = Label("Label", w.Root);
    w.TimeText = Label("Days", w.Root, 80);
    w.Button = PushButton("Button", w.Root);
    Picture("Icon", w.Button->get_gameObject());
    Picture("Quality", w.Button->get_gameObject());
    w.Selection = Node("Selected", w.Root, 0, 0, 10, 10);
    w.Badge = Node("Read", w.Root, 0, 0, 10, 10);
    w.ExtraMark1 = Picture("KindMark", w.Root, 20, 20);
    w.ExtraMark2 = Picture("CardMark", w.Root, 20, 20);
    if (check)
        w.Check = Switch("Check", line);
}
// A friends row: two slots, each with its texts, four buttons with labels and the status panel.
void FriendRow(const Ref<GameObject>& line)
{
    Ref<FriendCell> cell = line->AddComponent<FriendCell>();
    for (int32_t c = 0; c < 2; ++c)
    {
        FriendCellSlot& s = (*cell->slots)[c];
        s.Root = Node(c == 0 ? "Slot0" : "Slot1", line, c * 300.0f, 0, 290, 80);
        s.NameText = Label("Name", s.Root, 150);
        s.LevelText = Label("Level", s.Root, 150);
        s.IntimacyLevelText = Label("IntimacyLevel", s.Root, 40);
        s.Portrait = Picture("Portrait", s.Root);
        const auto button = [&](const char* name) {
            Ref<UI::Button> b = PushButton(name, s.Root);
            Ref<UI::Text> label = Label(Win105View::kLabel, b->get_gameObject(), 80);
            label->get_gameObject()->AddComponent<UI::Shadow>();
            return b;
        };
        s.ButtonA = button("Accept");
        s.ButtonB = button("Refuse");
        s.ButtonC = button("Gift");
        s.ButtonD = PushButton("Details", s.Root);
        Ref<GameObject> panel = Node("StatusPanel", s.Root, 0, 0, 150, 30);
        s.StatusPanel = panel->get_transform();
        Ref<GameObject> apply = Node(Win105View::kApplyPart, panel, 0, 0, 150, 30);
        Label(Win105View::kApplyCaption, apply, 150);
        Ref<GameObject> friendPart = Node(Win105View::kFriendPart, panel, 0, 0, 150, 30);
        s.StatusText = Label("Status", friendPart, 150);
    }
}
} // namespace

Ref<Win104View> BuildMailWindow(const Ref<GameObject>& parent)
{
    Ref<GameObject> root = Node("Wn104Mail", parent, 0, 0, 960, 540);
    Ref<Win104View> w = root->AddComponent<Win104View>();
    w->Tabs = Win104TabArray::New(3);
    for (int32_t i = 0; i < 3; ++i)
    {
        Win104TabWidget& tab = (*w->Tabs)[i];
        Ref<GameObject> button = Node(("Tab" + std::to_string(i + 1)).c_str(), root, 0, 0, 100, 40);
        tab.Caption = Label("Caption", button, 100);
        tab.Caption2 = Label("Caption2", button, 100);
        tab.Marker = MarkOf("Marker", button);
        tab.Group = Node(("Actions" + std::to_string(i + 1)).c_str(), root, 0, 0, 300, 40);
    }
    PushButton(Win104View::kReplyButton, (*w->Tabs)[1].Group);
    PushButton(Win104View::kCollectButtonA, (*w->Tabs)[2].Group);
    PushButton(Win104View::kCollectButtonB, (*w->Tabs)[2].Group);
    PushButton(Win104View::kRemoveButton, (*w->Tabs)[2].Group);
    const auto rows = [](const Ref<GameObject>& line) { MailCell(line, Win104View::kRowTemplateName, false); };
    const auto slots = [](const Ref<GameObject>& line) { MailCell(line, "Slot", false); };
    w->SystemList = MakeList(root, 300, 40, rows);
    w->MessageList = MakeList(root, 300, 40, rows);
    w->LetterList = MakeList(root, 300, 40, rows);
    w->SystemItemList = MakeList(root, 80, 40, slots);
    w->LetterItemList = MakeList(root, 80, 40, slots);
    Ref<GameObject> detail = Node(Win104View::kDetailPanel, root, 0, 0, 400, 300);
    w->DetailWidgets = Node("DetailWidgets", detail, 0, 0, 400, 300);
    w->TitleText = Label("Title", w->DetailWidgets, 300);
    w->BodyText = Label("Body", w->DetailWidgets, 300);
    w->TimeText = Label("DaysLeft", w->DetailWidgets, 100);
    w->ListActions = Node("ListActions", root, 0, 0, 300, 40);
    w->EmptyHint = Label("EmptyHint", root, 300);
    w->ComposePanel = Node("Compose", root, 0, 0, 500, 300);
    Label(Win104View::kComposeTitle, w->ComposePanel, 200);
    w->RecipientInput = Input("Recipients", w->ComposePanel, 300);
    w->ContentInput = Input("Content", w->ComposePanel, 300);
    w->PickerPanel = Node("Picker", root, 0, 0, 400, 300);
    w->FriendList = MakeList(w->PickerPanel, 300, 40, [](const Ref<GameObject>& line) { MailCell(line, "Friend", true); });
    return w;
}

Ref<ChatWindow> BuildChatWindow(const Ref<GameObject>& parent)
{
    Ref<GameObject> root = Node("Wn103Chat", parent, 0, 0, 960, 540);
    Ref<ChatWindow> w = root->AddComponent<ChatWindow>();

    w->bar = Node("Bar", root, 0, 0, 900, 60);
    w->barMessageLine = Node("BarLine", root, 0, 0, 700, 30);
    w->bannerRoot = Node("Banner", w->barMessageLine, 0, 0, 700, 30);
    w->bannerBack = Picture("BannerBack", w->bannerRoot, 700, 30);
    w->bannerShade = Picture("BannerShade", w->bannerRoot, 700, 30);
    w->bannerChannel = Label("BannerChannel", w->bannerRoot, 80);
    w->bannerSender = Label("BannerSender", w->bannerRoot, 120);
    w->bannerText = Label("BannerText", w->bannerRoot, 500);
    w->barPrivateMark = Node("BarPrivate", w->bar, 0, 0, 20, 20);

    Ref<GameObject> expanded = Node("Expanded", root, 0, 0, 960, 540);
    w->expandedPanel = expanded;
    auto tabs = ChatToggleArray::New(ChatWindow::kTabs);
    auto marks = ChatComponentArray::New(ChatWindow::kTabs);
    for (int32_t i = 0; i < ChatWindow::kTabs; ++i)
    {
        Ref<UI::Toggle> tab = Switch(("Tab" + std::to_string(i)).c_str(), expanded);
        Label("Caption", tab->get_gameObject(), 80);
        (*tabs)[i] = tab;
        (*marks)[i] = MarkOf("Mark", tab->get_gameObject());
    }
    w->channelToggles = tabs;
    w->channelTabMarks = marks;
    w->channelTitle = Label("ChannelTitle", expanded, 200);
    w->listTitle = Label("ListTitle", expanded, 200);
    w->emptyChannelNotice = Node("EmptyChannel", expanded, 0, 0, 300, 30);
    w->emptyConversationText = Label("EmptyConversation", expanded, 400);
    w->messageList = MakeList(expanded, 400, 100, &MessageCell);
    w->systemList = MakeList(expanded, 400, 30, &SystemCell);
    w->conversationPanel = Node("Conversations", expanded, 0, 0, 300, 400);
    w->conversationList = MakeList(w->conversationPanel, 400, 60, &ConversationCell);
    w->conversationsNote = Node("ConversationsNote", w->conversationPanel, 0, 0, 176, 60);
    w->conversationEditDone = PushButton("EditDone", w->conversationPanel);
    w->conversationEditHint = MarkOf("EditHint", w->conversationPanel);

    w->inputRow = Node("InputRow", expanded, 0, 0, 900, 60);
    w->messageInput = Input("MessageInput", w->inputRow, 430);
    w->inputMirrorText = Label("Mirror", w->inputRow, 430);
    w->inputPlaceholder = Label("InputHint", w->inputRow, 430);
    w->inputFrame = Picture("InputFrame", w->inputRow, 450, 38);
    w->targetGroup = Node("TargetGroup", w->inputRow, 0, 0, 200, 40);
    w->privateTargetInput = Input("TargetInput", w->targetGroup, 150);
    w->targetHint = Label("TargetHint", w->targetGroup, 150);
    w->inputTouchArea = Picture("InputTouch", w->inputRow, 900, 60);

    w->inputBar = Node("InputBar", expanded, 0, 0, 900, 60);
    w->textInputGroup = Node("TextInput", w->inputBar, 0, 0, 400, 60);
    PushButton("Send", w->textInputGroup);
    w->voiceInputGroup = Node("VoiceInput", w->inputBar, 0, 0, 400, 60);
    Ref<UI::Image> recordFace = Picture("Record", w->voiceInputGroup, 300, 50);
    Ref<PressReleaseButton> record = recordFace->get_gameObject()->AddComponent<PressReleaseButton>();
    record->set_targetGraphic(recordFace);
    w->recordButton = record;
    w->recordButtonGraphic = recordFace;
    w->recordCaption = Label("RecordCaption", recordFace->get_gameObject(), 200);
    w->recordSecondsLabel = Label("RecordSeconds", w->voiceInputGroup, 80);
    w->recordProgress = Node("RecordProgress", w->voiceInputGroup, 0, 0, 60, 60);
    w->recordProgressRing = Picture("Ring", w->recordProgress, 60, 60);
    w->recordProgressRing->set_type(UI::ImageType::Filled);

    Ref<GameObject> extras = Node("Extras", expanded, 0, 0, 600, 300);
    w->extrasPanel = extras;
    w->extrasTitle = Label("ExtrasTitle", extras, 200);
    auto extrasTabs = ChatToggleArray::New(ChatWindow::kExtrasTabs);
    for (int32_t i = 0; i < ChatWindow::kExtrasTabs; ++i)
        (*extrasTabs)[i] = Switch(("ExtrasTab" + std::to_string(i)).c_str(), extras);
    w->extrasTabToggles = extrasTabs;
    w->emoticonPage = Node("EmoticonPage", extras, 0, 0, 600, 250);
    w->emoticonList = MakeList(w->emoticonPage, 250, 60, &EmoticonCell);
    w->phrasePage = Node("PhrasePage", extras, 0, 0, 600, 250);
    auto phrases = ChatTextArray::New(ChatWindow::kPhrases);
    auto phraseMarks = ChatComponentArray::New(ChatWindow::kPhrases);
    for (int32_t i = 0; i < ChatWindow::kPhrases; ++i)
    {
        (*phrases)[i] = Label(("Phrase" + std::to_string(i)).c_str(), w->phrasePage, 140);
        (*phraseMarks)[i] = MarkOf("EditMark", (*phrases)[i]->get_gameObject());
    }
    w->phraseLabels = phrases;
    w->phraseEditMarks = phraseMarks;
    w->phraseInput = Input("PhraseInput", w->phrasePage, 300);
    w->phraseEditIcon = Picture("PhraseEditIcon", w->phrasePage, 30, 30);
    w->phraseEditCaption = Label("PhraseEditCaption", w->phrasePage, 100);
    w->phrasePreview = Label("PhrasePreview", w->inputRow, 410);
    w->linkPage = Node("LinkPage", extras, 0, 0, 600, 250);
    w->attachPickerList = MakeList(w->linkPage, 250, 80, &LinkCardCell);
    w->extrasEmptyHint = Label("ExtrasEmpty", extras, 300);

    Ref<GameObject> settings = Node("Settings", root, 0, 0, 600, 400);
    w->settingsPanel = settings;
    w->settingsTitle = Label("SettingsTitle", settings, 200);
    auto settingsTabs = ChatToggleArray::New(ChatWindow::kSettingsTabs);
    for (int32_t i = 0; i < ChatWindow::kSettingsTabs; ++i)
        (*settingsTabs)[i] = Switch(("SettingsTab" + std::to_string(i)).c_str(), settings);
    w->settingsTabToggles = settingsTabs;
    w->blockPage = Node("BlockPage", settings, 0, 0, 600, 300);
    w->blockList = MakeList(w->blockPage, 300, 60, &BlockedCell);
    w->blockEmptyHint = Node("BlockEmpty", w->blockPage, 0, 0, 300, 30);
    w->togglePage = Node("TogglePage", settings, 0, 0, 600, 300);
    w->hideToggleGroup = Node("HideToggles", w->togglePage, 0, 0, 600, 60);
    auto hide = ChatToggleArray::New(ChatWindow::kHideToggles);
    for (int32_t i = 0; i < ChatWindow::kHideToggles; ++i)
        (*hide)[i] = Switch(("Hide" + std::to_string(i)).c_str(), w->hideToggleGroup);
    w->hideToggles = hide;
    w->optionToggleGroup = Node("OptionToggles", w->togglePage, 0, 0, 600, 60);
    auto options = ChatToggleArray::New(ChatWindow::kOptionToggles);
    for (int32_t i = 0; i < ChatWindow::kOptionToggles; ++i)
        (*options)[i] = Switch(("Option" + std::to_string(i)).c_str(), w->optionToggleGroup);
    w->optionToggles = options;
    return w;
}

Ref<Win105View> BuildFriendsWindow(const Ref<GameObject>& parent)
{
    Ref<GameObject> root = Node("Wn105Friends", parent, 0, 0, 960, 540);
    Ref<Win105View> w = root->AddComponent<Win105View>();
    w->Tabs = FriendTabArray::New(4);
    for (int32_t i = 0; i < 4; ++i)
    {
        FriendTabWidget& tab = (*w->Tabs)[i];
        Ref<GameObject> button = Node(("Tab" + std::to_string(i + 1)).c_str(), root, 0, 0, 100, 40);
        tab.Caption = Label("Caption", button, 100);
        tab.Caption2 = Label("Caption2", button, 100);
        tab.Marker = MarkOf("Marker", button);
        tab.Badge = MarkOf("Badge", button);
        tab.Page = Node(("Page" + std::to_string(i + 1)).c_str(), root, 0, 0, 900, 440);
    }
    const auto header = [](const char* name, const Ref<GameObject>& page) {
        Ref<UI::Button> b = PushButton(name, page);
        Label(Win105View::kLabel, b->get_gameObject(), 100)->get_gameObject()->AddComponent<UI::Shadow>();
    };
    Ref<GameObject> friends = (*w->Tabs)[0].Page;
    header(Win105View::kSendAllButton, friends);
    Label(Win105View::kCountCaption, friends, 150);
    w->SortLabel = Label("SortLabel", friends, 100);
    w->FriendListView = MakeList(friends, 400, 80, &FriendRow);
    Ref<GameObject> gifts = (*w->Tabs)[1].Page;
    header(Win105View::kCollectAllButton, gifts);
    Label(Win105View::kCollectCounter, gifts, 150);
    w->GiftListView = MakeList(gifts, 400, 80, &FriendRow);
    Ref<GameObject> search = (*w->Tabs)[2].Page;
    w->SearchInput = Input("SearchInput", search, 300);
    w->SearchModeLabel = Label("SearchMode", search, 100);
    header(Win105View::kSearchButton, search);
    w->SearchListView = MakeList(search, 400, 80, &FriendRow);
    Ref<GameObject> profile = (*w->Tabs)[3].Page;
    Label(Win105View::kPageTitle, profile, 200);
    Label(Win105View::kRowTitle1, profile, 200);
    Label(Win105View::kRowTitle2, profile, 200);
    header(Win105View::kSaveButton, profile);
    w->ProfileInput1 = Input("Profile1", profile, 300);
    w->ProfileInput2 = Input("Profile2", profile, 300);
    w->ProfileInput3 = Input("Profile3", profile, 300);
    w->ProfileModelParent = Node("ProfileModel", profile, 0, 0, 100, 100)->get_transform();
    w->HintText = Label("Hint", root, 300);
    Ref<GameObject> popup = Node("DetailPopup", root, 0, 0, 500, 400);
    w->DetailPopup = popup;
    Label(Win105View::kPopupTitle, popup, 200);
    Label(Win105View::kPopupName, popup, 200);
    Label(Win105View::kPopupLevel, popup, 40);
    Label(Win105View::kPopupIntimacy, popup, 200);
    for (const char* name : Win105View::kPopupProfile)
        Label(name, popup, 300);
    Ref<GameObject> bar = Node(Win105View::kIntimacyRow, popup, 0, 0, 300, 20);
    Ref<UI::Slider> slider = bar->AddComponent<UI::Slider>();
    Node(Win105View::kIntimacyFill, bar, 0, 0, 300, 20);
    w->IntimacyBar = slider;
    w->PopupModelParent = Node("PopupModel", popup, 0, 0, 100, 100)->get_transform();
    return w;
}

Ref<Win108View> BuildPlayerCard(const Ref<GameObject>& parent)
{
    Ref<GameObject> root = Node("Wn108Card", parent, 0, 0, 960, 540);
    Ref<Win108View> w = root->AddComponent<Win108View>();
    Ref<GameObject> card = Node("Card", root, 0, 0, 600, 400);
    w->CardRoot = card;
    w->Portrait = Picture("Portrait", card, 80, 80);
    w->NameText = Label("Name", card);
    w->LevelText = Label("Level", card);
    w->PowerText = Label("Power", card);
    w->Placeholder = Node("Placeholder", card);
    Ref<GameObject> slots = Node("Actions", card, 0, 0, 600, 100);
    Ref<UI::Button> slot = PushButton("ActionSlot", slots);
    Picture(Win108View::kSlotBack, slot->get_gameObject());
    Picture(Win108View::kSlotFrame, slot->get_gameObject());
    Picture(Win108View::kSlotIcon, slot->get_gameObject());
    Label(Win108View::kSlotCaption, slot->get_gameObject(), 100);
    w->ActionSlotTemplate = slot->get_gameObject();
    Ref<GameObject> rows = Node("Infos", card, 0, 0, 300, 200);
    Ref<GameObject> row = Node("InfoRow", rows, 0, 0, 300, 30);
    Label(Win108View::kRowLabel, row, 100);
    Label(Win108View::kRowValue, row, 200);
    w->InfoRowTemplate = row;
    w->GroupPanel = Node("GroupPanel", root, 0, 0, 300, 200);
    return w;
}

namespace
{
// The object's buttons as a strip in tab mode 2.
Ref<TabBarWidget> TabStripOn(const Ref<GameObject>& bar)
{
    Ref<TabBarWidget> strip = bar->AddComponent<TabBarWidget>();
    strip->mode = 2;
    strip->selectableStrip.tabs = System::Array<TabBarWidget::SelectableTab>::New(0);
    strip->Init();
    return strip;
}

// A strip of labelled buttons "Button0", "Button1", ... in tab mode 2.
Ref<TabBarWidget> ButtonStrip(const char* name, const Ref<GameObject>& parent, int32_t count)
{
    Ref<GameObject> bar = Node(name, parent, 0, 0, 200, 40);
    for (int32_t i = 0; i < count; ++i)
    {
        Ref<UI::Button> b = PushButton(("Button" + std::to_string(i)).c_str(), bar);
        b->get_transform()->set_localPosition(ZorvoEngine::Vector3{60.0f * static_cast<float>(i), 0, 0});
        Label("Label", b->get_gameObject(), 60);
    }
    return TabStripOn(bar);
}

void CandidateRow(const Ref<GameObject>& line)
{
    Picture(PartyCandidateCell::kPortrait, line);
    for (const char* name : {PartyCandidateCell::kRelation, PartyCandidateCell::kName, PartyCandidateCell::kLevel,
                             PartyCandidateCell::kMap, PartyCandidateCell::kMark, PartyCandidateCell::kButtonLabel})
        Label(name, line, 100);
    Ref<GameObject> strip = Node(PartyCandidateCell::kStrip, line, 0, 0, 80, 30);
    PushButton(PartyCandidateCell::kButton, strip);
    TabStripOn(strip);
    line->AddComponent<PartyCandidateCell>();
}
} // namespace

Ref<Win35View> BuildPartyWindow(const Ref<GameObject>& parent)
{
    Ref<GameObject> root = Node("Wn035Party", parent, 0, 0, 960, 540);
    Ref<Win35View> w = root->AddComponent<Win35View>();
    Ref<GameObject> party = Node(Win35View::kPartyPanel, root, 0, 0, 900, 500);
    Label(Win35View::kTitle, party);
    for (int32_t i = 0; i < 3; ++i)
    {
        Ref<GameObject> row = Node((std::string(Win35View::kMember) + std::to_string(i + 1)).c_str(), party, 0, 0, 800, 80);
        Ref<GameObject> frame = Node("PortraitFrame", row, 0, 0, 60, 60);
        Picture(PartyMemberCell::kPortrait, frame);
        for (const char* name : {PartyMemberCell::kLevel, PartyMemberCell::kName, PartyMemberCell::kMap, PartyMemberCell::kStatus})
            Label(name, row, 100);
        Picture(PartyMemberCell::kSideIcon, row, 20, 20);
        Ref<GameObject> back = Node("StatusBackground", row);
        for (int32_t b = 0; b < 2; ++b)
        {
            Ref<UI::Button> button = PushButton(("Button" + std::to_string(b)).c_str(), row);
            Label("Label", button->get_gameObject(), 60);
        }
        TabStripOn(row);
        Ref<PartyMemberCell> cell = row->AddComponent<PartyMemberCell>();
        cell->FindWidgets();
        cell->View.StatusBackground = back;
    }
    Ref<GameObject> options = Node(Win35View::kOptions, party, 0, 0, 300, 40);
    for (int32_t i = 0; i < 3; ++i)
    {
        Ref<UI::Button> b = PushButton((std::string(Win35View::kOption) + std::to_string(i + 1)).c_str(), options);
        b->get_transform()->set_localPosition(ZorvoEngine::Vector3{0, -40.0f * static_cast<float>(i), 0});
    }
    TabStripOn(options);
    for (int32_t i = 0; i < 3; ++i)
        Label("Value", Node((std::string(Win35View::kCounter) + std::to_string(i + 1)).c_str(), party), 100);
    Label(Win35View::kStateLabel, party);
    Node(Win35View::kStateMarker, party);
    Ref<GameObject> list = Node(Win35View::kListPanel, root, 0, 0, 900, 500);
    Label(Win35View::kListHint, list);
    ButtonStrip(Win35View::kListTabs, list, 2);
    Ref<RecyclingScrollList> candidates = MakeList(list, 300, 60, &CandidateRow);
    ZorvoEngine::ObjectAPI::set_name(Ref<ZorvoEngine::Object>(candidates->get_gameObject().Get()), System::String::New(Win35View::kCandidateList));
    Label(Win35View::kFixedLabel1, list);
    Label(Win35View::kFixedLabel2, list);
    return w;
}

Ref<Win10View> BuildLevelUpWindow(const Ref<GameObject>& parent)
{
    Ref<GameObject> root = Node("Wn010LevelUp", parent, 0, 0, 960, 540);
    Ref<Win10View> w = root->AddComponent<Win10View>();
    w->Mask = Picture("Mask", root, 960, 540);
    Ref<GameObject> level = Node("LevelPanel", root, 0, 0, 600, 300);
    w->LevelPanel = level;
    w->LevelTitle = Label("LevelTitle", level);
    w->Description1 = Label("Line1", level);
    w->Description2 = Label("Line2", level);
    w->Description3 = Label("Line3", level);
    Ref<GameObject> unlock = Node("UnlockPanel", root, 0, 0, 600, 300);
    w->UnlockPanel = unlock;
    w->UnlockTitle = Label("UnlockTitle", unlock);
    w->UnlockName = Label("UnlockName", unlock);
    w->Icon = Picture("Icon", unlock, 80, 80);
    w->ExtraObject = Node("Extra", unlock);
    w->TargetMarkers = System::Array<Ref<ZorvoEngine::Transform>>::New(5);
    for (int32_t i = 0; i < 5; ++i)
    {
        Ref<GameObject> marker = Node(("Marker" + std::to_string(i)).c_str(), unlock, 0, 0, 10, 10);
        marker->get_transform()->set_localPosition(ZorvoEngine::Vector3{100.0f * static_cast<float>(i), 50, 0});
        (*w->TargetMarkers)[i] = marker->get_transform();
    }
    return w;
}
} // namespace ChatFixtures
