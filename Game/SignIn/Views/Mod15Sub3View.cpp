#include "Game/SignIn/Views/Mod15Sub3View.h"

#include "Game/Behaviour/GameGeneric.h"
#include "Game/Data/ConfigTables.h"
#include "Game/Data/Palette/UIPalette.h"
#include "Game/Foundation/EngineNames.h"
#include "Game/Foundation/GameClasses.h"
#include "Game/Module4/Win89Ctrl.h"
#include "Game/Player/PlayerData.h"
#include "Game/Roles/RoleListFilter.h"
#include "Game/Roles/Windows/ViewWidgets.h"
#include "Game/Scene/EffectManager.h"
#include "Game/Shared/LayoutContract.h"
#include "Game/SignIn/Mod15Sub3Ctrl.h"
#include "Game/Text/GameSprites.h"
#include "Game/Text/GameText.h"
#include "Game/Text/GameUtil.h"
#include "Game/UI/Cells/ItemTips.h"
#include "Game/UI/Components/SpriteFrameAnimation.h"
#include "Game/UI/Framework/UIControlLook.h"
#include "Game/UI/GameUi.h"
#include "ScriptingAPI/Bindings/ComponentBindings.h"
#include "ScriptingAPI/Bindings/ObjectBindings.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/UI/Buttons.h"
#include "ScriptingAPI/UI/Image.h"
#include "ScriptingAPI/UI/Text.h"

#include <string>

