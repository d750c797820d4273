#include "Game/Module15/Views/Win125View.h"

#include "Game/Behaviour/CoroutineMgr.h"
#include "Game/Characters/GameObjectPool.h"
#include "Game/Foundation/EngineNames.h"
#include "Game/Foundation/GameClasses.h"
#include "Game/Module15/Views/ContestSlots.h"
#include "Game/Roles/Windows/ViewWidgets.h"
#include "Game/Module15/Win106Ctrl.h"
#include "Game/Module15/Win125Ctrl.h"
#include "Game/Player/PlayerData.h"
#include "Game/Records/FeatureRecords.h"
#include "Game/Shared/LayoutContract.h"
#include "Game/Text/GameText.h"
#include "Game/Text/TextArgs.h"
#include "Game/Text/Misc/MiscUtil.h"
#include "Game/UI/GameUi.h"
#include "Platform/Managed/Delegate.h"
#include "ScriptingAPI/Bindings/ComponentBindings.h"
#include "ScriptingAPI/Bindings/RectTransformBindings.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/Events/ZorvoEvent.h"
#include "ScriptingAPI/UI/Buttons.h"
#include "ScriptingAPI/UI/Image.h"
#include "ScriptingAPI/UI/RawImage.h"
#include "ScriptingAPI/UI/Text.h"

