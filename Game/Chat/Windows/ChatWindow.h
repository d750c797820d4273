#pragma once
// Window 103, the chat. Collapsed it is a bar over the heads-up windows with the latest message and
// a banner; expanded it hides the main window and closes the heads-up windows, and shows one
// channel at a time under seven tabs (the combined tab, channels 1-6): message rows with speech
// bubbles, voice rows and links, the private conversations, the input row with the extras panel
// (emoticons, quick phrases, link pickers), the hold-to-talk button and the settings panel (block
// list, hide and auto-play switches). Its state lives in the chat controller (Game/Chat/ChatCtrl.h);
// the window registers its face (Game/Chat/WindowCalls.h) with it while it is set up. All widget
// references come with the prefab; the list cells ask the window to fill their rows.

#include "Game/Chat/WindowCalls.h"
#include "Game/Foundation/EngineFwd.h"
#include "Game/Foundation/GameClasses.h"
#include "Game/UI/Framework/UIWindow.h"
#include "Game/Records/FeatureRecords.h"
#include "Platform/Tween/Tween.h"
#include "ScriptingAPI/Bindings/AudioBindings.h"
#include "ScriptingAPI/UI/UIComponentBase.h"

#include "Game/UI/Lists/RecyclingScrollList.h"

namespace Game
{
class PressReleaseButton;
class ChatWindow;

// The widgets of one message row, in the order the row's filler names them.
#define GAME_CHAT_MESSAGE_ROW_FIELDS(F)                                                          \
    F(System::Ref<ZorvoEngine::GameObject>, root, Public)                                        \
    F(System::Ref<ZorvoEngine::GameObject>, content, Public)                                     \
    F(System::Ref<ZorvoEngine::UI::Button>, headButton, Public)                                  \
    F(System::Ref<ZorvoEngine::UI::Image>, headIcon, Public)                                     \
    F(System::Ref<ZorvoEngine::UI::Text>, tierText, Public)                                      \
    F(System::Ref<ZorvoEngine::Transform>, bubbleHolder, Public)                                 \
    F(System::Ref<ZorvoEngine::UI::Image>, bubble, Public)                                       \
    F(System::Ref<ZorvoEngine::UI::Graphic>, underline, Public)                                  \
    F(System::Ref<ZorvoEngine::UI::Text>, timeText, Public)                                      \
    F(System::Ref<ZorvoEngine::UI::Text>, nameText, Public)                                      \
    F(System::Ref<ZorvoEngine::UI::Text>, messageText, Public)                                   \
    F(System::Ref<ZorvoEngine::UI::Button>, voiceButton, Public)                                 \
    F(System::Ref<ZorvoEngine::Transform>, turningPart, Public)                                  \
    F(System::Ref<ZorvoEngine::UI::Image>, voiceIcon, Public)                                    \
    F(System::Ref<ZorvoEngine::GameObject>, unplayedDot, Public)                                 \
    F(System::Ref<ZorvoEngine::UI::Text>, voiceSeconds, Public)                                  \
    F(System::Ref<ZorvoEngine::AudioSource>, audioSource, Public)                                \
    F(System::Ref<ZorvoEngine::UI::Button>, linkButton, Public)                                  \
    F(System::Ref<ZorvoEngine::GameObject>, hiddenPart, Public)
GAME_DECLARE_VALUE_STRUCT(ChatMessageRow, GAME_CHAT_MESSAGE_ROW_FIELDS);

// A card of the link picker: its button, icon, quality frame, grade mark, level and badge.
#define GAME_CHAT_LINK_CARD_FIELDS(F)                                                            \
    F(System::Ref<ZorvoEngine::GameObject>, root, Public)                                        \
    F(System::Ref<ZorvoEngine::UI::Button>, button, Public)                                      \
    F(System::Ref<ZorvoEngine::UI::Image>, icon, Public)                                         \
    F(System::Ref<ZorvoEngine::UI::Image>, qualityFrame, Public)                                 \
    F(System::Ref<ZorvoEngine::UI::Image>, gradeMark, Public)                                    \
    F(System::Ref<ZorvoEngine::UI::Text>, levelText, Public)                                     \
    F(System::Ref<ZorvoEngine::UI::Image>, badge, Public)
struct ChatLinkCard
{
    ZORVO_VALUE_TYPE(ChatLinkCard)
    ZORVO_DECLARE_FIELDS(GAME_CHAT_LINK_CARD_FIELDS)
    // Members 2-7 shown or hidden (not the root).
    void SetVisible(bool on) const;
};

#define GAME_CHAT_EMOTICON_SLOT_FIELDS(F)                                                        \
    F(System::Ref<ZorvoEngine::UI::Button>, button, Public)                                      \
    F(System::Ref<ZorvoEngine::UI::Image>, image, Public)
GAME_DECLARE_VALUE_STRUCT(ChatEmoticonSlot, GAME_CHAT_EMOTICON_SLOT_FIELDS);

#define GAME_CHAT_BLOCKED_ROW_FIELDS(F)                                                          \
    F(System::Ref<ZorvoEngine::GameObject>, root, Public)                                        \
    F(System::Ref<ZorvoEngine::UI::Button>, unblockButton, Public)                               \
    F(System::Ref<ZorvoEngine::UI::Image>, headIcon, Public)                                     \
    F(System::Ref<ZorvoEngine::UI::Text>, nameText, Public)                                      \
    F(System::Ref<ZorvoEngine::UI::Text>, levelText, Public)                                     \
    F(System::Ref<ZorvoEngine::UI::Text>, onlineText, Public)
GAME_DECLARE_VALUE_STRUCT(ChatBlockedRow, GAME_CHAT_BLOCKED_ROW_FIELDS);

// A conversation row: its root, a first part, the partner's icon, a private-only part, the select
// button, the unread mark, the delete button, the partner button, the tier label and the partner's
// name; the
// chosen-row highlight and the plain-state part are children of the select button and the root.
#define GAME_CHAT_CONVERSATION_ROW_FIELDS(F)                                                     \
    F(System::Ref<ZorvoEngine::GameObject>, root, Public)                                        \
    F(System::Ref<ZorvoEngine::GameObject>, part1, Public)                                       \
    F(System::Ref<ZorvoEngine::UI::Image>, icon, Public)                                         \
    F(System::Ref<ZorvoEngine::GameObject>, privatePart, Public)                                 \
    F(System::Ref<ZorvoEngine::UI::Button>, selectButton, Public)                                \
    F(System::Ref<ZorvoEngine::GameObject>, unreadMark, Public)                                  \
    F(System::Ref<ZorvoEngine::UI::Button>, deleteButton, Public)                                \
    F(System::Ref<ZorvoEngine::UI::Button>, partnerButton, Public)                               \
    F(System::Ref<ZorvoEngine::UI::Text>, tierText, Public)                                      \
    F(System::Ref<ZorvoEngine::UI::Text>, nameText, Public)
struct ChatConversationRow
{
    ZORVO_VALUE_TYPE(ChatConversationRow)
    ZORVO_DECLARE_FIELDS(GAME_CHAT_CONVERSATION_ROW_FIELDS)
    void SetUnreadMark(bool on) const;
    void SetPart1Visible(bool on) const;
    void SetPrivateOnlyPart(int32_t number) const;
};

// A line of the channel-6 list: its root, the line object, the text and a background.
#define GAME_SYSTEM_LINE_ROW_FIELDS(F)                                                           \
    F(System::Ref<ZorvoEngine::GameObject>, root, Public)                                        \
    F(System::Ref<ZorvoEngine::GameObject>, line, Public)                                        \
    F(System::Ref<ZorvoEngine::UI::Text>, text, Public)                                          \
    F(System::Ref<ZorvoEngine::GameObject>, background, Public)
GAME_DECLARE_VALUE_STRUCT(SystemLineRow, GAME_SYSTEM_LINE_ROW_FIELDS);

// ---- The list cells: each hands its data index and its widgets to window 103 ----

#define GAME_CHAT_MESSAGE_CELL_FIELDS(F) F(ChatMessageRow, row, Public)
class ChatMessageCell final : public ZorvoEngine::UI::UIComponentBase, public IScrollListItem
{
    ZORVO_CLASS(ChatMessageCell, ZorvoEngine::UI::UIComponentBase)
    ZORVO_DECLARE_FIELDS(GAME_CHAT_MESSAGE_CELL_FIELDS)
public:
    void SetIndex(int32_t index) override;
};

#define GAME_CHAT_LINK_CARD_CELL_FIELDS(F) F(System::Ref<System::Array<ChatLinkCard>>, cards, Public)
class ChatLinkCardCell final : public ZorvoEngine::UI::UIComponentBase, public IScrollListItem
{
    ZORVO_CLASS(ChatLinkCardCell, ZorvoEngine::UI::UIComponentBase)
    ZORVO_DECLARE_FIELDS(GAME_CHAT_LINK_CARD_CELL_FIELDS)
public:
    static constexpr int32_t kCards = 5;
    void Ctor();
    void SetIndex(int32_t index) override;
};

#define GAME_CHAT_EMOTICON_CELL_FIELDS(F) F(System::Ref<System::Array<ChatEmoticonSlot>>, slots, Public)
class ChatEmoticonCell final : public ZorvoEngine::UI::UIComponentBase, public IScrollListItem
{
    ZORVO_CLASS(ChatEmoticonCell, ZorvoEngine::UI::UIComponentBase)
    ZORVO_DECLARE_FIELDS(GAME_CHAT_EMOTICON_CELL_FIELDS)
public:
    static constexpr int32_t kSlots = 7;
    void Ctor();
    void SetIndex(int32_t index) override;
};

#define GAME_CHAT_BLOCKED_CELL_FIELDS(F) F(ChatBlockedRow, row, Public)
class ChatBlockedCell final : public ZorvoEngine::UI::UIComponentBase, public IScrollListItem
{
    ZORVO_CLASS(ChatBlockedCell, ZorvoEngine::UI::UIComponentBase)
    ZORVO_DECLARE_FIELDS(GAME_CHAT_BLOCKED_CELL_FIELDS)
public:
    void SetIndex(int32_t index) override;
};

#define GAME_CHAT_CONVERSATION_CELL_FIELDS(F) F(ChatConversationRow, row, Public)
class ChatConversationCell final : public ZorvoEngine::UI::UIComponentBase, public IScrollListItem
{
    ZORVO_CLASS(ChatConversationCell, ZorvoEngine::UI::UIComponentBase)
    ZORVO_DECLARE_FIELDS(GAME_CHAT_CONVERSATION_CELL_FIELDS)
public:
    void SetIndex(int32_t index) override;
};

#define GAME_SYSTEM_LINE_CELL_FIELDS(F) F(SystemLineRow, row, Public)
class SystemLineCell final : public ZorvoEngine::UI::UIComponentBase, public IScrollListItem
{
    ZORVO_CLASS(SystemLineCell, ZorvoEngine::UI::UIComponentBase)
    ZORVO_DECLARE_FIELDS(GAME_SYSTEM_LINE_CELL_FIELDS)
public:
    void SetIndex(int32_t index) override;
};

using ChatToggleArray = System::Array<System::Ref<ZorvoEngine::UI::Toggle>>;
using ChatComponentArray = System::Array<System::Ref<ZorvoEngine::Component>>;
using ChatTextArray = System::Array<System::Ref<ZorvoEngine::UI::Text>>;

#define GAME_CHAT_WINDOW_FIELDS(F)                                                               \
    F(System::Ref<ZorvoEngine::UI::InputField>, messageInput, Public)                            \
    F(System::Ref<ZorvoEngine::UI::Text>, inputMirrorText, Public)                               \
    F(System::Ref<ZorvoEngine::UI::Text>, inputPlaceholder, Public)                              \
    F(System::Ref<ZorvoEngine::UI::Graphic>, inputFrame, Public)                                 \
    F(System::Ref<ZorvoEngine::UI::InputField>, privateTargetInput, Public)                      \
    F(System::Ref<ZorvoEngine::UI::Text>, targetHint, Public)                                    \
    F(System::Ref<ZorvoEngine::GameObject>, targetGroup, Public)                                 \
    F(System::Ref<RecyclingScrollList>, messageList, Public)                                     \
    F(System::Ref<RecyclingScrollList>, conversationList, Public)                                \
    F(System::Ref<RecyclingScrollList>, systemList, Public)                                      \
    F(System::Ref<RecyclingScrollList>, attachPickerList, Public)                                \
    F(System::Ref<RecyclingScrollList>, emoticonList, Public)                                    \
    F(System::Ref<RecyclingScrollList>, blockList, Public)                                       \
    F(System::Ref<ChatToggleArray>, channelToggles, Public)                                      \
    F(System::Ref<ChatComponentArray>, channelTabMarks, Public)                                  \
    F(System::Ref<ChatToggleArray>, extrasTabToggles, Public)                                    \
    F(System::Ref<ZorvoEngine::GameObject>, bannerRoot, Public)                                  \
    F(System::Ref<ZorvoEngine::UI::Text>, bannerText, Public)                                    \
    F(System::Ref<ZorvoEngine::UI::Text>, bannerSender, Public)                                  \
    F(System::Ref<ZorvoEngine::UI::Text>, bannerChannel, Public)                                 \
    F(System::Ref<ZorvoEngine::UI::Text>, channelTitle, Public)                                  \
    F(System::Ref<ZorvoEngine::UI::Graphic>, bannerBack, Public)                                 \
    F(System::Ref<ZorvoEngine::UI::Graphic>, bannerShade, Public)                                \
    F(System::Ref<ZorvoEngine::GameObject>, bar, Public)                                         \
    F(System::Ref<ZorvoEngine::GameObject>, barMessageLine, Public)                              \
    F(System::Ref<ZorvoEngine::GameObject>, expandedPanel, Public)                               \
    F(System::Ref<ZorvoEngine::GameObject>, conversationPanel, Public)                           \
    F(System::Ref<ZorvoEngine::GameObject>, inputRow, Public)                                    \
    F(System::Ref<ZorvoEngine::GameObject>, extrasPanel, Public)                                 \
    F(System::Ref<ZorvoEngine::GameObject>, linkPage, Public)                                    \
    F(System::Ref<ZorvoEngine::GameObject>, phrasePage, Public)                                  \
    F(System::Ref<ZorvoEngine::GameObject>, emoticonPage, Public)                                \
    F(System::Ref<ZorvoEngine::UI::Text>, extrasTitle, Public)                                   \
    F(System::Ref<ChatTextArray>, phraseLabels, Public)                                          \
    F(System::Ref<ChatComponentArray>, phraseEditMarks, Public)                                  \
    F(System::Ref<ZorvoEngine::UI::InputField>, phraseInput, Public)                             \
    F(System::Ref<ZorvoEngine::UI::Text>, phrasePreview, Public)                                 \
    F(System::Ref<ZorvoEngine::UI::Image>, phraseEditIcon, Public)                               \
    F(System::Ref<ZorvoEngine::UI::Text>, phraseEditCaption, Public)                             \
    F(uint8_t, phraseEditMode, Private)                                                          \
    F(System::Ref<ZorvoEngine::GameObject>, inputBar, Public)                                    \
    F(System::Ref<ZorvoEngine::GameObject>, textInputGroup, Public)                              \
    F(System::Ref<ZorvoEngine::GameObject>, voiceInputGroup, Public)                             \
    F(System::Ref<PressReleaseButton>, recordButton, Public)                                     \
    F(System::Ref<ZorvoEngine::UI::Text>, recordCaption, Public)                                 \
    F(System::Ref<ZorvoEngine::UI::Graphic>, recordButtonGraphic, Public)                        \
    F(System::Ref<ZorvoEngine::GameObject>, barPrivateMark, Public)                              \
    F(System::Ref<ZorvoEngine::UI::Text>, listTitle, Public)                                     \
    F(System::Ref<ZorvoEngine::GameObject>, emptyChannelNotice, Public)                          \
    F(System::Ref<ZorvoEngine::UI::Graphic>, inputTouchArea, Public)                             \
    F(System::Ref<ZorvoEngine::UI::Button>, conversationEditDone, Public)                        \
    F(System::Ref<ZorvoEngine::Component>, conversationEditHint, Public)                         \
    F(System::Ref<ZorvoEngine::UI::Text>, extrasEmptyHint, Public)                               \
    F(System::Ref<Tweening::Sequence>, bannerSequence, Private | NotSerialized)                  \
    F(System::Ref<ZorvoEngine::UI::Text>, recordSecondsLabel, Public)                            \
    F(System::Ref<ZorvoEngine::GameObject>, settingsPanel, Public)                               \
    F(System::Ref<ZorvoEngine::GameObject>, blockPage, Public)                                   \
    F(System::Ref<ZorvoEngine::GameObject>, togglePage, Public)                                  \
    F(System::Ref<ZorvoEngine::GameObject>, hideToggleGroup, Public)                             \
    F(System::Ref<ZorvoEngine::GameObject>, optionToggleGroup, Public)                           \
    F(System::Ref<ZorvoEngine::GameObject>, recordProgress, Public)                              \
    F(System::Ref<ZorvoEngine::UI::Image>, recordProgressRing, Public)                           \
    F(System::Ref<ZorvoEngine::GameObject>, blockEmptyHint, Public)                              \
    F(System::Ref<ChatToggleArray>, settingsTabToggles, Public)                                  \
    F(System::Ref<ChatToggleArray>, hideToggles, Public)                                         \
    F(System::Ref<ChatToggleArray>, optionToggles, Public)                                       \
    F(System::Ref<ZorvoEngine::UI::Text>, settingsTitle, Public)                                 \
    F(System::Ref<ZorvoEngine::GameObject>, conversationsNote, Public)                           \
    F(System::Ref<ZorvoEngine::UI::Text>, emptyConversationText, Public)                         \
    F(float, bannerShowTime, Public)                                                             \
    F(float, bannerStayTime, Public)                                                             \
    F(System::Boolean, firstShow, Private)                                                       \
    F(System::Ref<ZorvoEngine::AudioSource>, playingVoiceSource, Private | NotSerialized)        \
    F(System::Boolean, rowVisible, Private)                                                      \
    F(System::Boolean, conversationEditMode, Private)                                            \
    F(int32_t, rowCount, Private)                                                                \
    F(int32_t, baseSiblingIndex, Private)                                                        \
    F(uint8_t, chosenConversation, Private)                                                      \
    F(int32_t, editedPhrase, Private)                                                            \
    F(System::Boolean, extrasEmpty, Private)                                                     \
    F(System::Boolean, hasBlocked, Private)                                                      \
    F(float, barY, Private)                                                                      \
    F(float, barLineY, Private)

class ChatWindow final : public UIWindow, public ChatWindowCalls
{
    ZORVO_CLASS(ChatWindow, UIWindow)
    ZORVO_DECLARE_FIELDS(GAME_CHAT_WINDOW_FIELDS)

public:
    static constexpr int32_t kWindowId = 103;
    static constexpr int32_t kTabs = 7;
    static constexpr int32_t kExtrasTabs = 6;
    static constexpr int32_t kPhrases = 8;
    static constexpr int32_t kSettingsTabs = 3;
    static constexpr int32_t kHideToggles = 5;
    static constexpr int32_t kOptionToggles = 6;
    static constexpr int32_t kEmoticons = 21;
    static constexpr int32_t kEmoticonsPerRow = 7;
    static constexpr int32_t kCardsPerRow = 5;
    // The bubble's width range and the row widths it is placed in.
    static constexpr float kBubbleMinWidth = 310.0f;
    static constexpr float kBubbleMaxWidth = 400.0f;
    // The room between a voice row's caption and its button.
    static constexpr float kVoiceGap = 10.0f;
    // The tab captions are found below the window as "Expanded/Tab<number>/Caption".
    static constexpr const char* kTabCaptionFormat = "Expanded/Tab%d/Caption";
    // Fixed texts of the window.
    static constexpr const char16_t* kTimeFormat = u"HH:mm";
    static constexpr const char16_t* kTierPrefix = u"V";
    // The private tab's words for a conversation without lines yet, {0} the partner's name.
    static constexpr int32_t kEmptyConversationText = 220300;
    static constexpr const char16_t* kLevelPrefix = u"Lv.";
    static constexpr const char16_t* kSystemLineOpen = u"[";
    static constexpr const char16_t* kSystemLineSeparator = u"] ";
    static constexpr const char16_t* kBannerChannelPrefix = u"[";
    static constexpr const char16_t* kBannerChannelSuffix = u"]";
    static constexpr const char16_t* kPhraseEllipsis = u"...";
    static constexpr int32_t kPhraseLabelLength = 9;
    // Sprites of the phrase edit button and the emoticons (the emoticon's number in two digits
    // follows the prefix); the link cards' badges are the item cells'.
    static constexpr const char16_t* kPhraseUseSprite = u"chat_phrase_edit";
    static constexpr const char16_t* kPhraseEditSprite = u"chat_phrase_done";
    static constexpr const char* kEmoticonSpritePrefix = "emoticon_";