namespace Game
{
using ZorvoEngine::UI::Text;
using namespace ViewWidgets;

GAME_DEFINE_CLASS(Mod15Sub3DayCell)
{
    ZORVO_FIELDS(GAME_MOD15_SUB3_DAY_CELL_FIELDS)
}

GAME_DEFINE_CLASS(Mod15Sub3Row)
{
    ZORVO_FIELDS(GAME_MOD15_SUB3_ROW_FIELDS)
}

GAME_DEFINE_CLASS(Mod15Sub3View)
{
    ZORVO_FIELDS(GAME_MOD15_SUB3_VIEW_FIELDS)
    ZORVO_METHOD(Back);
    ZORVO_METHOD(OpenWindow83);
    ZORVO_METHOD(OnGrandPrizeRoleButton);
}

namespace
{
Ref<GameObject> ObjectOf(const Ref<Text>& text) { return IsDead(text.Get()) ? nullptr : text->get_gameObject(); }
Ref<GameObject> ParentOf(const Ref<Text>& text)
{
    if (IsDead(text.Get()))
        return nullptr;
    Ref<Transform> parent = text->get_transform()->get_parent();
    return IsDead(parent.Get()) ? nullptr : parent->get_gameObject();
}
void SetOverride(const Ref<Image>& image, const Ref<System::Object>& sprite)
{
    if (!IsDead(image.Get()))
        image->set_overrideSprite(System::As<ZorvoEngine::Sprite>(sprite));
}
} // namespace

// ---- Day cell ----

void Mod15Sub3DayCell::Bind()
{
    const Ref<GameObject> self = get_gameObject();
    if (IsDead(button.Get()))
        button = self->GetComponent<Button>();
    Layout::Bind(frame, self, kFrame);
    Layout::BindObject(claimMark, self, kClaimMark);
    Layout::BindObject(selection, self, kSelection);
    Layout::Bind(icon, self, kIcon);
    Layout::Bind(countText, self, kCount);
    Layout::BindObject(claimedStamp, self, kStamp);
    Layout::Bind(statusText, self, kStatus);
    Layout::Bind(tierText, self, kTierText);
    Layout::BindObject(makeUpMark, self, kMakeUpMark);
    Layout::BindObject(tierBadge, self, kTierBadge);
    Layout::Bind(roleFrame, self, kRoleFrame);
    Layout::BindObject(roleMark, self, kRoleMark);
}

void Mod15Sub3DayCell::Refresh()
{
    const Ref<Mod15ItemEntry>& e = GetData();
    System::WeakRef<Mod15Sub3DayCell> weak = Ref<Mod15Sub3DayCell>(this);
    Listen(button, [weak] {
        if (Ref<Mod15Sub3DayCell> self = weak.Lock(); !IsDead(self.Get()))
            self->OnClick();
    });
    if (!e)
        return;
    const ItemRow row = ConfigTables::GetItemRow(e->itemId);
    SetText(countText, e->countText);
    SetOverride(icon, GameUtil::GetItemIcon(e->itemId));
    SetOverride(frame, GameUtil::GetQualitySprite(row.quality));
    SetActive(tierBadge, e->hasBonus);
    SetActive(ObjectOf(tierText), e->hasBonus);
    SetText(tierText, e->tierText);
    SetActive(claimMark, e->todayMark || e->makeUpMark);
    SetActive(makeUpMark, e->makeUpMark);
    SetActive(claimedStamp, e->claimed);
    const bool settled = e->IsBonusSettled();
    const ZorvoEngine::Color tint = e->claimed && settled ? kGrey : kWhite;
    SetColour(Ref<ZorvoEngine::UI::Graphic>(icon.Get()), tint);
    SetColour(Ref<ZorvoEngine::UI::Graphic>(frame.Get()), tint);
    SetColour(Ref<ZorvoEngine::UI::Graphic>(countText.Get()), tint);
    // A day claimed with its bonus settled has nothing left to give: greyed, with its stamp, it is no
    // control any more.
    if (!big && !IsDead(button.Get()))
        Game::Ui::ShowAsPlain(button, e->claimed && settled);
    SetText(statusText, e->statusText);
    SetColour(Ref<ZorvoEngine::UI::Graphic>(statusText.Get()), settled ? kSettledStatus : kOpenStatus);
    SetActive(roleMark, row.kind == Mod15ItemEntry::kRoleCardKind);
    SetActive(IsDead(roleFrame.Get()) ? nullptr : roleFrame->get_gameObject(), false);
    if (!big)
        return;
    SetActive(roleMark, false);
    SetActive(tierBadge, false);
    SetBigLook();
    if (e->isRoleCard && !IsDead(roleFrame.Get()))
    {
        roleFrame->get_gameObject()->SetActive(true);
        SetOverride(roleFrame, GameUtil::GetOffsetSprite(e->roleRow.grade + 1));
    }
}

void Mod15Sub3DayCell::SetSelected(bool selected) { SetActive(selection, selected); }

void Mod15Sub3DayCell::SetBigLook()
{
    SetActive(selection, false);
    SetActive(claimMark, false);
    SetActive(claimedStamp, false);
    SetActive(makeUpMark, false);
    SetActive(ObjectOf(tierText), false);
    const Ref<Mod15ItemEntry>& e = GetData();
    SetActive(ObjectOf(countText), !(e && e->isRoleCard));
}

void Mod15Sub3DayCell::OnClick()
{
    if (onClick)
        onClick(Ref<Mod15Sub3DayCell>(this));
}

void Mod15Sub3DayCell::CloseWindow84() { UIManager::Close(84); }

// ---- Row ----

void Mod15Sub3Row::Ctor() { cellsPerRow = 7; }

void Mod15Sub3Row::Awake()
{
    view = UIManager::GetWindowAs<Mod15Sub3View>(Mod15Sub3View::kWindowId);
    EnsureCells();
}

void Mod15Sub3Row::EnsureCells()
{
    if (m_CellsMade)
        return;
    m_CellsMade = true;
    if (!cells.Get())
        cells = Mod15Sub3CellArray::New(cellsPerRow);
    cellsPerRow = cells->GetLength();
    Ref<Transform> self = get_transform();
    if (self->get_childCount() < cellsPerRow)
    {
        Ref<Transform> first = GameGeneric::FindChildComponent<Transform>(get_gameObject(), kCellTemplate);
        if (!IsDead(first.Get()))
        {
            const Vector3 at = first->get_localPosition();
            for (int32_t i = 1; i < cellsPerRow; ++i)
            {
                Ref<GameObject> clone = System::As<GameObject>(
                    ZorvoEngine::ObjectAPI::Instantiate(Ref<ZorvoEngine::Object>(first->get_gameObject().Get())));
                Ref<Transform> t = clone->get_transform();
                t->SetParent(first->get_parent(), false);
                t->set_localScale(first->get_localScale());
                t->set_localPosition(Vector3{at.x + kCellSpacing * static_cast<float>(i), at.y, at.z});
                clone->set_layer(first->get_gameObject()->get_layer());
                ZorvoEngine::ObjectAPI::set_name(Ref<ZorvoEngine::Object>(clone.Get()), String::New(std::string(kCellTemplate) + std::to_string(i)));
            }
        }
    }
    for (int32_t i = 0; i < self->get_childCount() && i < cellsPerRow; ++i)
        (*cells)[i] = DataCell<Ref<Mod15ItemEntry>>::BindTo<Mod15Sub3DayCell>(self->GetChild(i)->get_gameObject());
}

void Mod15Sub3Row::SetRow(int32_t row)
{
    EnsureCells();
    Mod15Sub3Ctrl* ctrl = Mod15Sub3Ctrl::Instance();
    for (int32_t i = 0; i < cellsPerRow; ++i)
    {
        Ref<Mod15Sub3DayCell> cell = (*cells)[i];
        if (IsDead(cell.Get()))
            continue;
        dataIndex = row * cellsPerRow + i;
        const bool visible = dataIndex < ctrl->GetDayCount();
        cell->SetVisible(visible);
        if (!visible)
            continue;
        cell->SetIndex(dataIndex);
        cell->SetData(ctrl->GetDay(dataIndex));
    }
}

// ---- Window ----

Ref<String> Mod15Sub3View::GetWindowName() { return String::New(u"Wn087SignIn"); }

void Mod15Sub3View::OnBindElements()
{
    const Ref<GameObject> root = get_gameObject();
    Layout::Bind(countText, root, "CountText");
    Layout::Bind(makeUpsText, root, "MakeUpsText");
    Layout::Bind(progressText, root, "ProgressText");
    Layout::Bind(progressBar, root, "ProgressBar");
    Layout::Bind(grandPrizeName, root, "GrandPrizeName");
    Layout::Bind(titleText, root, "TitleText");
    Layout::Bind(dayList, root, "DayList");
    Layout::BindObject(grandPrizeSlot, root, "GrandPrize");
}

int32_t Mod15Sub3View::LabelText(int32_t entry) const
{
    if (labelTable.Get() && entry < labelTable->GetLength())
        return (*labelTable)[entry];
    return kLabelTexts[static_cast<size_t>(entry)];
}

bool Mod15Sub3View::SkipConfirm() const { return Mod15Sub3Ctrl::Instance()->skipConfirm; }

void Mod15Sub3View::OnInit()
{
    // 1-2: the fixed labels and the make-up label.
    const std::pair<Ref<Text>*, int32_t> labels[] = {{&label1, 1}, {&label3, 3},   {&label4, 4},   {&label6, 6},  {&label7, 7},
                                                     {&label8, 8}, {&label9, 9}, {&label20, 20}, {&label21, 21}};
    for (const auto& [label, entry] : labels)
        SetText(*label, GameText::GetText(LabelText(entry)));
    const Ref<GameObject> root = get_gameObject();
    makeUpLabel = GameGeneric::FindChildComponent<Text>(root, kMakeUpLabel);
    // 3: the two plain buttons: back, and the way to window 83.
    System::WeakRef<Mod15Sub3View> weak = Ref<Mod15Sub3View>(this);
    Listen(buttonA, [weak] {
        if (Ref<Mod15Sub3View> self = weak.Lock(); !IsDead(self.Get()))
            self->Back();
    });
    Listen(buttonB, [weak] {
        if (Ref<Mod15Sub3View> self = weak.Lock(); !IsDead(self.Get()))
            self->OpenWindow83();
    });
    // 4: the day list, seven to a row.
    if (!IsDead(dayList.Get()))
    {
        dayList->EnsureInitialized();
        dayList->SetGridCount(7, Mod15Sub3Ctrl::Instance()->GetDayCount());
    }
    auto clickWith = [weak](void (Mod15Sub3View::*handler)(const Ref<Mod15Sub3DayCell>&)) {
        return [weak, handler](const Ref<Mod15Sub3DayCell>& cell) {
            if (Ref<Mod15Sub3View> self = weak.Lock(); !IsDead(self.Get()))
                ((*self).*handler)(cell);
        };
    };
    // 5: the grand prize's cell in its big look.
    if (!IsDead(grandPrizeSlot.Get()))
    {
        Ref<Transform> t = GameGeneric::FindChildComponent<Transform>(grandPrizeSlot, Mod15Sub3Row::kCellTemplate);
        if (!IsDead(t.Get()))
        {
            grandPrizeCell = DataCell<Ref<Mod15ItemEntry>>::BindTo<Mod15Sub3DayCell>(t->get_gameObject());
            grandPrizeCell->onClick = clickWith(&Mod15Sub3View::OnGrandPrizeClick);
            grandPrizeCell->big = true;
        }
    }
    // 6: every day cell of the list's rows.
    cells.clear();
    if (!IsDead(dayList.Get()))
    {
        Ref<System::Array<Ref<Mod15Sub3Row>>> rows = dayList->get_gameObject()->GetComponentsInSelfAndChildren<Mod15Sub3Row>(true);
        for (int32_t r = 0; rows.Get() && r < rows->GetLength(); ++r)
        {
            Ref<Mod15Sub3Row> row = (*rows)[r];
            row->EnsureCells();
            for (int32_t i = 0; i < row->cells->GetLength(); ++i)
                if (Ref<Mod15Sub3DayCell> cell = (*row->cells)[i]; !IsDead(cell.Get()))
                {
                    cell->onClick = clickWith(&Mod15Sub3View::OnDayClick);
                    cells.push_back(cell);
                }
        }
    }
    // 7: the milestone buttons, numbered from 1 in child order.
    Ref<Transform> milestones = GameGeneric::FindChildComponent<Transform>(root, kMilestones);
    int32_t k = 0;
    for (int32_t i = 0; !IsDead(milestones.Get()) && i < milestones->get_childCount(); ++i)
    {
        Ref<GameObject> child = milestones->GetChild(i)->get_gameObject();
        if (child->get_name()->ToUtf8() != kMilestoneButton)
            continue;
        ++k;
        ZorvoEngine::ObjectAPI::set_name(Ref<ZorvoEngine::Object>(child.Get()), String::New(std::string(kMilestoneButton) + std::to_string(k)));
        if (Ref<SpriteFrameAnimation> highlight = child->GetComponent<SpriteFrameAnimation>(); !IsDead(highlight.Get()))
            ZorvoEngine::BehaviourAPI::set_enabled(Ref<ZorvoEngine::Behaviour>(highlight.Get()), false);
        // The button keeps the number it is given here, whatever its name reads later.
        Listen(child->GetComponent<Button>(), [weak, k] {
            if (Ref<Mod15Sub3View> self = weak.Lock(); !IsDead(self.Get()))
                self->OnMilestoneButton(k);
        });
    }
    Register(this);
}

void Mod15Sub3View::OnShow(bool shown)
{
    if (!shown)
        return;
    controller = Mod15Sub3Ctrl::Instance();
    Refresh();
}

void Mod15Sub3View::OnDestroy()
{
    Unregister(this);
    UIWindow::OnDestroy();
}

void Mod15Sub3View::Refresh()
{
    controller = Mod15Sub3Ctrl::Instance();
    if (!IsDead(dayList.Get()))
    {
        dayList->SetGridCount(7, controller->GetDayCount());
        dayList->ScrollToItem(4, 0);
        dayList->RefreshItems();
    }
    SetText(progressText, controller->GetProgressText());
    if (!IsDead(progressBar.Get()))
        progressBar->set_fillAmount(controller->GetProgressFraction());
    SetText(countText, String::Format(u"{0}/{1}", controller->claimedDaysShown, controller->gameDay));
    SetText(makeUpsText, String::Format(u"{0}", controller->makeUpsLeft));
    SetText(titleText, controller->title);
    if (Ref<Mod15ItemEntry> next = controller->GetNextDay())
    {
        selectedIndex = next->index;
        Ref<Mod15Sub3DayCell> shown;
        for (const Ref<Mod15Sub3DayCell>& cell : cells)
            if (!IsDead(cell.Get()) && cell->get_gameObject()->get_activeSelf() && cell->GetData().Get() == next.Get())
                shown = cell;
        Select(shown);
    }
    if (!IsDead(grandPrizeCell.Get()))
        grandPrizeCell->SetBigLook();
    SetActive(IsDead(buttonB.Get()) ? nullptr : buttonB->get_gameObject(), false);
    RefreshGrandPrize();
}

Ref<Mod15Sub3DayCell> Mod15Sub3View::CellForDay(int32_t dataIndex)
{
    for (const Ref<Mod15Sub3DayCell>& cell : cells)
        if (!IsDead(cell.Get()) && cell->get_gameObject()->get_activeSelf() && cell->GetIndex() == dataIndex)
            return cell;
    return nullptr;
}

void Mod15Sub3View::Select(const Ref<Mod15Sub3DayCell>& cell)
{
    selectedData = IsDead(cell.Get()) ? nullptr : cell->GetData();
    if (!IsDead(grandPrizeCell.Get()))
        grandPrizeCell->SetData(Mod15Sub3Ctrl::Instance()->GetGrandPrize());
    for (const Ref<Mod15Sub3DayCell>& c : cells)
        if (!IsDead(c.Get()))
            c->SetSelected(false);
    if (IsDead(cell.Get()))
        return;
    cell->SetSelected(true);
    const Mod15Sub3Ctrl* ctrl = Mod15Sub3Ctrl::Instance();
    if (ctrl->claimedDaysShown >= ctrl->gameDay && ctrl->claimedToday)
        cell->SetSelected(false);
}

void Mod15Sub3View::RefreshGrandPrize()
{
    SetText(makeUpLabel, GameText::GetText(kMakeUpLabelText));
    Mod15Sub3Ctrl* ctrl = Mod15Sub3Ctrl::Instance();
    if (Ref<Mod15ItemEntry> prize = ctrl->GetGrandPrize())
    {
        SetText(grandPrizeName, GameText::GetText(prize->GetNameTextId()));
        SetColour(Ref<ZorvoEngine::UI::Graphic>(grandPrizeName.Get()),
                  UIPalette::GetQualityColor(static_cast<QualityGrade>(ConfigTables::GetItemRow(prize->itemId).quality)));
    }
    const bool flag = ctrl->layoutFlag;
    SetActive(ObjectOf(progressText), flag);
    SetActive(ObjectOf(label21), flag);
    SetActive(ParentOf(label7), flag);
    SetActive(ParentOf(label8), flag);
    SetActive(ParentOf(label9), flag);
    SetActive(ParentOf(makeUpLabel), !flag);
    if (!IsDead(label6.Get()))
    {
        Ref<Transform> t = label6->get_transform();
        t->set_localPosition(Vector3{flag ? 11.55f : 34.0f, t->get_localPosition().y, 0});
    }
}

void Mod15Sub3View::Back() { UIManager::Back(); }
void Mod15Sub3View::OpenWindow83() { UIManager::Navigate(83, {}); }

void Mod15Sub3View::OnGrandPrizeRoleButton()
{
    if (Ref<Mod15ItemEntry> prize = Mod15Sub3Ctrl::Instance()->GetGrandPrize(); prize && prize->isRoleCard)
        OpenRoleWindow(prize->roleId);
}

void Mod15Sub3View::OnGrandPrizeClick(const Ref<Mod15Sub3DayCell>& cell)
{
    Ref<Mod15ItemEntry> prize = Mod15Sub3Ctrl::Instance()->GetGrandPrize();
    if (prize && prize->isRoleCard)
        OpenRoleWindow(prize->roleId);
    else if (!IsDead(cell.Get()) && cell->GetData())
        GameUtil::ShowItemTip(cell->GetData()->itemId);
}

void Mod15Sub3View::OnDayClick(const Ref<Mod15Sub3DayCell>& cell)
{
    if (IsDead(cell.Get()) || !cell->GetData())
        return;
    const Ref<Mod15ItemEntry> d = cell->GetData();
    Mod15Sub3Ctrl* ctrl = Mod15Sub3Ctrl::Instance();
    if (d->claimed && d->IsBonusSettled())
        return;
    if (d->todayMark)
        ctrl->SendClaimToday();
    else if (d->makeUpMark)
        ConfirmMakeUp();
    else if (d->claimed)
    {
        if (d->tierReached)
            ctrl->SendClaimBonus(static_cast<uint8_t>(d->index & 0xFF));
        else
            ShowTierPrompt(3, d);
    }
    else
        GameUtil::ShowItemTip(d->itemId);
    selectedIndex = d->index;
}

void Mod15Sub3View::ConfirmMakeUp()
{
    Mod15Sub3Ctrl* ctrl = Mod15Sub3Ctrl::Instance();
    System::WeakRef<Mod15Sub3View> weak = Ref<Mod15Sub3View>(this);
    if (ctrl->hasMakeUps)
    {
        if (SkipConfirm())
        {
            ctrl->MakeUp();
            return;
        }
        // The price in gold beside its icon; the check box is the player's wish not to be asked
        // again (its answer is 1000). Declining only closes the box.
        CheckDialog dialog;
        dialog.title = GameText::GetText(21048);
        dialog.text = GameText::GetText(21027);
        dialog.iconItemId = kMakeUpPriceItem;
        dialog.name = GameText::GetText(21167);
        dialog.amount = String::Format(u"{0}", ctrl->makeUpPrice);
        dialog.label1 = GameText::GetText(110094);
        dialog.onButton1 = [] {};
        dialog.label2 = GameText::GetText(110093);
        dialog.onButton2 = [weak](bool checked) {
            if (Ref<Mod15Sub3View> self = weak.Lock(); !IsDead(self.Get()))
                self->OnMakeUpConfirmed(checked ? 1000 : 0);
        };
        GameUtil::ShowCheckDialog(dialog);
        return;
    }
    GameUtil::ShowDialog(GameText::GetText(21048), GameText::GetText(21028), GameText::GetText(20206),
                         [weak] {
                             if (Ref<Mod15Sub3View> self = weak.Lock(); !IsDead(self.Get()))
                                 self->OnNoMakeUpsAnswer(0);
                         },
                         0);
}

void Mod15Sub3View::ShowTierPrompt(int32_t mode, const Ref<Mod15ItemEntry>& day)
{
    if (mode != 3 || !day)
        return;
    Ref<String> text = GameText::GetTextWith(21029, GameUtil::GetTierName(day->bonusTier & 0xFF),
                                             GameUtil::GetTierName(PlayerData::Instance()->GetTier()));
    System::WeakRef<Mod15Sub3View> weak = Ref<Mod15Sub3View>(this);
    GameUtil::ShowDialog(GameText::GetText(21048), text, GameText::GetText(20206),
                         [weak] {
                             if (Ref<Mod15Sub3View> self = weak.Lock(); !IsDead(self.Get()))
                                 self->OnTierPromptAnswer(0);
                         },
                         0);
}

void Mod15Sub3View::OnMakeUpConfirmed(int32_t value)
{
    SetSkipConfirm(value);
    Mod15Sub3Ctrl::Instance()->MakeUp();
}

void Mod15Sub3View::SetSkipConfirm(int32_t value) { Mod15Sub3Ctrl::Instance()->skipConfirm = value == 1000; }

void Mod15Sub3View::OnMakeUpAnswer(int32_t value)
{
    if (value == 0)
        Mod15Sub3Ctrl::Instance()->MakeUp();
}

void Mod15Sub3View::OnNoMakeUpsAnswer(int32_t value)
{
    if (value == 0)
        OpenWindow83();
}

void Mod15Sub3View::OnTierPromptAnswer(int32_t value)
{
    switch (value)
    {
    case 0: OpenWindow83(); break;
    case 1: Mod15Sub3Ctrl::Instance()->SendClaimToday(); break;
    case 2: ConfirmMakeUp(); break;
    default: break;
    }
}

void Mod15Sub3View::OnMilestoneButton(int32_t number) { ShowMilestone(number); }

void Mod15Sub3View::ShowMilestone(int32_t k)
{
    // Buttons are numbered 1-6; a number outside them names no milestone.
    if (k < 1 || k > 6)
        return;
    const RewardGroupRow group = ConfigTables::GetRewardGroup(kMilestoneGroups[static_cast<size_t>(k)]);
    std::vector<std::pair<uint16_t, uint32_t>> counts;
    for (int32_t i = 0; group.entries.Get() && i < group.entries->GetLength(); ++i)
        if ((*group.entries)[i].itemId != 0)
            counts.emplace_back((*group.entries)[i].itemId, (*group.entries)[i].amount);
    Win89Ctrl* popup = Win89Ctrl::Instance();
    popup->SetCounts(counts);
    const int32_t days = kMilestoneDays[static_cast<size_t>(k)];
    // The line under the text says whether the milestone's rewards were given, by the days signed
    // so far, rather than a bare heading that leaves the player guessing.
    const int32_t signedDays = Mod15Sub3Ctrl::Instance()->claimedDays;
    popup->ShowItemList(GameText::GetTextWith(210053, days), GameText::GetTextWith(210054, days),
                        GameText::GetTextWith(signedDays >= days ? kMilestoneGivenText : kMilestoneNotYetText, signedDays, days));
}

void Mod15Sub3View::OpenRoleWindow(uint16_t roleId) { RoleListFilter::Instance()->OpenRolePicker(roleId, nullptr); }

Ref<System::IEnumerator> Mod15Sub3View::CreateHighlightRoutine(Ref<ZorvoEngine::Component> target)
{
    if (IsDead(target.Get()))
        co_return;
    Ref<SpriteFrameAnimation> highlight = target->get_gameObject()->GetComponent<SpriteFrameAnimation>();
    if (Ref<EffectManager> effects = EffectManager::Instance())
        effects->PlayEffect(0, 31, false, target->get_transform());
    if (!IsDead(highlight.Get()))
        ZorvoEngine::BehaviourAPI::set_enabled(Ref<ZorvoEngine::Behaviour>(highlight.Get()), true);
    co_yield System::New<ZorvoEngine::WaitForSeconds>(2.5f);
    if (IsDead(target.Get()))
        co_return;
    if (Ref<Transform> child = GameGeneric::FindChildComponent<Transform>(target->get_gameObject(), kHighlightChild);
        !IsDead(child.Get()) && child.Get() != target->get_transform().Get())
        ZorvoEngine::ObjectAPI::Destroy(Ref<ZorvoEngine::Object>(child->get_gameObject().Get()));
    if (!IsDead(highlight.Get()))
        ZorvoEngine::BehaviourAPI::set_enabled(Ref<ZorvoEngine::Behaviour>(highlight.Get()), false);
    target->get_transform()->set_localRotation(ZorvoEngine::Quaternion::get_identity());
}
} // namespace Game
