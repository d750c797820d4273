#pragma once
// Window 42, the chapter map of the stage campaign: for the chosen difficulty one horizontal strip
// of pages, a title page per part followed by a page per chapter with its name, star tally and
// chest. Touching a chapter page opens it in place (the pages to its right move aside and the
// chapter's stage cards slide out of it); touching a stage card opens the stage detail window 45.
// The pages and the ten cards are made once from their templates on the first show.

#include "Game/Foundation/EngineFwd.h"
#include "Game/Foundation/GameClasses.h"
#include "Game/MainScreen/StageWindows.h"
#include "Game/UI/Cells/ItemCellFiller.h"
#include "Game/UI/Framework/UIWindow.h"
#include "Platform/Managed/Dictionary.h"
#include "Platform/Managed/List.h"
#include "Platform/Tween/Tween.h"

#include <map>
#include <vector>

namespace Game
{
class EffectData;
struct StageFlagsRow;
struct StageRow;

// The widgets of a page (the page template's component).
#define GAME_WIN42_PAGE_ITEM_FIELDS(F)                                                           \
    F(System::Ref<ZorvoEngine::UI::Button>, pageButton, Public)                                  \
    F(System::Ref<ZorvoEngine::GameObject>, partTitleGroup, Public)                              \
    F(System::Ref<ZorvoEngine::UI::Text>, partTitleText, Public)                                 \
    F(System::Ref<ZorvoEngine::GameObject>, chapterGroup, Public)                                \
    F(System::Ref<ZorvoEngine::UI::Text>, chapterNameText, Public)                               \
    F(System::Ref<ZorvoEngine::UI::Text>, tallyText, Public)                                     \
    F(System::Ref<ZorvoEngine::GameObject>, claimableMarker, Public)                             \
    F(System::Ref<ZorvoEngine::UI::Button>, chestButton, Public)                                 \
    F(System::Ref<ZorvoEngine::Behaviour>, chestAnimation, Public)                               \
    F(System::Ref<ZorvoEngine::UI::Image>, chestImage, Public)

class Win42PageItem final : public ZorvoEngine::MonoBehaviour
{
    ZORVO_CLASS(Win42PageItem, ZorvoEngine::MonoBehaviour)
    ZORVO_DECLARE_FIELDS(GAME_WIN42_PAGE_ITEM_FIELDS)
};

// The widgets of a stage card (the card template's component); each reward slot is a shared item
// cell whose root and button are its first two parts.
#define GAME_WIN42_CARD_ITEM_FIELDS(F)                                                           \
    F(System::Ref<ZorvoEngine::UI::Button>, cardButton, Public)                                  \
    F(System::Ref<ZorvoEngine::UI::Button>, sweepButton, Public)                                 \
    F(System::Ref<ZorvoEngine::UI::Text>, countText, Public)                                     \
    F(System::Ref<ZorvoEngine::UI::Graphic>, sweepFace, Public)                                  \
    F(System::Ref<ZorvoEngine::UI::Text>, nameText, Public)                                      \
    F(System::Ref<ZorvoEngine::UI::Text>, limitLabel, Public)                                    \
    F(System::Ref<ZorvoEngine::UI::Image>, portrait, Public)                                     \
    F(System::Ref<ZorvoEngine::UI::Image>, frame, Public)                                        \
    F(System::Ref<ZorvoEngine::UI::Image>, badge, Public)                                        \
    F(System::Ref<ZorvoEngine::UI::Text>, badgeLabel, Public)                                    \
    F(System::Ref<System::Array<System::Ref<ZorvoEngine::UI::Graphic>>>, stars, Public)          \
    F(System::Ref<System::Array<ItemCell>>, rewardSlots, Public)

class Win42CardItem final : public ZorvoEngine::MonoBehaviour
{
    ZORVO_CLASS(Win42CardItem, ZorvoEngine::MonoBehaviour)
    ZORVO_DECLARE_FIELDS(GAME_WIN42_CARD_ITEM_FIELDS)
};

// A difficulty tab: its face and its selected marker.
#define GAME_WIN42_TAB_FIELDS(F)                                                                 \
    F(System::Ref<ZorvoEngine::UI::Graphic>, face, Public)                                       \
    F(System::Ref<ZorvoEngine::GameObject>, selectedMarker, Public)
GAME_DECLARE_VALUE_STRUCT(Win42Tab, GAME_WIN42_TAB_FIELDS);

#define GAME_WIN42_VIEW_FIELDS(F)                                                                \
    F(System::Ref<ZorvoEngine::GameObject>, pageParent, Public)                                  \
    F(System::Ref<ZorvoEngine::GameObject>, pageTemplate, Public)                                \
    F(System::Ref<ZorvoEngine::GameObject>, cardTemplate, Public)                                \
    F(System::Ref<ZorvoEngine::GameObject>, cardPoolParent, Public)                              \
    F(System::Ref<ZorvoEngine::GameObject>, busyBlocker, Public)                                 \
    F(System::Ref<System::Array<Win42Tab>>, tabs, Public)                                        \
    F(System::Ref<System::Array<System::Ref<ZorvoEngine::UI::Text>>>, staticLabels, Public)      \
    F(System::Ref<ZorvoEngine::Component>, gateButton, Public)

class Win42View final : public UIWindow, public ChapterMapWindow
{
    ZORVO_CLASS(Win42View, UIWindow)
    ZORVO_DECLARE_FIELDS(GAME_WIN42_VIEW_FIELDS)

public:
    static constexpr int32_t kWindowId = 42;
    static constexpr int32_t kCardCount = 10;
    static constexpr int32_t kChestEffect = 31;
    static constexpr float kCardSlideSeconds = 0.8f;
    static constexpr float kProgressScrollSeconds = 1.0f;
    static constexpr const char16_t* kChestClosedSprite = u"chapter_chest_closed";
    static constexpr const char16_t* kChestOpenSprite = u"chapter_chest_open";
    static constexpr const char16_t* kBadgeKind2Sprite = u"stage_badge_kind2";
    static constexpr const char16_t* kBadgeKind3Sprite = u"stage_badge_kind3";
    static constexpr const char16_t* kSpecialFrameSprite = u"stage_frame_special";
    static constexpr const char16_t* kNormalFrameSprite = u"stage_frame_normal";
    static constexpr const char16_t* kPortraitPrefix = u"stage_portrait_";
    static constexpr const char16_t* kDefaultPortraitSprite = u"stage_portrait_default";
    static constexpr const char16_t* kEmptySlotSprite = u"stage_reward_empty";