    // Class-wide colours (bytes over 255), set by StaticInit.
    static inline ZorvoEngine::Color OwnBubbleColor{};
    static inline ZorvoEngine::Color RecordingColor{};
    static inline ZorvoEngine::Color BannerBackColor{};
    static inline ZorvoEngine::Color BannerShadeColor{};
    static inline ZorvoEngine::Color BannerSenderColor{};
    static inline ZorvoEngine::Color BarTextColor{};
    static void StaticInit();

    void Ctor();
    static System::Ref<System::String> PrefabName();
    System::Ref<System::String> GetWindowName() override { return PrefabName(); }
    void OnInit() override;
    void OnShow(bool shown) override;
    void OnShowWithParams(const WindowArgs& args) override;
    void SendOnKeyboardDone();
    void OnDestroy() override;
    // Every frame while active (engine message).
    void Update();

    // ---- Structure (cells, tab captions) ----
    void InitTabLabels();
    int32_t GetShownChannel() { return GetCurrentChannel(); }

    // ---- Message rows and bubbles ----
    void FillMessageRow(int32_t index, const ChatMessageRow& row);
    void BuildMessageRow(bool show, const ChatMessageRow& row, int32_t index);
    // Shows or hides the sender's head with its tier below it.
    static void ShowHead(const ChatMessageRow& row, bool on);
    void LayoutBubble(const ChatMessageRow& row);
    void FillChannel6Row(int32_t index, const SystemLineRow& line);
    void ShowChannel6Row(bool show, const SystemLineRow& line);

