#include "Game/Module4/Views/Win109View.h"
#include "Game/Foundation/GameClasses.h"
#include "Game/Player/SpendRule.h"
#include "Game/Foundation/SerializableStruct.h"

#include "Game/Data/Palette/UIPalette.h"
#include "Game/Data/Rows/ItemRows.h"
#include "Game/Foundation/EngineNames.h"
#include "Game/Module3Panels/Win80Ctrl.h"
#include "Game/Module4/Mod3Sub30Ctrl.h"
#include "Game/Module4/Win89Ctrl.h"
#include "Game/Network/NetManager.h"
#include "Game/Network/PacketIO.h"
#include "Game/Player/FeatureGates.h"
#include "Game/Player/PlayerData.h"
#include "Game/Player/ResourceAmounts.h"
#include "Game/Roles/Windows/ViewWidgets.h"
#include "Game/Text/GameText.h"
#include "Game/UI/GameUi.h"
#include "Game/UI/Widgets/TabBarWidget.h"
#include "ScriptingAPI/Bindings/ComponentBindings.h"
#include "ScriptingAPI/Bindings/RectTransformBindings.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/UI/Image.h"
#include "ScriptingAPI/UI/Text.h"

#include <cstdio>

namespace Game
{
using ZorvoEngine::UI::Text;
using namespace ViewWidgets;

GAME_DEFINE_CLASS(CentredRowLayout)
{
    ZORVO_FIELDS(GAME_CENTRED_ROW_LAYOUT_FIELDS)
    ZORVO_METHOD(Arrange);
}
// Serialized with its cell, so that a cloned row holds its own widgets.
GAME_DEFINE_SERIALIZABLE_STRUCT(Win109RewardPart, "Win109RewardPart", GAME_WIN109_REWARD_PART_FIELDS)
GAME_DEFINE_CLASS(Win109TaskCell)
{
    ZORVO_FIELDS(GAME_WIN109_TASK_CELL_FIELDS)
    ZORVO_METHOD(OnGoClicked);
}
GAME_DEFINE_CLASS(Win109View)
{
    ZORVO_FIELDS(GAME_WIN109_VIEW_FIELDS)
    ZORVO_CTOR();
    ZORVO_METHOD(OnTabClicked);
    ZORVO_METHOD(OnTierClicked);
    ZORVO_METHOD(OpenShop);
    ZORVO_METHOD(CloseAll);
}

namespace
{
// The window while it is loaded and alive.
Ref<Win109View> LoadedWindow()
{
    Ref<Win109View> view = UIManager::GetWindowAs<Win109View>(Win109View::kWindowId);
    return IsDead(view.Get()) ? nullptr : view;
}
// The text of the id with {0} filled by composite formatting; a missing text stays empty.
// The text of the id with its count, filled by the texts' one rule (the word after the count follows it).
Ref<String> Filled(int32_t id, int32_t value) { return GameText::GetTextWith(id, value); }
Ref<String> Fixed(const char* format, int a, int b, int c = 0, int d = 0)
{
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, format, a, b, c, d);
    return String::New(buffer);
}
} // namespace

// ---- CentredRowLayout ----------------------------------------------------------------------------

void CentredRowLayout::Arrange()
{
    if (!objects.Get() || objects->GetLength() == 0)
        return;
    if (Ref<GameObject> first = (*objects)[0]; !IsDead(first.Get()))
        if (Ref<ZorvoEngine::RectTransform> rect = System::As<ZorvoEngine::RectTransform>(first->get_transform()); rect.Get())
        {
            const ZorvoEngine::Rect r = rect->get_rect();
            itemSize = Vector2{r.m_Width, r.m_Height};
        }
    std::vector<Ref<GameObject>> active;
    for (int32_t i = 0; i < objects->GetLength(); ++i)
        if (Ref<GameObject> o = (*objects)[i]; !IsDead(o.Get()) && o->get_activeSelf())
            active.push_back(o);
    const int32_t n = static_cast<int32_t>(active.size());
    for (int32_t j = 0; j < n; ++j)
        Place(active[static_cast<size_t>(j)], Offset(j, n));
}

void CentredRowLayout::Place(const Ref<GameObject>& object, float offset)
{
    if (axis != 0 && axis != 1)
        return;
    Ref<ZorvoEngine::Transform> t = object->get_transform();
    ZorvoEngine::Vector3 at = t->get_localPosition();
    if (axis == 0)
        at.x = (itemSize.x + spacing) * offset;
    else
        at.y = (itemSize.y + spacing) * offset;
    t->set_localPosition(at);
}

// ---- Win109TaskCell ------------------------------------------------------------------------------

