#include "Game/Module4/Views/Win36Window.h"
#include "Game/Foundation/GameClasses.h"
#include "Game/Foundation/SerializableStruct.h"

#include "Game/Data/Palette/ColourBytes.h"
#include "Game/Foundation/EngineNames.h"
#include "Game/Module4/Views/Win36Activity.h"

#include "Game/Chat/MainPanelCtrl.h"
#include "Game/Chat/Win105Ctrl.h"
#include "Game/Data/ConfigTables.h"
#include "Game/Data/Palette/UIPalette.h"
#include "Game/MainScreen/MainWindow.h"
#include "Game/Module4/ConditionWatchCtrl.h"
#include "Game/Module4/Mod4Sub106Ctrl.h"
#include "Game/Module4/Win89Ctrl.h"
#include "Game/Module15Lists/Win88Ctrl.h"
#include "Game/Player/BagShortcuts.h"
#include "Game/Player/PlayerData.h"
#include "Game/Roles/Windows/ViewWidgets.h"
#include "Game/Scene/EffectManager.h"
#include "Game/Text/GameSprites.h"
#include "Game/Text/GameText.h"
#include "Game/Text/GameUtil.h"
#include "Game/UI/Cells/ItemTips.h"
#include "Game/UI/Framework/UIControlLook.h"
#include "Game/UI/GameUi.h"
#include "Game/UI/Components/SpriteFrameAnimation.h"
#include "Platform/Managed/Exception.h"
#include "ScriptingAPI/Bindings/ComponentBindings.h"
#include "ScriptingAPI/Bindings/RectTransformBindings.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/UI/Buttons.h"
#include "ScriptingAPI/UI/Image.h"
#include "ScriptingAPI/UI/Text.h"

#include <algorithm>
#include <string>