    // The index records: a part of one difficulty and its chapters.
    struct ChapterEntry
    {
        uint8_t chapter = 0;
        int32_t rowId = 0;
    };
    struct PartEntry
    {
        uint8_t part = 0;
        int32_t rowId = 0;
        std::vector<ChapterEntry> chapters;
    };
    struct Page
    {
        int32_t index = 0;
        int32_t rowId = 0;
        std::vector<uint32_t> stageKeys;
        System::Ref<ZorvoEngine::GameObject> object;
        System::Ref<Win42PageItem> item;
        System::Ref<EffectData> chestEffect;
    };
    struct Card
    {
        System::Ref<ZorvoEngine::GameObject> object;
        System::Ref<Win42CardItem> item;
    };

    static System::Ref<System::String> PrefabName();
    System::Ref<System::String> GetWindowName() override { return PrefabName(); }
    void OnInit() override;
    void OnShow(bool shown) override;
    void OnShowWithParams(const WindowArgs& args) override;
    void OnDestroy() override;

    // ---- ChapterMapWindow ----
    void RefreshCards() override;
    void RefreshPages() override;

    void ResetDifficulty();
    void SetDifficulty(int32_t difficulty);
    void ShowTabs();
    void OnHomeClick();
    void OnBackClick();
    void OpenWindow33();
    void ShowLockedMessage();
    void SetScrollOnShow(bool flag) { scrollOnShow = flag; }
    bool IsBusy() const { return busy; }
    void SetBusy(bool flag);