ZorvoEngine::Color Win109TaskCell::KindColour(uint8_t kind)
{
    if (kind == 1 || kind == 3 || kind == 5)
        return UIPalette::Entry(kFirstColour);
    if (kind == 2 || kind == 4 || kind == 6)
        return UIPalette::Entry(kSecondColour);
    return UIPalette::Entry(kThirdColour);
}

void Win109TaskCell::Fill(int32_t index)
{
    Ref<Win109View> view = LoadedWindow();
    // The list's length follows the selected tab, so the rows read that tab's tasks.
    const std::vector<ActivityEntry>* tasks = view.Get() ? &view->GetTabTasks() : nullptr;
    Ref<GameObject> self = get_gameObject();
    if (!tasks || index < 0 || static_cast<size_t>(index) >= tasks->size())
    {
        m_Task.reset();
        SetActive(self, false);
        return;
    }
    m_Task = (*tasks)[static_cast<size_t>(index)];
    const ActivityEntry& task = *m_Task;
    SetText(nameText, task.GetName());
    SetSprite(icon, GetSpriteSource() ? GetSpriteSource()->GetSprite(task.GetIconName()) : nullptr);
    SetText(pointsLabel, Filled(kPointsText, static_cast<int32_t>(task.GetPoints())));
    SetText(progressText, Fixed("%d/%d", static_cast<int>(task.GetProgress()), static_cast<int>(task.GetTarget())));
    if (!IsDead(descriptionText.Get()))
    {
        descriptionText->set_text(task.GetDescription() ? task.GetDescription() : String::Empty());
        const float size = static_cast<float>(descriptionText->get_fontSize());
        const bool oneLine = descriptionText->get_preferredHeight() <= size * descriptionText->get_lineSpacing() + size / 2;
        // Upper-centre for one line, upper-left for more.
        descriptionText->set_alignment(oneLine ? 1 : 0);
    }
    ShowRewards(task.GetRewardKinds());
    ShowTimeWindow(task.GetCurrentWindow());
    if (task.IsDone())
        ShowMark(1);
    else if (task.IsAllWindowsOver())
        ShowMark(2);
    else if (const uint16_t jump = task.GetExtra1(); jump == 0)
        ShowMark(3);
    else if (jump == 1 || jump == 2)
        ShowMark(0);
    SetActive(self, true);
}

void Win109TaskCell::ShowMark(int32_t k)
{
    for (int32_t i = 0; stateMarks.Get() && i < stateMarks->GetLength(); ++i)
        SetActive((*stateMarks)[i], i == k);
}

void Win109TaskCell::ShowRewards(const std::array<uint8_t, 3>& kinds)
{
    const int32_t places = rewardParts.Get() ? rewardParts->GetLength() : 0;
    bool shown = false;
    for (int32_t i = 0; i < places && i < static_cast<int32_t>(kinds.size()); ++i)
    {
        const Win109RewardPart& part = (*rewardParts)[i];
        const uint8_t k = kinds[static_cast<size_t>(i)];
        if (k >= 1 && k <= 8)
        {
            SetText(part.label, GameText::GetText(kRewardKindTexts[k]));
            SetColour(Ref<ZorvoEngine::UI::Graphic>(part.label.Get()), KindColour(k));
            SetActive(part.slot, true);
            shown = true;
        }
        else
            SetActive(part.slot, false);
    }
    if (!shown && places > 0)
    {
        const Win109RewardPart& first = (*rewardParts)[0];
        const uint8_t k = kinds[0];
        SetText(first.label, GameText::GetText(k < kRewardKindTexts.size() ? kRewardKindTexts[k] : kRewardKindTexts[0]));
        SetColour(Ref<ZorvoEngine::UI::Graphic>(first.label.Get()), KindColour(7));
        SetActive(first.slot, true);
    }
    if (!IsDead(rewardLayout.Get()))
        rewardLayout->Arrange();
}

void Win109TaskCell::ShowTimeWindow(uint32_t packed)
{
    if (packed == 0)
    {
        SetText(timeText, GameText::GetText(kAnyTimeText));
        return;
    }
    SetText(timeText, Fixed("%02d:%02d-%02d:%02d", static_cast<int>(packed & 0xFF), static_cast<int>((packed >> 8) & 0xFF),
                            static_cast<int>((packed >> 16) & 0xFF), static_cast<int>((packed >> 24) & 0xFF)));
}

void Win109TaskCell::OnGoClicked()
{
    if (!m_Task || m_Task->IsDone())
        return;
    System::WeakRef<Win109TaskCell> weak = Ref<Win109TaskCell>(this);
    GameUtil::JumpTo(static_cast<uint8_t>(m_Task->GetExtra1()), m_Task->GetExtra2(), static_cast<uint8_t>(m_Task->GetExtra3()),
                     [weak](int32_t result) {
                         if (Ref<Win109TaskCell> self = weak.Lock(); self.Get())
                             self->OnJumpDone(result);
                     });
}