    // ---- Voice rows ----
    void VoiceButtonAction(const ChatMessageRow& row, int32_t index);
    System::Ref<System::IEnumerator> PlayVoiceRoutine(int32_t index);
    void StartVoicePulse(const System::Ref<ZorvoEngine::UI::Image>& icon, int32_t loops);
    void StartRecordRingTween(const System::Ref<ZorvoEngine::UI::Image>& ring, int32_t loops);

    // ---- Links, pickers, emoticons, blocked rows, conversation edit ----
    void OnItemLinkClicked(int32_t index);
    void OnItemEntryLinkClicked(int32_t index);
    void OnRoleLinkClicked(int32_t index);
    void OnValueLinkClicked(int32_t index);
    void OnJoinLinkClicked(int32_t index);
    void FillLinkPickerRow(int32_t row, const System::Ref<System::Array<ChatLinkCard>>& cards);
    void FillRoleCards(int32_t row, const System::Ref<System::Array<ChatLinkCard>>& cards);
    void FillItemCards(int32_t row, const System::Ref<System::Array<ChatLinkCard>>& cards, int32_t tab);
    void ShowItemKindBadge(int32_t kind, const ChatLinkCard& card);
    void SendRoleLinkAction(uint8_t position);
    void SendItemLinkAction(const EquipRecord& item);
    void FillEmoticonRow(int32_t row, const System::Ref<System::Array<ChatEmoticonSlot>>& slots);
    void ShowEmoticonRow(int32_t row, const System::Ref<System::Array<ChatEmoticonSlot>>& slots);
    void InsertEmoticon(int32_t number);
    void FillBlockedRow(int32_t row, const ChatBlockedRow& record);
    void ShowBlockedRow(bool show, const ChatBlockedRow& record, int32_t row);
    static System::Ref<System::String> GetOnlineText(uint8_t online);
    void ShowConversationEditButtons(bool on, const ChatConversationRow& row);
    void EndConversationEdit();
    void RefreshLists() override;