namespace Game
{
using ZorvoEngine::UI::Text;

GAME_DEFINE_CLASS(Win125View)
{
    ZORVO_FIELDS(GAME_WIN125_VIEW_FIELDS)
    ZORVO_METHOD(Update);
    ZORVO_METHOD(OnChallenge);
    ZORVO_METHOD(OnBuyRefresh);
    ZORVO_METHOD(OnOpenWindow13);
    ZORVO_METHOD(OnOpenWindow106);
    ZORVO_METHOD(OnOpenWindow80);
    ZORVO_METHOD(OnHome);
    ZORVO_METHOD(OnBack);
    ZORVO_METHOD(Deselect);
}

namespace
{
using ViewWidgets::SetText;
void ContestShow(const Ref<GameObject>& go, bool shown) { ViewWidgets::SetActive(go, shown); }
void ContestShow(const Ref<Text>& text, bool shown)
{
    if (!IsDead(text.Get()))
        text->get_gameObject()->SetActive(shown);
}
} // namespace

Ref<String> Win125View::GetWindowName() { return String::New(u"Wn125Opponents"); }

void Win125View::BindWidgets()
{
    const Ref<GameObject> go = get_gameObject();
    Layout::Bind(plateHome, go, "PlateHome");
    Layout::BindObject(selectionFrame, go, "SelectionFrame");
    Layout::BindObject(progressMark, go, "ProgressMark");
    Layout::Bind(deselectButton, go, "DeselectButton");
    Layout::Bind(progressText, go, "ProgressText");
    Layout::Bind(formationText, go, "FormationText");
    Layout::Bind(attemptsText, go, "AttemptsText");
    Layout::Bind(bonusNumberText, go, "BonusNumberText");
    Layout::Bind(bonusText, go, "BonusText");
    Layout::Bind(pointsText, go, "PointsText");
    Layout::Bind(countText, go, "CountText");
    Layout::Bind(powerText, go, "PowerText");
    Layout::Bind(freeRefreshText, go, "FreeRefreshText");
    Layout::Bind(refreshPriceText, go, "RefreshPriceText");
    Layout::Bind(progressBar, go, "ProgressBar");
    Layout::Bind(picture1, go, "Picture1");
    Layout::Bind(picture3, go, "Picture3");
    Layout::Bind(plate, go, "Plate");
    for (int32_t i = 0; i < kSlots; ++i)
    {
        Win125Slot& slot = slots[static_cast<size_t>(i)];
        if (const Ref<GameObject> root = ContestSlots::Bind(slot, go, i); !IsDead(root.Get()))
            Layout::Bind(slot.pointsText, root, "SlotPoints");
    }
}

void Win125View::OnInit()
{
    BindWidgets();
    Win125Calls::Register(this);
    System::WeakRef<Win125View> weak = Ref<Win125View>(this);
    auto clicks = [weak](const Ref<ZorvoEngine::UI::Button>& button, uint8_t value) {
        if (IsDead(button.Get()))
            return;
        button->get_clickEvent()->AddListener(ZorvoEngine::ZorvoAction::New([weak, value] {
            if (Ref<Win125View> self = weak.Lock(); !IsDead(self.Get()))
                self->SelectSlot(value);
        }));
    };
    for (int32_t i = 0; i < kSlots; ++i)
        clicks(slots[static_cast<size_t>(i)].button, static_cast<uint8_t>(i));
    clicks(deselectButton, kNoSlot);
    ContestSlots::HoldUntilReady(readyGate, get_gameObject(), {&slots[0], &slots[1], &slots[2]},
                                 {"ChallengeButton", "RefreshButton", "DeselectButton", "FormationButton", "RankingButton", "HomeButton", "BackButton"});
    readyGate.Ready(Win125Ctrl::Instance()->IsReady());
    picturesLoaded = 0;
}

void Win125View::Update() { readyGate.Ready(Win125Ctrl::Instance()->IsReady()); }

void Win125View::OnDestroy()
{
    Win125Calls::Unregister(this);
    UIWindow::OnDestroy();
}

bool Win125View::Shown() const { return ZorvoEngine::BehaviourAPI::get_isActiveAndEnabled(*const_cast<Win125View*>(this)); }

void Win125View::OnShow(bool shown)
{
    if (shown)
    {
        CoroutineMgr::Start(OpenRoutine(Ref<Win125View>(this)));
        return;
    }
    Win125Ctrl::Instance()->Unsubscribe();
    GameObjectPool::ReleaseAll();
}

void Win125View::OnShowWithParams(const WindowArgs&) { CoroutineMgr::Start(OpenRoutine(Ref<Win125View>(this))); }

Ref<System::IEnumerator> Win125View::OpenRoutine(Ref<Win125View> self)
{
    Win125Ctrl* ctrl = Win125Ctrl::Instance();
    ctrl->Subscribe();
    GameObjectPool::ReleaseAll();
    self->ShowFormationName();
    if (self->picturesLoaded == 0)
    {
        System::WeakRef<Win125View> weak = self;
        auto loaded = [weak] {
            if (Ref<Win125View> view = weak.Lock(); !IsDead(view.Get()))
                view->OnPictureLoaded();
        };
        ContestSlots::LoadPictures({{self->picture1, kPicture1Name}, {self->plate, kPlateName}, {self->picture3, kPicture3Name}}, loaded);
    }
    // Kept in named locals: a temporary built inside the yield expression is released twice.
    const Ref<System::Func<bool>> ready = System::Func<bool>::New([self] { return IsDead(self.Get()) || self->picturesLoaded > 2; });
    const Ref<System::IEnumerator> wait = MiscUtil::WaitForCondition(ready);
    co_yield wait;
    if (IsDead(self.Get()))
        co_return;
    self->picturesLoaded = 0;
    Win106Ctrl::Instance()->SendMod15Sub101(2, kRankingKey);
    ctrl->SendQueryOpponents();
    ctrl->QueryCounters();
}

// ---- Slots ----

Ref<System::IEnumerator> Win125View::CreateShowSlotRoutine(uint8_t slot, const Win125Opponent& opponent)
{
    const Ref<Win125View> self(this);
    const Ref<Transform> anchor = slot < kSlots ? slots[slot].modelAnchor : nullptr;
    return ContestSlots::ShowSlotRoutine(self, anchor, slot, opponent.RoleId, opponent.Grade, [self, slot, opponent] {
        self->SetSlotTexts(slot, opponent.Name, opponent.Power, Win125Ctrl::Instance()->GetSlotPoints(slot));
    });
}

void Win125View::SetSlotTexts(uint8_t slot, const Ref<String>& name, uint32_t power, int32_t points)
{
    if (slot >= kSlots)
        return;
    const Win125Slot& s = slots[slot];
    SetText(s.nameText, name);
    SetText(s.powerText, GameText::GetTextWith(kPowerText, power));
    SetText(s.pointsText, GameText::GetTextWith(kPointsText, points));
}

void Win125View::SelectSlot(uint8_t slot)
{
    Win125Ctrl* ctrl = Win125Ctrl::Instance();
    if (!ctrl->IsReady() || !Shown())
        return;
    ctrl->SetSelectedSlot(slot);
    Relayout();
}

void Win125View::Relayout()
{
    if (!Shown())
        return;
    const uint8_t selected = Win125Ctrl::Instance()->GetSelectedSlot();
    const Ref<Transform> frame = IsDead(selectionFrame.Get()) ? nullptr : selectionFrame->get_transform();
    const Ref<Transform> plateTransform = IsDead(plate.Get()) ? nullptr : plate->get_transform();
    for (int32_t i = 0; i < kSlots; ++i)
        ContestSlots::MarkSlot(slots[static_cast<size_t>(i)], i, i == selected, frame, plateTransform);
    if (selected > 2)
    {
        if (!IsDead(frame.Get()) && !IsDead(deselectButton.Get()))
            frame->SetParent(deselectButton->get_transform(), true);
        if (!IsDead(plateTransform.Get()) && !IsDead(plateHome.Get()))
        {
            plateTransform->SetParent(plateHome->get_transform(), true);
            plateTransform->SetAsFirstSibling();
        }
    }
    ContestSlots::PlaceMarks(frame, plateTransform);
}

// ---- Lines ----

void Win125View::SetAttemptsText(const Ref<String>& text) { SetText(attemptsText, text); }

void Win125View::SetBonus(uint8_t bonus)
{
    SetText(bonusNumberText, TextArgs::TextArg(bonus));
    SetText(bonusText, GameText::GetTextWith(kBonusText, bonus));
}

void Win125View::SetProgress(float fraction)
{
    if (!IsDead(progressBar.Get()))
        progressBar->set_fillAmount(fraction);
    const bool complete = fraction >= 1.0f;
    SetText(progressText, GameText::GetText(complete ? kProgressDoneText : kProgressText));
    ContestShow(progressMark, complete);
}

void Win125View::SetRefreshText(const Ref<String>& text, bool free)
{
    ContestShow(freeRefreshText, free);
    ContestShow(refreshPriceText, !free);
    SetText(free ? freeRefreshText : refreshPriceText, text);
}

void Win125View::SetPointsText(const Ref<String>& text) { SetText(pointsText, text); }

void Win125View::SetPowerText(const Ref<String>& text) { SetText(powerText, text); }

void Win125View::SetCountText(const Ref<String>& text) { SetText(countText, text); }

void Win125View::ShowFormationName()
{
    const int32_t formation = PlayerData::Instance()->GetCurrentFormationIndex();
    SetText(formationText, String::Concat(GameText::GetText(kFormationText), TextArgs::TextArg(formation)));
}

// ---- Buttons ----

void Win125View::OnChallenge()
{
    if (Win125Ctrl::Instance()->IsReady())
        Win125Ctrl::Instance()->Challenge();
}

void Win125View::OnBuyRefresh()
{
    if (Win125Ctrl::Instance()->IsReady())
        Win125Ctrl::Instance()->BuyRefresh();
}

void Win125View::OnOpenWindow13() { ContestSlots::OpenFormation(Win125Ctrl::Instance()->IsReady()); }

void Win125View::OnOpenWindow106() { ContestSlots::OpenRankings(Win125Ctrl::Instance()->IsReady(), 52); }

void Win125View::OnOpenWindow80() { ContestSlots::OpenShop(); }

void Win125View::OnHome() { ContestSlots::Home(Win125Ctrl::Instance()->IsReady()); }

void Win125View::OnBack() { ContestSlots::Back(Win125Ctrl::Instance()->IsReady()); }
} // namespace Game