void Win109TaskCell::OnJumpDone(int32_t result)
{
    if (result != 2)
        return;
    if (Ref<Win109View> view = LoadedWindow(); view.Get())
        view->CloseAll();
}

// ---- Win109View ----------------------------------------------------------------------------------

void Win109View::Ctor()
{
    helpTexts = System::Array<Ref<Text>>::New(6);
    tierSlots = System::Array<Win109Slot>::New(4);
}

Ref<String> Win109View::GetWindowName() { return String::New(u"Wn109Daily"); }

void Win109View::OnInit() { Init(); }

void Win109View::Init()
{
    for (int32_t i = 0; i < 6; ++i)
        SetText(At(helpTexts, i), GameText::GetText(kHelpTexts[i]));
    InitSlots();
}

void Win109View::InitSlots()
{
    if (!IsDead(taskList.Get()))
        taskList->EnsureInitialized();
    for (int32_t j = 0; tierSlots.Get() && j < tierSlots->GetLength(); ++j)
        (*tierSlots)[j].PlayEffect();
}

void Win109View::OnShow(bool shown)
{
    Mod4Sub17Ctrl* ctrl = Mod4Sub17Ctrl::Instance();
    if (!shown)
    {
        ctrl->UpdateReminder();
        return;
    }
    System::WeakRef<Win109View> weak = Ref<Win109View>(this);
    const int32_t opening = TabToShow(tab, 0);
    ctrl->RequestDaily([weak, opening] {
        if (Ref<Win109View> self = weak.Lock(); !IsDead(self.Get()))
            self->Refresh(opening);
    });
}

void Win109View::Refresh(int32_t opening)
{
    const Mod4Sub17Ctrl* ctrl = Mod4Sub17Ctrl::Instance();
    const bool shown[3] = {true, !ctrl->GetTaskList1().empty(), !ctrl->GetTaskList2().empty()};
    // A tab whose list the answer left empty is not shown: the first tab stands for it.
    ShowTab(opening > 0 && opening < 3 && shown[opening] ? opening : 0);
    if (IsDead(tabBar.Get()))
        return;
    if (tabBar->selectableStrip.Count() == 0)
        tabBar->Init();
    for (int32_t i = 1; i < 3 && i < tabBar->selectableStrip.Count(); ++i)
        SetActive((*tabBar->selectableStrip.tabs)[i].GetGameObject(), shown[i]);
}

void Win109View::OnTabClicked(int32_t t)
{
    if (t != tab)
        ShowTab(t);
}

void Win109View::ShowTab(int32_t t)
{
    tab = t;
    if (!IsDead(tabBar.Get()))
        tabBar->SelectTab(t);
    const Mod4Sub17Ctrl* ctrl = Mod4Sub17Ctrl::Instance();
    m_TabTasks = t == 1 ? ctrl->GetTaskList1() : t == 2 ? ctrl->GetTaskList2() : ctrl->GetTaskList0();
    if (!IsDead(taskList.Get()))
    {
        taskList->EnsureInitialized();
        taskList->SetCount(static_cast<int32_t>(m_TabTasks.size()));
        taskList->ScrollToIndex(0);
        taskList->RefreshItems();
    }
    points = ctrl->GetPoints();
    RefreshPoints(points);
    RefreshTiers();
}

void Win109View::RefreshPoints(uint16_t p)
{
    SetText(pointsText, Filled(kPointsText, static_cast<int32_t>(p)));
    if (!IsDead(pointsBar.Get()))
        pointsBar->set_fillAmount(static_cast<float>(p - Mod4Sub17Ctrl::Instance()->GetPageBase()) / 100.0f);
}

int32_t Win109View::TierState(const ActivityRewardBox& tier, uint16_t points)
{
    if (tier.IsClaimed())
        return Win109Slot::kTaken;
    return points < tier.GetThreshold() ? Win109Slot::kOpen : Win109Slot::kReady;
}

void Win109View::RefreshTiers()
{
    pageTiers = Mod4Sub17Ctrl::Instance()->GetPageTiers();
    for (int32_t j = 0; j < 4 && tierSlots.Get() && j < tierSlots->GetLength(); ++j)
    {
        const Win109Slot& slot = (*tierSlots)[j];
        const std::optional<ActivityRewardBox>& tier = pageTiers[static_cast<size_t>(j)];
        if (!tier)
            continue;
        slot.SetThreshold(static_cast<int32_t>(tier->GetThreshold()));
        slot.SetState(TierState(*tier, points));
    }
}