    // ---- Channels, lists and conversations ----
    int32_t GetCurrentChannel() override;
    void SelectTab(int32_t channel) override;
    void ClearNewMark(int32_t channel);
    void RefreshChannelView() override;
    void LayoutInputRow(bool show);
    void ShowConversationPanel(bool show);
    void RefreshMessageList();
    void RefreshConversationList();
    void RefreshSystemList();
    void ScrollToFirst();
    void ScrollToRow(int32_t row);
    void OnConversationItemUpdate(int32_t row, const ChatConversationRow& parts);
    void FillConversationRow(bool show, const ChatConversationRow& parts, int32_t row);
    void SelectConversation(int32_t row);
    void DeleteConversation();
    void ShowPartnerCard();
    PlayerBrief GetStoredPartner(int32_t playerId, const PlayerBrief& fallback);

    // ---- Composing, sending and the extras panel ----
    void OnButton(int32_t value);
    void ClearInput();
    void ShowExtras(bool show);
    void OpenExtras();
    void CloseExtras();
    void SelectExtrasTab(int32_t tab);
    void HideExtrasPages();
    void RefreshExtrasEmptyHint();
    void RefreshLinkGrid();
    void RefreshEmoticonGrid();
    void SetPhraseEditMode(int32_t mode);
    void TogglePhraseEditMode();
    void OnPhraseClicked(int32_t phrase);
    void ShowFixedTip();