namespace Game
{
using ZorvoEngine::UI::Text;
using namespace ViewWidgets;

GAME_DEFINE_SERIALIZABLE_STRUCT(TabWidgets, "TabWidgets", GAME_WIN36_TAB_WIDGETS_FIELDS)
// Serialized with its cell, so that a cloned row holds its own widgets.
GAME_DEFINE_SERIALIZABLE_STRUCT(RowWidgets, "RowWidgets", GAME_WIN36_ROW_WIDGETS_FIELDS)
GAME_DEFINE_CLASS(Win36RowCell)
{
    ZORVO_FIELDS(GAME_WIN36_ROW_CELL_FIELDS)
}
GAME_DEFINE_CLASS(PlayerInfoView)
{
    ZORVO_FIELDS(GAME_PLAYER_INFO_VIEW_FIELDS)
    ZORVO_CTOR();
    ZORVO_METHOD(OnClick);
    ZORVO_METHOD(OnWearButton);
    ZORVO_METHOD(OnCloseButton);
    ZORVO_METHOD(OnTick);
}

namespace
{
bool IsFormatError(const System::ManagedException& e)
{
    return e.Get().Get() && e.Get()->GetClass() == System::FormatException::StaticClass();
}

// The pattern with every placeholder whose index is past the values (and every lone brace) written
// as literal braces, so that formatting keeps it as it stands.
std::u16string KeepMissingPlaceholders(std::u16string_view f, int32_t count)
{
    std::u16string out;
    out.reserve(f.size() + 8);
    size_t i = 0;
    while (i < f.size())
    {
        const char16_t c = f[i];
        if ((c == u'{' || c == u'}') && i + 1 < f.size() && f[i + 1] == c)
        {
            out.append(2, c);
            i += 2;
            continue;
        }
        if (c == u'}')
        {
            out.append(u"}}");
            ++i;
            continue;
        }
        if (c != u'{')
        {
            out.push_back(c);
            ++i;
            continue;
        }
        const size_t close = f.find(u'}', i + 1);
        const size_t open = f.find(u'{', i + 1);
        if (close == std::u16string_view::npos || (open != std::u16string_view::npos && open < close))
        {
            out.append(u"{{");
            ++i;
            continue;
        }
        size_t digits = i + 1;
        int64_t index = 0;
        while (digits < close && f[digits] >= u'0' && f[digits] <= u'9' && index <= count)
            index = index * 10 + (f[digits++] - u'0');
        const std::u16string_view item = f.substr(i + 1, close - i - 1);
        if (digits > i + 1 && index < count)
        {
            out.push_back(u'{');
            out.append(item);
            out.push_back(u'}');
        }
        else
        {
            out.append(u"{{");
            out.append(item);
            out.append(u"}}");
        }
        i = close + 1;
    }
    return out;
}
} // namespace

void Win36PreviewRewards(uint16_t group, const Ref<String>& title, const Ref<String>& text)
{
    std::vector<std::pair<uint16_t, uint32_t>> counts;
    const RewardGroupRow row = ConfigTables::GetRewardGroup(group);
    if (row.entries)
        for (const RewardEntry& e : *row.entries)
            if (e.itemId != 0)
                counts.emplace_back(e.itemId, e.amount);
    Win89Ctrl* preview = Win89Ctrl::Instance();
    preview->SetCounts(counts);
    preview->ShowItemList(title, text, String::Empty());
}

Ref<String> Win36FormatArgs(const Ref<String>& format, const System::FormatArg* args, int32_t count)
{
    if (!format.Get())
        return String::Empty();
    try
    {
        return String::FormatArgs(format, args, count);
    }
    catch (const System::ManagedException& e)
    {
        if (!IsFormatError(e))
            throw;
    }
    try
    {
        return String::FormatArgs(KeepMissingPlaceholders(format->View(), count), args, count);
    }
    catch (const System::ManagedException& e)
    {
        if (!IsFormatError(e))
            throw;
    }
    return format;
}

namespace
{
constexpr int32_t kTaskTabLabel = 20513;
constexpr int32_t kTitleTabLabel = 20514;
constexpr int32_t kClaimLabel = 20515;
constexpr int32_t kUnreachedLabel = 20516;
constexpr int32_t kClaimedLabel = 20009;
constexpr int32_t kMilestoneCaption = 20517;
constexpr int32_t kNotReachedKind10 = 21132;
constexpr int32_t kPreviewTitle = 28042;
constexpr int32_t kPreviewText = 21564;
constexpr int32_t kActivityTitleSide1 = 210305;
constexpr int32_t kActivityTitleSide2 = 210307;
constexpr int32_t kTitleCaptions[3] = {20519, 20521, 20520};
constexpr int32_t kNoTitle = 21560;
constexpr int32_t kTakeOff = 20880;
constexpr int32_t kWear = 20521;
constexpr int32_t kBonusLine = 20733;
constexpr int32_t kNoBonus = 21415;
constexpr const char16_t* kCountSeparator = u"/";
constexpr const char16_t* kBonusSeparator = u"  ";

constexpr Color kSelectedTab = ColourFromBytes(245, 245, 245);
constexpr Color kOtherTab = ColourFromBytes(153, 153, 153);
constexpr Color kTaskGreen = ColourFromBytes(162, 228, 97);
constexpr Color kOwnedValue = ColourFromBytes(255, 232, 94);
constexpr Color kWhite = ColourFromBytes(255, 255, 255);

void SetGraphicColour(const Ref<Text>& text, Color c) { SetColour(Ref<Graphic>(text.Get()), c); }
void SetGraphicColour(const Ref<Image>& image, Color c) { SetColour(Ref<Graphic>(image.Get()), c); }
void SetUpList(const Ref<RecyclingScrollList>& list, int32_t count)
{
    if (IsDead(list.Get()))
        return;
    list->EnsureInitialized();
    list->SetCount(count);
    list->RefreshItems();
}
// The first entry of a reward group; false for group 0 or a group without entries.
bool FirstReward(uint16_t group, RewardEntry& first)
{
    if (group == 0)
        return false;
    const RewardGroupRow row = ConfigTables::GetRewardGroup(group);
    if (!row.entries || row.entries->GetLength() == 0 || (*row.entries)[0].itemId == 0)
        return false;
    first = (*row.entries)[0];
    return true;
}
bool Visible(const WatchRow& row)
{
    const uint8_t visibility = ConditionWatchMode(row);
    const int32_t variant = ConfigTables::GetClientVariant();
    if (visibility == 0)
        return false;
    if (visibility == 2)
        return variant != 2;
    if (visibility == 3)
        return variant != 1;
    return true;
}
Ref<String> Decimal(int64_t v) { return String::New(std::to_string(v)); }
} // namespace

// ---- Row cell ----

void Win36RowCell::Refresh(int32_t index)
{
    const Ref<String> rootName = IsDead(widgets.root.Get()) ? nullptr : widgets.root->get_name();
    if (!widgets.effect && rootName && rootName == std::u16string_view(TaskTitlePanel::kMilestoneRow) && !IsDead(widgets.picture.Get()))
        widgets.effect = EffectManager::Instance()->PlayEffect(0, kMilestoneEffect, true, widgets.picture->get_transform());
    Ref<PlayerInfoView> window = UIManager::GetWindowAs<PlayerInfoView>(Win36View::kWindowId);
    if (IsDead(window.Get()))
        return;
    if (auto* filler = dynamic_cast<IWin36RowFiller*>(window->GetCurrentPanel()))
        filler->FillRow(index, widgets);
}

void PlayRowEffect(const RowWidgets& row, bool on)
{
    if (!row.effect)
        return;
    if (on)
        row.effect->Play();
    else
        row.effect->Stop();
}

// ---- Window ----

void PlayerInfoView::Ctor()
{
    mode = 255;
    tabs = System::Array<TabWidgets>::New(2);
}

Ref<String> PlayerInfoView::GetWindowName() { return String::New(u"Wn036Tasks"); }

void PlayerInfoView::OnInit()
{
    if (!IsDead(ownedToggle.Get()))
    {
        System::WeakRef<PlayerInfoView> weak = Ref<PlayerInfoView>(this);
        ownedToggle->get_valueChanged()->AddListener(System::Action<bool>::New([weak](bool on) {
            if (Ref<PlayerInfoView> self = weak.Lock(); !IsDead(self.Get()))
                self->OnOwnedToggle(on);
        }));
    }
    for (const Ref<RecyclingScrollList>& list : {firstList, secondList, titleScroll, milestoneList})
        if (!IsDead(list.Get()))
            list->EnsureInitialized();
}

void PlayerInfoView::OnShow(bool shown)
{
    if (!shown)
        SetOwnedOnly(false);
    else if (!m_Current)
        OnShowWithParams(WindowArgs());
}

void PlayerInfoView::OnShowWithParams(const WindowArgs& args)
{
    // Openers pass the mode first; none (an empty array, or a plain show) keeps the panel as it
    // was, and shows the tasks (mode 0, as the main window's entry opens it) when none was shown
    // yet: a jump that names the window without a mode (a day task's Go) would show it empty, with
    // a Close that had no panel to leave.
    const bool noMode = !args.Get() || args->GetLength() == 0;
    if (noMode && m_Current)
        return;
    mode = noMode ? 0 : (*args)[0];
    const int32_t leftTab = m_TaskPanel && m_Current == m_TaskPanel.get() ? m_TaskPanel->GetTab() : 0;
    // Mode 2 is mode 0 on its titles tab: a link that says it leads to the titles ("Earn a title")
    // shows them, not the tasks.
    const bool titles = mode == kTitlesMode;
    if (titles)
        mode = 0;
    if (mode == 0)
    {
        SetText(windowTitle, GameText::GetText(kTaskTitle));
        if (!m_TaskPanel)
            m_TaskPanel = std::make_unique<TaskTitlePanel>(*this);
        m_Current = m_TaskPanel.get();
    }
    else if (mode == 1)
    {
        const uint8_t side = PlayerData::Instance()->GetSide();
        if (side == 1)
            SetText(windowTitle, GameText::GetText(kActivityTitleSide1));
        else if (side == 2)
            SetText(windowTitle, GameText::GetText(kActivityTitleSide2));
        if (!m_ActivityPanel)
            m_ActivityPanel = std::make_shared<ActivitySlotPanel>(*this);
        m_Current = m_ActivityPanel.get();
        // The running stage's countdown, once a second while the window lives.
        const Ref<String> tick = String::New(u"OnTick");
        if (!IsInvoking(tick))
            InvokeRepeating(tick, 1.0f, 1.0f);
    }
    if (m_Current)
        m_Current->Enter();
    // Brought back, the task panel shows the tab it was left on.
    if (m_TaskPanel && m_Current == m_TaskPanel.get())
        if (const int32_t shownTab = TabToShow(leftTab, titles ? 1 : 0); shownTab != 0)
            m_TaskPanel->SelectTab(shownTab);
}

void PlayerInfoView::OnClick(const Ref<GameObject>& clicked)
{
    const bool second = !IsDead(clicked.Get()) && !IsDead(secondTabButton.Get()) &&
                        String::Equals(clicked->get_name(), secondTabButton->get_name());
    if (auto* tabbed = dynamic_cast<IWin36Tabs*>(m_Current))
        tabbed->SelectTab(second ? 1 : 0);
}

void PlayerInfoView::OnOwnedToggle(bool on)
{
    if (m_Current && m_Current == m_TaskPanel.get())
        m_TaskPanel->RefreshTitles(on);
}

void PlayerInfoView::OnWearButton()
{
    if (m_Current && m_Current == m_TaskPanel.get())
        m_TaskPanel->EquipSelected();
}

void PlayerInfoView::OnCloseButton()
{
    if (m_Current)
        m_Current->Exit();
    else
        UIManager::Back();
}

void PlayerInfoView::OnTick()
{
    if (mode == 1 && m_Current && m_Current == m_ActivityPanel.get())
        m_ActivityPanel->UpdateCountdown();
}

bool PlayerInfoView::IsOwnedOnly() const { return !IsDead(ownedToggle.Get()) && ownedToggle->get_checked(); }

void PlayerInfoView::SetOwnedOnly(bool on)
{
    if (!IsDead(ownedToggle.Get()))
        ownedToggle->SetChecked(on, false);
}

void PlayerInfoView::RefreshLists()
{
    if (!IsDead(firstList.Get()))
    {
        firstList->SetCount(ConditionWatchCtrl::Instance()->categoryCount);
        firstList->RefreshItems();
    }
    RefreshAfterClaim();
}

void PlayerInfoView::RefreshAfterClaim()
{
    if (m_Current && m_Current == m_ActivityPanel.get())
    {
        m_ActivityPanel->RefreshMilestones();
        return;
    }
    if (IsDead(milestoneList.Get()))
        return;
    milestoneList->SetCount(static_cast<int32_t>(ConditionWatchCtrl::Instance()->GetMilestones().size()));
    milestoneList->RefreshItems();
}

void PlayerInfoView::ReloadPage()
{
    if (m_Current && m_Current == m_TaskPanel.get())
    {
        m_TaskPanel->RefreshCategory();
        if (m_TaskPanel->GetTab() == 0)
            m_TaskPanel->RefreshTaskHeader();
    }
}

void PlayerInfoView::SetTabBadge(int32_t tab, bool shown)
{
    if (tabs.Get() && tab >= 0 && tab < tabs->GetLength())
        SetActive((*tabs)[tab].badge, shown);
}

Win36TaskPanel* PlayerInfoView::GetTaskPanel()
{
    return m_Current && m_Current == m_TaskPanel.get() ? m_TaskPanel.get() : nullptr;
}

Win36ActivityPanel* PlayerInfoView::GetActivityPanel()
{
    return m_Current && m_Current == m_ActivityPanel.get() ? m_ActivityPanel.get() : nullptr;
}

// ---- Task panel ----

TaskTitlePanel::TaskTitlePanel(PlayerInfoView& window) : m_Window(window) {}

void TaskTitlePanel::Enter()
{
    SetActive(m_Window.milestoneHeader, true);
    SetActive(m_Window.listGroup, true);
    SetActive(m_Window.rivalHeader, false);
    SetActive(m_Window.emptyHint, false);
    SetActive(m_Window.rerollButton, false);
    tab = 0;
    category = 0;
    ConditionWatchCtrl* watch = ConditionWatchCtrl::Instance();
    watch->CountCategories();
    SelectTab(0);
    FilterTasks(1);
    titlesShown = false;
    SetUpList(m_Window.secondList, static_cast<int32_t>(tasks.size()));
    SetUpList(m_Window.firstList, watch->categoryCount);
    if (!IsDead(m_Window.milestoneList.Get()))
    {
        m_Window.milestoneList->EnsureInitialized();
        m_Window.milestoneList->SetCount(static_cast<int32_t>(watch->GetMilestones().size()));
        m_Window.milestoneList->ScrollToIndex(watch->FirstOpenMilestone());
        m_Window.milestoneList->RefreshItems();
    }
}

void TaskTitlePanel::Exit()
{
    category = 0;
    selectedTitle = 0;
    tab = 0;
    titlesShown = false;
    m_Window.SetOwnedOnly(false);
    UIManager::Back();
}

void TaskTitlePanel::SelectTab(int32_t newTab)
{
    tab = newTab;
    if (m_Window.tabs.Get())
        for (int32_t i = 0; i < m_Window.tabs->GetLength() && i < 2; ++i)
        {
            const TabWidgets& header = (*m_Window.tabs)[i];
            SetText(header.label, GameText::GetText(i == 0 ? kTaskTabLabel : kTitleTabLabel));
            const Color c = i == tab ? kSelectedTab : kOtherTab;
            SetColour(header.background, c);
            SetGraphicColour(header.label, c);
            SetActive(header.marker, i == tab);
        }
    ConditionWatchCtrl* watch = ConditionWatchCtrl::Instance();
    if (tab == 1 && watch->titleBadge)
    {
        watch->titleBadge = false;
        m_Window.SetTabBadge(1, false);
        const bool firstBadge = m_Window.tabs.Get() && m_Window.tabs->GetLength() > 0 && !IsDead((*m_Window.tabs)[0].badge.Get()) &&
                                (*m_Window.tabs)[0].badge->get_activeSelf();
        if (!firstBadge)
        {
            MainPanelCtrl* panel = MainPanelCtrl::Instance();
            panel->ConditionBadge = false;
            panel->Refresh();
            if (MainWindow* main = MainWindow::Find())
                main->SetBadge(MainBadge::Achievement, false);
        }
    }
    SetActive(m_Window.tab0Root, tab == 0);
    SetActive(m_Window.tab1Root, tab != 0);
    if (tab == 0)
        RefreshTaskTab();
    else
        RefreshTitleTab();
}

void TaskTitlePanel::RefreshTaskHeader() { RefreshTaskTab(); }

void TaskTitlePanel::RefreshTaskTab()
{
    const uint32_t points = ConditionWatchCtrl::Instance()->CountCompleted();
    SetText(m_Window.pointsText, Decimal(points));
    SetText(m_Window.milestoneCaption, GameText::GetText(kMilestoneCaption));
    RefreshProgressBar(points);
}

float TaskTitlePanel::ProgressValue(const std::vector<uint32_t>& thresholds, uint32_t points)
{
    const size_t n = thresholds.size();
    const float share = 1.0f / static_cast<float>(n);
    float gap = 1;
    for (size_t i = 0; i < n; ++i)
    {
        if (i + 1 < n)
            gap = static_cast<float>(static_cast<int64_t>(thresholds[i + 1]) - static_cast<int64_t>(thresholds[i]));
        if (points > thresholds[i])
            continue;
        const float mark = static_cast<float>(i + 1) * share;
        if (points == thresholds[i])
            return mark;
        // A gap of 0 or less between two milestones counts as 1.
        const float step = gap > 0 ? gap : 1.0f;
        return mark - share / step * static_cast<float>(thresholds[i] - points);
    }
    return 0;
}

void TaskTitlePanel::RefreshProgressBar(uint32_t points)
{
    const Ref<Image>& bar = m_Window.progressBar;
    if (IsDead(bar.Get()))
        return;
    const std::vector<WatchRow>& milestones = ConditionWatchCtrl::Instance()->GetMilestones();
    std::vector<uint32_t> thresholds;
    for (const WatchRow& m : milestones)
        thresholds.push_back(ConditionParam(m, 1));
    bar->get_rectTransform()->set_sizeDelta(Vector2{kMilestoneWidth * static_cast<float>(thresholds.size()), 50});
    bar->set_fillAmount(0);
    if (points == 0 || thresholds.empty())
    {
        SetActive(bar->get_gameObject(), false);
        return;
    }
    SetActive(bar->get_gameObject(), true);
    bar->set_fillAmount(ProgressValue(thresholds, points));
}

bool TaskTitlePanel::CompareTask(const WatchRow& a, const WatchRow& b)
{
    const PlayerData* player = PlayerData::Instance();
    const bool aClaimed = player->HasFlag(a.claimedFlag);
    const bool bClaimed = player->HasFlag(b.claimedFlag);
    if (aClaimed != bClaimed)
        return !aClaimed;
    const bool aReached = player->HasFlag(a.reachedFlag);
    const bool bReached = player->HasFlag(b.reachedFlag);
    if (aReached != bReached)
        return aReached;
    return ConditionOrder(a) < ConditionOrder(b);
}

void TaskTitlePanel::FilterTasks(int32_t categoryNumber)
{
    tasks.clear();
    for (const WatchRow& row : ConditionWatchCtrl::Instance()->allTasks)
        if (ConditionCategory(row) == categoryNumber && Visible(row))
            tasks.push_back(row);
    std::stable_sort(tasks.begin(), tasks.end(), [](const WatchRow& a, const WatchRow& b) { return ConditionOrder(a) < ConditionOrder(b); });
    std::stable_sort(tasks.begin(), tasks.end(), &CompareTask);
    ResetTaskList();
}

void TaskTitlePanel::ResetTaskList()
{
    const Ref<RecyclingScrollList>& list = m_Window.secondList;
    if (IsDead(list.Get()))
        return;
    list->EnsureInitialized();
    list->SetCount(static_cast<int32_t>(tasks.size()));
    list->RefreshItems();
    list->ScrollToStart();
}

void TaskTitlePanel::RedrawTaskLists()
{
    if (!IsDead(m_Window.secondList.Get()))
        m_Window.secondList->RefreshItems();
    m_Window.RefreshAfterClaim();
}

int32_t TaskTitlePanel::GetTaskState(uint16_t reachedFlag, uint16_t claimedFlag)
{
    const PlayerData* player = PlayerData::Instance();
    if (!player->HasFlag(reachedFlag))
        return 3;
    return player->HasFlag(claimedFlag) ? 1 : 2;
}

void TaskTitlePanel::FillRow(int32_t index, RowWidgets& row)
{
    if (tab == 1)
    {
        FillTitleRow(index, row);
        return;
    }
    Ref<String> name = IsDead(row.root.Get()) ? nullptr : row.root->get_name();
    if (name && name == std::u16string_view(kTaskRow))
        FillTaskRow(index, row);
    else if (name && name == std::u16string_view(kMilestoneRow))
        FillMilestoneRow(index, row);
    else
        FillCategoryRow(index, row);
}

void TaskTitlePanel::FillTaskRow(int32_t index, RowWidgets& row)
{
    if (index < 0 || static_cast<size_t>(index) >= tasks.size())
        return;
    const WatchRow& task = tasks[static_cast<size_t>(index)];
    SetGraphicColour(row.title, kTaskGreen);
    if (!IsDead(row.title.Get()))
        row.title->set_fontSize(24);
    if (Ref<System::Object> sprite = NamedSprite(kButtonSprite); sprite.Get())
        SetSprite(row.actionImage, sprite);
    EnableWidget(Ref<ZorvoEngine::Behaviour>(row.icon.Get()), true);
    EnableWidget(Ref<ZorvoEngine::Behaviour>(row.mainButton.Get()), true);
    MoveRectTo(Ref<ZorvoEngine::Component>(row.mainButton.Get()), Vector2{150, 0});
    MoveRectTo(Ref<ZorvoEngine::Component>(row.actionButton.Get()), Vector2{-80, 0});
    SizeRectTo(Ref<ZorvoEngine::Component>(row.actionButton.Get()), Vector2{120, 60});
    if (!IsDead(row.actionLabel.Get()))
        row.actionLabel->set_fontSize(24);
    SetText(row.statusText, String::Empty());

    SetText(row.title, ConfigTables::GetMappedText(2, task.id));
    SetText(row.detail, Win36Format(ConfigTables::GetMappedText(3, task.id), GetProgressText(index)));
    Ref<System::Object> icon;
    if (ConditionIcon(task) != 1)
        icon = NamedSprite((kIconPattern + std::to_string(ConditionIcon(task))).c_str());
    if (!icon.Get())
        icon = NamedSprite(kGeneralIcon);
    SetSprite(row.icon, icon);

    if (RewardEntry reward; FirstReward(ConditionRewardGroup(task), reward))
    {
        SetSprite(row.mainFrame, GameUtil::GetQualitySprite(GameUtil::GetItemQuality(reward.itemId)));
        EnableWidget(Ref<ZorvoEngine::Behaviour>(row.picture.Get()), true);
        SetSprite(row.picture, GameUtil::GetItemIcon(reward.itemId));
        SetText(row.countText, GameUtil::FormatTenThousands(reward.amount, true));
        ItemCellFiller::FillKindBadge(ConfigTables::GetItemRow(reward.itemId).kind, row.itemCell.kindBadge);
        SetActive(row.extra, false);
    }
    else
        EnableWidget(Ref<ZorvoEngine::Behaviour>(row.picture.Get()), false);

    const int32_t state = GetTaskState(task.reachedFlag, task.claimedFlag);
    SetActive(row.stamp, false);
    const Ref<GameObject> action = GameObjectOf(row.actionButton);
    if (state == 1)
    {
        SetActive(row.stamp, true);
        SetActive(action, false);
    }
    else
    {
        SetActive(action, true);
        SetText(row.actionLabel, GameText::GetText(state == 2 ? kClaimLabel : kUnreachedLabel));
        const bool claimable = state == 2;
        EnableWidget(Ref<ZorvoEngine::Behaviour>(row.actionImage.Get()), claimable);
        SetGraphicColour(row.actionLabel, claimable ? kSelectedTab : kTaskGreen);
        if (!IsDead(row.actionButton.Get()))
            Game::Ui::SwitchControl(row.actionButton, claimable);
        if (claimable)
            Listen(row.actionButton, [this, index] { OnRowButton(index); });
    }
    Listen(row.mainButton, [this, index] { ShowTaskReward(index); });
}

void TaskTitlePanel::FillMilestoneRow(int32_t index, RowWidgets& row)
{
    const std::vector<WatchRow>& milestones = ConditionWatchCtrl::Instance()->GetMilestones();
    if (index < 0 || static_cast<size_t>(index) >= milestones.size())
        return;
    const WatchRow& m = milestones[static_cast<size_t>(index)];
    SetText(row.title, Decimal(ConditionParam(m, 1)));
    OverrideSprite(row.picture, NamedSprite(kClosedChest));
    const uint16_t group = ConditionRewardGroup(m);
    Listen(row.actionButton, [this, group, index] { PreviewMilestoneReward(group, index); });
    PlayRowEffect(row, false);
    const int32_t state = GetTaskState(m.reachedFlag, m.claimedFlag);
    if (state == 1)
        OverrideSprite(row.picture, NamedSprite(kOpenChest));
    else if (state == 2)
    {
        PlayRowEffect(row, true);
        Listen(row.actionButton, [this, index] { ClaimMilestone(index); });
    }
}

void TaskTitlePanel::FillCategoryRow(int32_t index, RowWidgets& row)
{
    SetActive(row.lockOverlay, false);
    SetText(row.title, ConfigTables::GetMappedText(6, index + 1));
    const std::vector<uint8_t>& badges = ConditionWatchCtrl::Instance()->categoryBadges;
    if (index < 0 || static_cast<size_t>(index) >= badges.size())
        return;
    SetActive(row.stamp, badges[static_cast<size_t>(index)] != 0);
    SetActive(row.selectMark, index == category);
    Listen(row.actionButton, [this, index] { SelectCategory(index); });
}

Ref<String> TaskTitlePanel::GetProgressText(int32_t index)
{
    if (index < 0 || static_cast<size_t>(index) >= tasks.size())
        return String::Empty();
    const WatchRow& task = tasks[static_cast<size_t>(index)];
    PlayerData* player = PlayerData::Instance();
    const uint32_t param = ConditionParam(task, 1);
    const uint8_t p = static_cast<uint8_t>(param & 0xFF);
    switch (task.conditionKind)
    {
    case 3: return Decimal(Win105Ctrl::Instance()->FriendCount);
    case 6: return Decimal(player->GetLevel());
    case 10:
    {
        const uint16_t value = Win88Ctrl::Instance()->progressValue;
        return value == 0 ? GameText::GetText(kNotReachedKind10) : Decimal(value);
    }
    case 11: return Decimal(player->GetCurrency3());
    case 15: return Decimal(ConditionWatchCtrl::Instance()->CountCompleted());
    case 16:
    {
        // The answer of a cached id runs during the query; another shows on a later refresh.
        m_QueriedText = String::Empty();
        const uint8_t id = static_cast<uint8_t>(ConditionParam(task, 2) & 0xFF);
        Ref<String>* holder = &m_QueriedText;
        Mod4Sub106Ctrl* cache = Mod4Sub106Ctrl::Instance();
        if (param == 1)
            cache->QueryOne106(id, [holder, id](bool, const PairEntries& e) {
                if (auto it = e.find(id); it != e.end())
                    *holder = Decimal(it->second.count);
            });
        else if (param == 2)
            cache->QueryOne114(id, [holder, id](bool, const Value16Entries& e) {
                if (auto it = e.find(id); it != e.end())
                    *holder = Decimal(it->second.value);
            });
        else if (param == 3)
            cache->QueryOne119(id, [holder, id](bool, const Value32Entries& e) {
                if (auto it = e.find(id); it != e.end())
                    *holder = Decimal(it->second.value);
            });
        else
            return String::Empty();
        Ref<String> shown = m_QueriedText;
        m_QueriedText = nullptr;
        return shown;
    }
    case 17: return Decimal(GameUtil::CountMatchingA(p));
    case 18: return Decimal(player->CountRolesByGrade(p, false));
    case 19: return Decimal(player->CountRolesByStepTier(p, false));
    case 20: return Decimal(player->CountRolesByRowByte60(p, false));
    case 21: return Decimal(player->CountRolesWithLevel(p));
    case 22: return Decimal(player->CountRolesByByte3(p, false));
    case 23: return Decimal(GameUtil::CountMatchingB(p));
    case 24:
    {
        int32_t set = 0;
        for (int32_t flag = 4001; flag <= 4254; ++flag)
            set += player->HasFlag(flag) ? 1 : 0;
        return Decimal(set);
    }
    case 25: return Decimal(player->GetFormationPower());
    case 28: return Decimal(GameUtil::CountMatchingC(p));
    default: return String::Empty();
    }
}

void TaskTitlePanel::OnRowButton(int32_t index)
{
    if (tab == 0)
    {
        if (index >= 0 && static_cast<size_t>(index) < tasks.size())
            ConditionWatchCtrl::Instance()->ClaimTask(tasks[static_cast<size_t>(index)].id);
        return;
    }
    selectedTitle = index;
    RefreshTitleDetails();
    RedrawTitleList();
}

void TaskTitlePanel::ShowTaskReward(int32_t index)
{
    if (index < 0 || static_cast<size_t>(index) >= tasks.size())
        return;
    if (RewardEntry reward; FirstReward(ConditionRewardGroup(tasks[static_cast<size_t>(index)]), reward))
        GameUtil::ShowItemTip(reward.itemId);
}

void TaskTitlePanel::ClaimMilestone(int32_t index)
{
    const std::vector<WatchRow>& milestones = ConditionWatchCtrl::Instance()->GetMilestones();
    if (index >= 0 && static_cast<size_t>(index) < milestones.size())
        ConditionWatchCtrl::Instance()->ClaimTask(milestones[static_cast<size_t>(index)].id);
}

void TaskTitlePanel::SelectCategory(int32_t index)
{
    category = index;
    FilterTasks(index + 1);
    if (!IsDead(m_Window.firstList.Get()))
        m_Window.firstList->RefreshItems();
}

void TaskTitlePanel::PreviewMilestoneReward(uint16_t group, int32_t index)
{
    const std::vector<WatchRow>& milestones = ConditionWatchCtrl::Instance()->GetMilestones();
    if (index < 0 || static_cast<size_t>(index) >= milestones.size())
        return;
    const int32_t threshold = static_cast<int32_t>(ConditionParam(milestones[static_cast<size_t>(index)], 1));
    Win36PreviewRewards(group, GameText::GetText(kPreviewTitle), Win36Format(GameText::GetText(kPreviewText), threshold));
}

// ---- Title tab ----

void TaskTitlePanel::RefreshTitleTab()
{
    RefreshTitles(m_Window.IsOwnedOnly());
    selectedTitle = 0;
    if (m_Window.titleCaptions.Get())
        for (int32_t i = 0; i < m_Window.titleCaptions->GetLength() && i < 3; ++i)
            SetText((*m_Window.titleCaptions)[i], GameText::GetText(kTitleCaptions[i]));
    RefreshTitleDetails();
}

void TaskTitlePanel::RefreshTitles(bool ownedOnly)
{
    ConditionWatchCtrl* watch = ConditionWatchCtrl::Instance();
    std::vector<TitleRow>& list = m_Window.titleList;
    list = watch->BuildTitleList(ownedOnly);
    const PlayerData* player = PlayerData::Instance();
    for (size_t i = 0, j = 0; i < list.size(); ++i)
        if (player->HasFlag(TitleOwnedFlag(list[i])))
            std::swap(list[j++], list[i]);
    const Ref<RecyclingScrollList>& scroll = m_Window.titleScroll;
    if (!IsDead(scroll.Get()))
    {
        if (!titlesShown)
        {
            scroll->EnsureInitialized();
            titlesShown = true;
        }
        scroll->SetCount(static_cast<int32_t>(list.size()));
        scroll->RefreshItems();
    }
    SetText(m_Window.ownedCountText, String::Concat(Decimal(watch->ownedTitleCount), String::New(kCountSeparator),
                                                    Decimal(static_cast<int64_t>(watch->titles.size()))));
}

void TaskTitlePanel::RefreshTitleDetails()
{
    ConditionWatchCtrl* watch = ConditionWatchCtrl::Instance();
    const auto showEmblems = [this](const Ref<System::Object>& sprite, bool shown) {
        if (!m_Window.emblems.Get())
            return;
        for (const Ref<Image>& image : *m_Window.emblems)
        {
            if (shown)
                SetSprite(image, sprite);
            SetActive(GameObjectOf(image), shown);
        }
    };
    if (watch->equippedTitle != 0)
    {
        TitleRow worn{};
        for (const TitleRow& t : watch->titles)
            if (t.id == watch->equippedTitle)
                worn = t;
        const Color c = UIPalette::GetColorForCode(worn.colorCode);
        SetGraphicColour(m_Window.wornTitleText, c);
        SetText(m_Window.wornTitleText, ConfigTables::GetMappedText(4, worn.id));
        SetActive(m_Window.emblemPlaceholder, false);
        if (TitleEmblem(worn) == 0)
            showEmblems(nullptr, false);
        else
            showEmblems(NamedSprite((kEmblemPattern + std::to_string(TitleEmblem(worn))).c_str()), true);
    }
    else
    {
        SetText(m_Window.wornTitleText, GameText::GetText(kNoTitle));
        showEmblems(nullptr, false);
        SetActive(m_Window.emblemPlaceholder, true);
    }
    SetText(m_Window.bonusText, GetTitleBonusText());
    const std::vector<TitleRow>& list = m_Window.titleList;
    const bool worn = selectedTitle >= 0 && static_cast<size_t>(selectedTitle) < list.size() &&
                      list[static_cast<size_t>(selectedTitle)].id == watch->equippedTitle;
    SetText(m_Window.wearLabel, GameText::GetText(worn ? kTakeOff : kWear));
}

void TaskTitlePanel::RedrawTitleList()
{
    if (!IsDead(m_Window.titleScroll.Get()))
        m_Window.titleScroll->RefreshItems();
}

void TaskTitlePanel::EquipSelected() { ConditionWatchCtrl::Instance()->EquipTitle(selectedTitle); }

Ref<String> TaskTitlePanel::GetTitleBonusText() const
{
    std::vector<std::pair<uint8_t, uint32_t>> totals;
    const PlayerData* player = PlayerData::Instance();
    const auto add = [&totals](uint8_t stat, uint32_t value) {
        for (auto& [s, total] : totals)
            if (s == stat)
            {
                total += value;
                return;
            }
        totals.emplace_back(stat, value);
    };
    for (const TitleRow& t : m_Window.titleList)
        if (player->HasFlag(TitleOwnedFlag(t)))
        {
            add(TitleStat1(t), TitleValue1(t));
            add(TitleStat2(t), TitleValue2(t));
        }
    if (totals.empty())
        return GameText::GetText(kNoBonus);
    Ref<String> text = String::Empty();
    for (const auto& [stat, total] : totals)
        if (stat != 0)
            text = String::Concat(text, Win36Format(GameText::GetText(kBonusLine), GameUtil::GetStatName(stat)),
                                  String::Concat(Decimal(total), String::New(kBonusSeparator)));
    return text;
}

void TaskTitlePanel::FillTitleRow(int32_t index, RowWidgets& row)
{
    const std::vector<TitleRow>& list = m_Window.titleList;
    if (index < 0 || static_cast<size_t>(index) >= list.size())
        return;
    const TitleRow& t = list[static_cast<size_t>(index)];
    SetText(row.title, ConfigTables::GetMappedText(4, t.id));
    SetText(row.detail, ConfigTables::GetMappedText(5, t.id));
    const bool owned = PlayerData::Instance()->HasFlag(TitleOwnedFlag(t));
    const Color main = owned ? kWhite : kOtherTab;
    const Color value = owned ? kOwnedValue : kOtherTab;
    SetGraphicColour(row.title, main);
    SetGraphicColour(row.detail, main);
    SetGraphicColour(row.icon, main);
    SetGraphicColour(row.countText, value);
    SetGraphicColour(row.extraText, value);
    SetActive(row.selectMark, index == selectedTitle);
    const uint16_t worn = ConditionWatchCtrl::Instance()->equippedTitle;
    SetActive(row.stamp, worn != 0 && worn == t.id);
    const auto bonus = [](uint8_t stat, uint16_t amount) {
        if (stat == 0 || amount == 0)
            return String::Empty();
        return String::Concat(Win36Format(GameText::GetText(kBonusLine), GameUtil::GetStatName(stat)), Decimal(amount));
    };
    SetText(row.countText, bonus(TitleStat1(t), TitleValue1(t)));
    SetText(row.extraText, bonus(TitleStat2(t), TitleValue2(t)));
    Listen(row.actionButton, [this, index] { OnRowButton(index); });
}
} // namespace Game