void Win109View::OnTierClicked(int32_t index)
{
    if (index < 0 || index >= 4 || !pageTiers[static_cast<size_t>(index)])
        return;
    const ActivityRewardBox& tier = *pageTiers[static_cast<size_t>(index)];
    Mod4Sub17Ctrl::Instance()->selectedTier = tier;
    std::vector<std::pair<uint16_t, uint32_t>> counts;
    for (const RewardEntry& reward : tier.GetRewards())
        counts.emplace_back(reward.itemId, reward.amount);
    Win89Ctrl::Instance()->SetCounts(counts);
    if (points >= tier.GetThreshold() && !tier.IsClaimed())
    {
        PacketIO::BeginRequest();
        PacketIO::WriteByte(tier.GetIndex());
        NetManager::SendRequest(4, 19, true);
        return;
    }
    ShowTierRewards(tier);
}

void Win109View::ShowTierRewards(const ActivityRewardBox& tier)
{
    const Ref<String> title = GameText::GetText(kTierTitle + tier.GetIndex());
    const Ref<String> text = Filled(kThresholdText, static_cast<int32_t>(tier.GetThreshold()));
    Win89Ctrl* preview = Win89Ctrl::Instance();
    if (PlayerData::Instance()->GetTier() < kBuyingTier || tier.IsClaimed())
    {
        preview->ShowItemList(title, text, GameText::GetText(kNotForSaleText), nullptr, nullptr);
        return;
    }
    System::WeakRef<Win109View> weak = Ref<Win109View>(this);
    preview->ShowItemList(title, text, Filled(kPriceText, static_cast<int32_t>(tier.GetPrice())), [weak] {
        if (Ref<Win109View> self = weak.Lock(); !IsDead(self.Get()))
            self->OnBuyTier();
    });
}

void Win109View::OnBuyTier()
{
    const std::optional<ActivityRewardBox>& selected = Mod4Sub17Ctrl::Instance()->selectedTier;
    if (!selected)
        return;
    for (size_t place = 0; place < pageTiers.size(); ++place)
    {
        if (!pageTiers[place] || pageTiers[place]->GetIndex() != selected->GetIndex())
            continue;
        if (place > 0 && pageTiers[place - 1] && !pageTiers[place - 1]->IsClaimed())
        {
            GameUtil::ShowMessage(GameText::GetText(kEarlierTierText), kMessageNotice);
            return;
        }
        break;
    }
    if (Mod4Sub17Ctrl::Instance()->skipConfirm)
        BuyTier();
    else
        ConfirmBuyTier();
}

void Win109View::ConfirmBuyTier()
{
    const std::optional<ActivityRewardBox>& selected = Mod4Sub17Ctrl::Instance()->selectedTier;
    if (!selected)
        return;
    // The box's check is the player's wish not to be asked again: its answer is 1000. The second
    // button declines: it only closes the box.
    System::WeakRef<Win109View> weak = Ref<Win109View>(this);
    CheckDialog dialog;
    dialog.title = GameText::GetText(kTierTitle + selected->GetIndex());
    dialog.text = GameText::GetText(kConfirmText);
    dialog.amount = String::New(std::to_string(selected->GetPrice()));
    dialog.label1 = GameText::GetText(kDeclineText);
    dialog.onButton1 = [] {};
    dialog.label2 = GameText::GetText(kBuyText);
    dialog.onButton2 = [weak](bool checked) {
        if (Ref<Win109View> self = weak.Lock(); !IsDead(self.Get()))
            self->OnBuyConfirmed(checked ? 1000 : 0);
    };
    GameUtil::ShowCheckDialog(dialog);
}

void Win109View::OnBuyConfirmed(int32_t value)
{
    Mod4Sub17Ctrl::Instance()->skipConfirm = value == 1000;
    BuyTier();
}

void Win109View::BuyTier()
{
    const std::optional<ActivityRewardBox>& selected = Mod4Sub17Ctrl::Instance()->selectedTier;
    if (!selected)
        return;
    const Spend::Ask ask{1, selected->GetPrice()};
    if (const Spend::Refusal refusal = Spend::Check(ask); refusal != Spend::Refusal::None)
    {
        Win89Ctrl::Instance()->OnClose();
        Spend::Tell(refusal, ask);
        return;
    }
    System::WeakRef<Win109View> weak = Ref<Win109View>(this);
    Mod3Sub30Ctrl::Instance()->UseSimple(
        selected->GetActionId(),
        [weak](bool ok) {
            if (Ref<Win109View> self = weak.Lock(); !IsDead(self.Get()))
                self->OnTierBought(ok);
        },
        0);
}

void Win109View::OnTierBought(bool ok)
{
    if (!ok)
        return;
    Win89Ctrl::Instance()->OnClose();
    RefreshTiers();
}

void Win109View::OpenShop()
{
    Win80Ctrl::Instance();
    UIManager::Navigate(Win80Ctrl::kWindowId, {7, 21, 0});
}

void Win109View::CloseAll()
{
    Win89Ctrl::Instance()->OnClose();
    UIManager::Back();
}
} // namespace Game