    // ---- Voice input ----
    void ToggleVoiceMode();
    void RefreshVoicePanel() override;
    void RefreshRecordButton() override;
    void OnRecordPressed();
    void OnRecordReleased();

    // ---- Display modes, HUD hand-over, bar and banner ----
    void SetMode(uint8_t mode) override;
    void Collapse() override;
    void PlaceBar(bool top, int32_t siblingIndex) override;
    void RestoreHudWindows();
    void HideHudWindows();
    void ShowLatestMessage(const ChatMessage& msg);
    void PlayPreviewBanner(const ChatMessage& msg, ZorvoEngine::Color colour);
    // Stops the running banner without completing it; its end action runs.
    void StopPreviewBanner();
    void ApplyModeParameter(const WindowArgs& args);

    // ---- Settings panel ----
    void RefreshSettingsTabs();
    void OnSettingsTab(int32_t tab);
    void ShowSettings(bool show);
    void ShowSettingsPage(bool show);
    void HideSettingsPages();
    void ApplySettingsToggles();
    void RefreshBlockedList() override;

    // ---- The face the controllers reach ----
    bool IsActive() override;
    System::Ref<System::String> GetMessageText() override;
    void SetMessageText(const System::Ref<System::String>& text) override;
    System::Ref<System::String> GetReceiverName() override;
    void SetReceiverName(const System::Ref<System::String>& text) override;
    bool IsRecordButtonActive() override;
    bool IsConversationPanelShown() override;
    void ShowConversations(int32_t rows) override;
    void ClearToggles() override;
    void ShowBlockedEmptyHint() override;

    // For tests.
    bool IsFirstShowDue() const { return firstShow; }
    uint8_t GetChosenConversation() const { return chosenConversation; }
    bool IsConversationEditMode() const { return conversationEditMode; }
    bool IsPhraseEditMode() const { return phraseEditMode != 0; }
    int32_t GetEditedPhrase() const { return editedPhrase; }
    bool IsExtrasEmpty() const { return extrasEmpty; }
    bool HasBlocked() const { return hasBlocked; }
    float GetBarY() const { return barY; }
    float GetBarLineY() const { return barLineY; }
    System::Ref<ZorvoEngine::AudioSource> GetPlayingVoiceSource() const { return playingVoiceSource; }
    System::Ref<Tweening::Sequence> GetBannerSequence() const { return bannerSequence; }

private:
    // The message of a row of the current tab as the link and voice handlers take it; false on a
    // tab without a list of that number.
    bool TakeRowMessage(int32_t index, ChatMessage& msg);
    void SetSiblingForMode(uint8_t mode);
    void RefreshToggle(const System::Ref<ZorvoEngine::UI::Toggle>& toggle);
};
} // namespace Game