    void BuildIndex();
    void CountPages();
    void BuildPages();
    void RefreshAll();
    void LayoutPages();
    void FillPage(Page& page, const StageFlagsRow& row);
    void OpenChapter(int32_t index);
    void CloseChapter();
    void GrowContent(int32_t n);
    void ShiftPages(int32_t index, int32_t n);
    void AttachCards(int32_t n, const System::Ref<ZorvoEngine::GameObject>& pageObject);
    void DetachCards();
    void ShowCard(int32_t j);
    void OnChestClick(uint32_t chapterKey);
    void SendChestClaim(uint32_t chapterKey, uint8_t difficulty);
    void OpenStage(uint32_t stageKey);
    void ScrollToProgress();
    void UpdateGateButton();

    // ---- The stage cards ----
    void FillStageCard(const Card& card, const StageRow& row);
    void ShowStageBadge(const Card& card, const StageRow& row);
    void ShowStagePortrait(const Card& card, const StageRow& row);
    void ShowStageStars(const Card& card, const StageRow& row);
    void ShowSweepButton(const Card& card, const StageRow& row);
    void ShowStageRewards(const Card& card, uint16_t rewardGroupId);
    static void ShowItemTip(uint16_t itemId);

    // For tests and the window's own steps.
    uint8_t GetDifficulty() const { return difficulty; }
    int32_t GetPageCount() const { return pageCount; }
    int32_t GetPageWidth() const { return pageWidth; }
    int32_t GetOpenPage() const { return openPage; }
    int32_t GetOpenCardCount() const { return openCardCount; }
    int32_t GetHiddenPages() const { return hiddenPages; }
    bool IsBuilt() const { return built; }
    bool GetScrollOnShow() const { return scrollOnShow; }
    const std::vector<Page>& GetPages() const { return m_Pages; }
    const std::vector<Card>& GetCards() const { return m_Cards; }
    const std::vector<PartEntry>& GetParts() const { return m_Parts; }
    const std::vector<StageFlagsRow>& GetRows() const { return m_Rows; }
    const std::map<int32_t, PartEntry>& GetIndex() const { return m_Index; }

private:
    System::Ref<System::IEnumerator> OpenChapterRoutine(int32_t index);
    System::Ref<System::IEnumerator> SnapToPageRoutine(int32_t index);
    System::Ref<System::IEnumerator> FillCardsRoutine(int32_t index);
    System::Ref<ZorvoEngine::GameObject> InstantiatePage(int32_t index);
    System::Ref<ZorvoEngine::GameObject> InstantiateCard(int32_t index);
    void BindPageButton(Page& page);
    System::Ref<ZorvoEngine::RectTransform> Content() const;
    void ShowAfterShow();

    int32_t pageCount = 0;
    int32_t pageWidth = 0;
    int32_t pageHeight = 0;
    std::vector<ZorvoEngine::Vector2> m_PagePositions;
    std::vector<Card> m_Cards;
    // The cards' slides: kept past their end (they are not killed on completion), so the view
    // kills them once done and when it goes.
    std::vector<System::Ref<Tweening::Tweener>> m_CardSlides;
    std::vector<Page> m_Pages;
    std::vector<PartEntry> m_Parts;
    std::map<int32_t, PartEntry> m_Index;
    std::vector<StageFlagsRow> m_Rows;
    int32_t openPage = -1;
    int32_t openCardCount = 0;
    bool busy = false;
    uint8_t difficulty = 1;
    bool built = false;
    bool scrollOnShow = true;
    int32_t hiddenPages = 0;
};
} // namespace Game
