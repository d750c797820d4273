// The chapter map window (window 42): its index of parts and chapters, the strip of pages, opening
// and closing chapters, the chests and the scroll to the player's position.
#include "Game/MainScreen/Campaign/Win42View.h"
#include "Game/Foundation/GameClasses.h"
#include "Game/Foundation/SerializableStruct.h"

#include "Game/Behaviour/CoroutineMgr.h"
#include "Game/Data/ConfigTables.h"
#include "Game/Data/Palette/UIPalette.h"
#include "Game/Data/Rows/MapRows.h"
#include "Game/Foundation/EngineNames.h"
#include "Game/Log/GameLog.h"
#include "Game/MainScreen/ScreenWidgets.h"
#include "Game/MainScreen/Win36Ctrl.h"
#include "Game/Module4/Win89Ctrl.h"
#include "Game/Network/NetManager.h"
#include "Game/Network/PacketIO.h"
#include "Game/Player/PlayerData.h"
#include "Game/Scene/EffectData.h"
#include "Game/Scene/EffectManager.h"
#include "Game/Text/GameSprites.h"
#include "Game/Text/GameText.h"
#include "Game/UI/Components/SpriteFrameAnimation.h"
#include "Game/UI/Framework/UIControlLook.h"
#include "Game/UI/GameUi.h"
#include "Game/UI/Tween/TweenTargets.h"
#include "Platform/Tween/Tween.h"
#include "ScriptingAPI/Bindings/ComponentBindings.h"
#include "ScriptingAPI/Bindings/RectTransformBindings.h"
#include "ScriptingAPI/Bindings/SpriteBindings.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/Events/ZorvoEvent.h"
#include "ScriptingAPI/UI/Buttons.h"
#include "ScriptingAPI/UI/Graphic.h"
#include "ScriptingAPI/UI/Image.h"
#include "ScriptingAPI/UI/Text.h"

#include <cmath>

namespace Game
{
using namespace ScreenWidgets;

GAME_DEFINE_CLASS(Win42PageItem)
{
    ZORVO_FIELDS(GAME_WIN42_PAGE_ITEM_FIELDS)
}

GAME_DEFINE_CLASS(Win42CardItem)
{
    ZORVO_FIELDS(GAME_WIN42_CARD_ITEM_FIELDS)
}

GAME_DEFINE_SERIALIZABLE_STRUCT(Win42Tab, "Win42View/Tab", GAME_WIN42_TAB_FIELDS)

GAME_DEFINE_CLASS(Win42View)
{
    ZORVO_FIELDS(GAME_WIN42_VIEW_FIELDS)
    ZORVO_METHOD(SetDifficulty);
    ZORVO_METHOD(OnHomeClick);
    ZORVO_METHOD(OnBackClick);
    ZORVO_METHOD(OpenWindow33);
    ZORVO_METHOD(ShowLockedMessage);
}

namespace
{
constexpr int32_t kStaticTexts[5] = {160726, 160851, 160852, 20003, 161488};
constexpr int32_t kTallyText = 20146;
constexpr int32_t kBusyText = 21353;
constexpr int32_t kLockedText = 20541;
constexpr int32_t kIncompleteChestText = 20547;
constexpr int32_t kStageLockedText = 21111;
constexpr int32_t kChestPreviewTitle = 28042;
constexpr int32_t kChestPreviewText = 160378;
constexpr int32_t kNoContext = 2147483647;

bool IsPartPageRow(const StageFlagsRow& row) { return row.flag1 != 0 && row.flag2 == 0 && row.value4 == 0; }
bool IsChapterPageRow(const StageFlagsRow& row) { return row.flag1 != 0 && row.flag2 != 0 && row.value4 == 0; }
} // namespace

Ref<String> Win42View::PrefabName() { return String::New(u"Wn042ChapterMap"); }

void Win42View::OnInit()
{
    UIWindow::OnInit();
    BuildIndex();
    for (int32_t i = 0; staticLabels.Get() && i < staticLabels->GetLength() && i < 5; ++i)
        Write((*staticLabels)[i], GameText::GetText(kStaticTexts[i]));
}

void Win42View::OnDestroy()
{
    for (const Ref<Tweening::Tweener>& slide : m_CardSlides)
        slide->Kill();
    m_CardSlides.clear();
    for (Page& page : m_Pages)
        if (page.chestEffect)
            EffectManager::StopEffect(Ref<System::Object>(page.chestEffect.Get()));
    UIWindow::OnDestroy();
}

void Win42View::OnShow(bool shown)
{
    if (shown)
        ShowAfterShow();
}

void Win42View::OnShowWithParams(const WindowArgs&) { ShowAfterShow(); }

void Win42View::ShowAfterShow()
{
    if (built)
    {
        RefreshPages();
        RefreshCards();
    }
    else
    {
        difficulty = 1;
        ShowTabs();
        CountPages();
        BuildPages();
        RefreshAll();
    }
    if (scrollOnShow)
    {
        RefreshAll();
        ScrollToProgress();
    }
    UpdateGateButton();
}

// ---- The index and the pages ----

void Win42View::BuildIndex()
{
    m_Index.clear();
    const Ref<System::Dictionary<uint32_t, StageFlagsRow>> table = ConfigTables::StageIndexRows();
    if (!table.Get())
        return;
    for (auto entry : *table)
    {
        const StageFlagsRow& row = entry.Value;
        if (row.flag1 == 0 || row.value4 != 0)
            continue;
        for (int32_t d = 1; d <= row.value6; ++d)
        {
            const int32_t key = row.flag1 * 10 + d;
            if (row.flag2 == 0)
                m_Index[key] = PartEntry{row.flag1, int32_t(row.id), {}};
            else if (auto found = m_Index.find(key); found != m_Index.end())
                found->second.chapters.push_back(ChapterEntry{row.flag2, int32_t(row.id)});
            else
                GAME_LOG1(String::New("Win42View: no part entry {0} for chapter row {1}"), key, int32_t(row.id));
        }
    }
}

void Win42View::CountPages()
{
    pageCount = 0;
    const Ref<System::Dictionary<uint32_t, StageFlagsRow>> table = ConfigTables::StageIndexRows();
    const int32_t rows = table.Get() ? table->Count() : 0;
    for (int32_t id = 1; id <= rows; ++id)
        if (ConfigTables::GetStageIndexRow(uint32_t(id)).value4 == 0)
            ++pageCount;
}

Ref<ZorvoEngine::RectTransform> Win42View::Content() const { return RectOf(pageParent); }

void Win42View::BuildPages()
{
    const Ref<ZorvoEngine::RectTransform> content = Content();
    const Ref<ZorvoEngine::RectTransform> templ = RectOf(pageTemplate);
    const Vector2 size = templ ? templ->get_rect().get_size() : Vector2{0, 0};
    if (content)
        content->set_sizeDelta(Vector2{size.x * float(pageCount), size.y});
    pageWidth = int32_t(std::floor(size.x));
    pageHeight = int32_t(std::floor(size.y));
    m_Pages.assign(size_t(pageCount), Page{});
    for (int32_t i = 0; i < pageCount; ++i)
    {
        Page& page = m_Pages[size_t(i)];
        page.index = i;
        page.object = InstantiatePage(i);
        page.item = Live(page.object) ? page.object->GetComponent<Win42PageItem>() : nullptr;
        BindPageButton(page);
    }
    m_PagePositions.clear();
    for (int32_t k = 0; k < pageCount + 10; ++k)
        m_PagePositions.push_back(Vector2{float(pageWidth * k), 0});
    m_Cards.assign(kCardCount, Card{});
    for (int32_t k = 0; k < kCardCount; ++k)
    {
        m_Cards[size_t(k)].object = InstantiateCard(k);
        m_Cards[size_t(k)].item = Live(m_Cards[size_t(k)].object) ? m_Cards[size_t(k)].object->GetComponent<Win42CardItem>() : nullptr;
    }
    Shown(pageTemplate, false);
    Shown(cardTemplate, false);
    openPage = -1;
    difficulty = 1;
    built = true;
}

Ref<ZorvoEngine::GameObject> Win42View::InstantiatePage(int32_t i)
{
    if (!Live(pageTemplate))
        return nullptr;
    Ref<ZorvoEngine::GameObject> copy =
        ZorvoEngine::CheckedCast<ZorvoEngine::GameObject>(ZorvoEngine::ObjectAPI::Instantiate(Ref<ZorvoEngine::Object>(pageTemplate.Get())));
    copy->get_transform()->SetParent(Live(pageParent) ? pageParent->get_transform() : nullptr, false);
    ZorvoEngine::ObjectAPI::set_name(Ref<ZorvoEngine::Object>(copy.Get()),
                                     String::Concat(pageTemplate->get_name(), String::New(std::to_string(i))));
    if (Ref<ZorvoEngine::RectTransform> rect = RectOf(copy))
    {
        rect->set_localPosition(Vector3{0, 0, 0});
        const int32_t count = pageCount > 0 ? pageCount : 1;
        rect->set_anchoredPosition(Vector2{float((i % count) * pageWidth), -float((i / count) * pageHeight)});
    }
    copy->get_transform()->set_localScale(Vector3{1, 1, 1});
    copy->SetActive(true);
    return copy;
}

Ref<ZorvoEngine::GameObject> Win42View::InstantiateCard(int32_t k)
{
    if (!Live(cardTemplate))
        return nullptr;
    Ref<ZorvoEngine::GameObject> copy =
        ZorvoEngine::CheckedCast<ZorvoEngine::GameObject>(ZorvoEngine::ObjectAPI::Instantiate(Ref<ZorvoEngine::Object>(cardTemplate.Get())));
    const Ref<ZorvoEngine::Transform> t = copy->get_transform();
    t->SetParent(Live(cardPoolParent) ? cardPoolParent->get_transform() : nullptr, false);
    t->set_position(Vector3{0, 0, 0});
    ZorvoEngine::ObjectAPI::set_name(Ref<ZorvoEngine::Object>(copy.Get()),
                                     String::Concat(cardTemplate->get_name(), String::New(std::to_string(k))));
    t->set_localPosition(Vector3{0, 0, 0});
    t->set_localScale(Vector3{1, 1, 1});
    copy->SetActive(false);
    return copy;
}

void Win42View::BindPageButton(Page& page)
{
    if (!Live(page.item))
        return;
    System::WeakRef<Win42View> weak = Ref<Win42View>(this);
    const int32_t index = page.index;
    ReplaceClick(page.item->pageButton, [weak, index] {
        if (Ref<Win42View> self = weak.Lock(); Live(self))
            self->OpenChapter(index);
    });
}

void Win42View::RefreshAll()
{
    // The parts of the difficulty, in ascending order of their numbers (the index is keyed part x 10
    // + difficulty), whatever numbers they have.
    m_Parts.clear();
    for (const auto& [key, part] : m_Index)
        if (key == 10 * int32_t(part.part) + int32_t(difficulty))
            m_Parts.push_back(part);
    m_Rows.clear();
    for (const PartEntry& part : m_Parts)
    {
        m_Rows.push_back(ConfigTables::GetStageIndexRow(uint32_t(part.rowId)));
        for (const ChapterEntry& chapter : part.chapters)
            m_Rows.push_back(ConfigTables::GetStageIndexRow(uint32_t(chapter.rowId)));
    }
    hiddenPages = 0;
    LayoutPages();
    CloseChapter();
    if (const Ref<ZorvoEngine::RectTransform> content = Content())
        content->set_sizeDelta(Vector2{float((int32_t(m_Rows.size()) - hiddenPages) * pageWidth), float(pageHeight)});
}

void Win42View::LayoutPages()
{
    const Ref<System::Dictionary<uint32_t, StageRow>> stages = ConfigTables::StageRows();
    for (Page& page : m_Pages)
    {
        if (page.index >= int32_t(m_Rows.size()))
        {
            Shown(page.object, false);
            continue;
        }
        page.stageKeys.clear();
        Shown(page.object, true);
        const StageFlagsRow& row = m_Rows[size_t(page.index)];
        page.rowId = int32_t(row.id);
        FillPage(page, row);
        if (row.flag2 == 0 || !stages.Get())
            continue;
        for (uint8_t s = 1; s != 0; ++s)
        {
            const uint32_t key = Win36Ctrl::MakeStageKey(row.flag1, row.flag2, s, difficulty);
            if (!stages->ContainsKey(key))
                break;
            page.stageKeys.push_back(key);
        }
    }
}

void Win42View::FillPage(Page& page, const StageFlagsRow& row)
{
    const Ref<Win42PageItem> item = page.item;
    if (!Live(item))
        return;
    ReplaceClick(item->chestButton, nullptr);
    // Only an open chapter's page opens anything: a part's title, a chapter not open yet (its hint
    // says why) and a missing row take no taps.
    if (Live(item->pageButton))
        Game::Ui::ShowAsPlain(item->pageButton, true);
    if (IsPartPageRow(row))
    {
        if (ConfigTables::IsStageOpened(Win36Ctrl::MakeStageKey(row.flag1, 1, 1, difficulty)))
        {
            Write(item->partTitleText, GameText::GetText(int32_t(row.value5)));
            Shown(item->partTitleGroup, true);
            Shown(item->chapterGroup, false);
        }
        else
        {
            Shown(item->partTitleGroup, false);
            Shown(item->chapterGroup, false);
            ++hiddenPages;
        }
        return;
    }
    if (!IsChapterPageRow(row))
    {
        // A missing row: neither group.
        Shown(item->partTitleGroup, false);
        Shown(item->chapterGroup, false);
        return;
    }
    Shown(item->partTitleGroup, false);
    if (!ConfigTables::IsStageOpened(Win36Ctrl::MakeStageKey(row.flag1, row.flag2, 1, difficulty)))
    {
        Shown(item->chapterGroup, false);
        ++hiddenPages;
        return;
    }
    Shown(item->chapterGroup, true);
    if (Live(item->pageButton))
        Game::Ui::ShowAsPlain(item->pageButton, false);
    const StageStarEntry tally = PlayerData::Instance()->GetStageStars(Win36Ctrl::MakeStageKey(row.flag1, row.flag2, 0, difficulty));
    Write(item->tallyText, GameText::GetTextWith(kTallyText, int32_t(tally.Stars), int32_t(tally.MaxStars)));
    Write(item->chapterNameText, GameText::GetText(int32_t(row.value5)));
    const uint32_t chapterKey = Win36Ctrl::MakeChapterKey(row.flag1, row.flag2);
    System::WeakRef<Win42View> weak = Ref<Win42View>(this);
    ReplaceClick(item->chestButton, [weak, chapterKey] {
        if (Ref<Win42View> self = weak.Lock(); Live(self))
            self->OnChestClick(chapterKey);
    });
    if (page.chestEffect)
        EffectManager::StopEffect(Ref<System::Object>(page.chestEffect.Get()));
    page.chestEffect = nullptr;
    const auto chestSprite = [&](const char16_t* name) {
        if (Live(item->chestImage))
            item->chestImage->set_overrideSprite(NamedSprite(name));
    };
    if (tally.Stars == tally.MaxStars)
    {
        const uint16_t flag = ConfigTables::GetStageSecondValue(chapterKey, difficulty);
        if (!PlayerData::Instance()->HasFlag(flag))
        {
            Shown(item->claimableMarker, true);
            chestSprite(kChestClosedSprite);
            if (Live(item->chestAnimation))
                ZorvoEngine::BehaviourAPI::set_enabled(item->chestAnimation, true);
            if (Live(item->chestImage))
                page.chestEffect = EffectManager::Instance()->PlayEffect(0, kChestEffect, true, item->chestImage->get_transform());
            return;
        }
        chestSprite(kChestOpenSprite);
    }
    else
        chestSprite(kChestClosedSprite);
    if (Live(item->chestAnimation))
        ZorvoEngine::BehaviourAPI::set_enabled(item->chestAnimation, false);
    Shown(item->claimableMarker, false);
}

void Win42View::RefreshPages()
{
    hiddenPages = 0;
    for (Page& page : m_Pages)
    {
        if (page.index >= int32_t(m_Rows.size()))
            continue;
        FillPage(page, m_Rows[size_t(page.index)]);
        BindPageButton(page);
    }
}

// ---- Opening and closing chapters ----

void Win42View::OpenChapter(int32_t i)
{
    if (i < 0 || i >= int32_t(m_Pages.size()) || i >= int32_t(m_Rows.size()))
        return;
    if (ConfigTables::IsChapterHeader(m_Rows[size_t(i)].id))
        return;
    if (busy)
    {
        GameUtil::ShowMessage(GameText::GetText(kBusyText), kMessageNotice);
        return;
    }
    SetBusy(true);
    const int32_t open = openPage;
    CloseChapter();
    if (i == open)
    {
        SetBusy(false);
        return;
    }
    openPage = i;
    openCardCount = 0;
    const Page& page = m_Pages[size_t(i)];
    // A chapter lays out its stages once its first stage is open (its prerequisite met), at every
    // difficulty: asking whether that stage was already won would keep every chapter after the first
    // shut, since only a fight of its first stage wins it.
    for (size_t k = 0; k < page.stageKeys.size(); ++k)
    {
        const uint32_t first = page.stageKeys.front();
        if (difficulty >= 1 && difficulty <= 3 && Win36Ctrl::IsStageUnlocked(first))
            ++openCardCount;
    }
    if (openCardCount != 0)
    {
        SetBusy(true);
        GrowContent(openCardCount);
        ShiftPages(i, openCardCount);
        AttachCards(openCardCount, page.object);
    }
    CoroutineMgr::Start(OpenChapterRoutine(i));
}

void Win42View::CloseChapter()
{
    if (openPage < 0)
        return;
    DetachCards();
    GrowContent(-openCardCount);
    ShiftPages(openPage, -openCardCount);
    openPage = -1;
    openCardCount = 0;
}

void Win42View::GrowContent(int32_t n)
{
    if (const Ref<ZorvoEngine::RectTransform> content = Content())
    {
        Vector2 size = content->get_sizeDelta();
        size.x += float(n * pageWidth);
        content->set_sizeDelta(size);
    }
}

void Win42View::ShiftPages(int32_t i, int32_t n)
{
    if (i < 0 || i >= int32_t(m_PagePositions.size()))
        return;
    for (size_t k = size_t(i) + 1; k < m_PagePositions.size(); ++k)
        m_PagePositions[k].x += float(n * pageWidth);
    for (const Page& page : m_Pages)
        if (Ref<ZorvoEngine::RectTransform> rect = RectOf(page.object); rect && page.index < int32_t(m_PagePositions.size()))
            rect->set_anchoredPosition(m_PagePositions[size_t(page.index)]);
}

void Win42View::AttachCards(int32_t n, const Ref<ZorvoEngine::GameObject>& pageObject)
{
    if (n <= 0 || n > kCardCount || !Live(pageObject))
        return;
    for (int32_t k = 0; k < n; ++k)
    {
        const Ref<ZorvoEngine::GameObject>& card = m_Cards[size_t(k)].object;
        if (!Live(card))
            continue;
        card->SetActive(true);
        card->get_transform()->SetParent(pageObject->get_transform(), true);
        card->get_transform()->set_position(pageObject->get_transform()->get_position());
    }
}

void Win42View::DetachCards()
{
    for (const Card& card : m_Cards)
    {
        if (!Live(card.object))
            continue;
        if (Live(cardPoolParent))
        {
            card.object->get_transform()->SetParent(cardPoolParent->get_transform(), true);
            card.object->get_transform()->set_position(cardPoolParent->get_transform()->get_position());
        }
        card.object->SetActive(false);
    }
}

Ref<System::IEnumerator> Win42View::OpenChapterRoutine(int32_t i)
{
    System::WeakRef<Win42View> weak = Ref<Win42View>(this);
    Ref<Win42View> self = weak.Lock();
    if (!Live(self))
        co_return;
    const Ref<ZorvoEngine::Coroutine> snap = CoroutineMgr::Start(self->SnapToPageRoutine(i)).Coroutine();
    self = nullptr;
    if (snap)
        co_yield snap;
    self = weak.Lock();
    if (!Live(self))
        co_return;
    const Ref<ZorvoEngine::Coroutine> fill = CoroutineMgr::Start(self->FillCardsRoutine(i)).Coroutine();
    self = nullptr;
    if (fill)
        co_yield fill;
}

Ref<System::IEnumerator> Win42View::SnapToPageRoutine(int32_t i)
{
    if (const Ref<ZorvoEngine::RectTransform> content = Content())
        content->set_anchoredPosition(Vector2{-float(i * pageWidth), content->get_anchoredPosition().y});
    co_return;
}

Ref<System::IEnumerator> Win42View::FillCardsRoutine(int32_t i)
{
    System::WeakRef<Win42View> weak = Ref<Win42View>(this);
    const std::vector<uint32_t> keys = i >= 0 && i < int32_t(m_Pages.size()) ? m_Pages[size_t(i)].stageKeys : std::vector<uint32_t>{};
    for (size_t j = 0; j < keys.size() && j < size_t(kCardCount); ++j)
    {
        // Cards past the attached ones come one a frame.
        bool wait = false;
        {
            Ref<Win42View> self = weak.Lock();
            if (!Live(self))
                co_return;
            wait = int32_t(j) >= self->openCardCount;
        }
        if (wait)
            co_yield nullptr;
        Ref<Win42View> self = weak.Lock();
        if (!Live(self))
            co_return;
        const Card& card = self->m_Cards[j];
        self->FillStageCard(card, ConfigTables::GetStageRow(keys[j]));
        self->ShowCard(int32_t(j));
        const uint32_t key = keys[j];
        if (Live(card.item))
            ReplaceClick(card.item->cardButton, [weak, key] {
                if (Ref<Win42View> view = weak.Lock(); Live(view))
                    view->OpenStage(key);
            });
    }
}

void Win42View::ShowCard(int32_t j)
{
    const Card& card = m_Cards[size_t(j)];
    const Ref<ZorvoEngine::RectTransform> rect = RectOf(card.object);
    if (rect)
    {
        const Vector2 target = rect->get_anchoredPosition() + Vector2{rect->get_rect().get_width() * float(j + 1), 0};
        System::WeakRef<Win42View> weak = Ref<Win42View>(this);
        // A finished slide has nothing left to do; it stays in the tween kit until killed.
        std::erase_if(m_CardSlides, [](const Ref<Tweening::Tweener>& done) {
            if (done->IsActive() && !done->IsComplete())
                return false;
            done->Kill();
            return true;
        });
        Ref<Tweening::Tweener> slide = TweenAnchoredPositionTo(rect, target, kCardSlideSeconds, false);
        slide->SetAutoKill(false);
        m_CardSlides.push_back(slide);
        slide->OnComplete(Tweening::TweenCallback::New([weak] {
            if (Ref<Win42View> self = weak.Lock(); Live(self))
                self->SetBusy(false);
        }));
    }
    Shown(card.object, true);
}

void Win42View::RefreshCards()
{
    if (openPage < 0 || openPage >= int32_t(m_Pages.size()))
        return;
    const Page& page = m_Pages[size_t(openPage)];
    System::WeakRef<Win42View> weak = Ref<Win42View>(this);
    for (int32_t j = 0; j < openCardCount && j < int32_t(page.stageKeys.size()) && j < kCardCount; ++j)
    {
        const uint32_t key = page.stageKeys[size_t(j)];
        FillStageCard(m_Cards[size_t(j)], ConfigTables::GetStageRow(key));
        if (Live(m_Cards[size_t(j)].item))
            ReplaceClick(m_Cards[size_t(j)].item->cardButton, [weak, key] {
                if (Ref<Win42View> view = weak.Lock(); Live(view))
                    view->OpenStage(key);
            });
    }
}

// ---- Chests, stages and tabs ----

void Win42View::OnChestClick(uint32_t chapterKey)
{
    if (chapterKey == 0)
        return;
    const StageStarEntry tally = PlayerData::Instance()->GetStageStars(chapterKey * 1000 + difficulty);
    if (tally.Stars == tally.MaxStars)
    {
        if (difficulty >= 1 && difficulty <= 3)
            SendChestClaim(chapterKey, difficulty);
        return;
    }
    GameUtil::ShowMessage(GameText::GetText(kIncompleteChestText), kMessageNotice);
    const RewardGroupRow group = ConfigTables::GetRewardGroup(ConfigTables::GetStageFirstValue(chapterKey, difficulty));
    std::vector<std::pair<uint16_t, uint32_t>> counts;
    for (int32_t k = 0; group.entries.Get() && k < group.entries->GetLength(); ++k)
        if ((*group.entries)[k].itemId != 0)
            counts.emplace_back((*group.entries)[k].itemId, (*group.entries)[k].amount);
    Win89Ctrl::Instance()->SetCounts(counts);
    Win89Ctrl::Instance()->ShowItemList(GameText::GetText(kChestPreviewTitle), GameText::GetText(kChestPreviewText), String::Empty());
}

void Win42View::SendChestClaim(uint32_t chapterKey, uint8_t d)
{
    PacketIO::BeginRequest();
    PacketIO::WriteUInt32(chapterKey);
    PacketIO::WriteByte(d);
    NetManager::SendRequest(6, 4, true);
}

void Win42View::OpenStage(uint32_t stageKey)
{
    if (!Win36Ctrl::IsStageUnlocked(stageKey))
    {
        GameUtil::ShowMessage(GameText::GetText(kStageLockedText), kMessageNotice);
        return;
    }
    UIManager::Navigate(45, {int32_t(stageKey), kNoContext, 0, 0, 0, 0, 0, 1});
    scrollOnShow = false;
}

void Win42View::SetDifficulty(int32_t d)
{
    if (d < 0 || d >= 256)
        return;
    difficulty = uint8_t(d);
    GAME_LOG1(String::New("Win42View: difficulty {0}"), d);
    ShowTabs();
    RefreshAll();
}

void Win42View::ResetDifficulty()
{
    difficulty = 1;
    ShowTabs();
    RefreshAll();
}

void Win42View::ShowTabs()
{
    for (int32_t i = 0; tabs.Get() && i < tabs->GetLength(); ++i)
    {
        const Win42Tab& tab = (*tabs)[i];
        const bool selected = difficulty == i + 1;
        if (Live(tab.face))
            tab.face->set_color(UIPalette::Entry(selected ? 1 : 45));
        Shown(tab.selectedMarker, selected);
    }
}

void Win42View::OnHomeClick()
{
    ResetDifficulty();
    scrollOnShow = true;
    UIManager::BackToMain();
}

void Win42View::OnBackClick()
{
    ResetDifficulty();
    scrollOnShow = true;
    UIManager::Back();
}

void Win42View::OpenWindow33()
{
    UIManager::Navigate(33, {0});
    scrollOnShow = false;
}

void Win42View::ShowLockedMessage() { GameUtil::ShowMessage(GameText::GetText(kLockedText), kMessageNotice); }

void Win42View::SetBusy(bool flag)
{
    busy = flag;
    Shown(busyBlocker, flag);
}

void Win42View::ScrollToProgress()
{
    const uint32_t k = PlayerData::Instance()->GetLastClearedStage();
    const uint32_t p = k / 100000;
    const uint32_t c = (k / 1000) % 100;
    if (k >= 100000 && k <= 199999 && c == 1)
    {
        OpenChapter(1);
        return;
    }
    SetBusy(true);
    const int32_t n = int32_t(p + c) - 1;
    if (n <= 5)
    {
        SetBusy(false);
        return;
    }
    const Ref<ZorvoEngine::RectTransform> content = Content();
    if (!content)
    {
        SetBusy(false);
        return;
    }
    System::WeakRef<Win42View> weak = Ref<Win42View>(this);
    Ref<Tweening::Tweener> scroll =
        TweenAnchoredPositionTo(content, Vector2{-float(n * pageWidth), content->get_anchoredPosition().y}, kProgressScrollSeconds, false);
    scroll->OnComplete(Tweening::TweenCallback::New([weak] {
        if (Ref<Win42View> self = weak.Lock(); Live(self))
            self->SetBusy(false);
    }));
}

void Win42View::UpdateGateButton()
{
    if (!Live(gateButton))
        return;
    PlayerData* player = PlayerData::Instance();
    gateButton->get_gameObject()->SetActive(player->GetLevel() > 16 && player->GetMainRoleTypeByte() != 9);
}
} // namespace Game
