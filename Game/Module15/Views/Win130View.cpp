#include "Game/Module15/Views/Win130View.h"

#include "Game/Characters/GameObjectPool.h"
#include "Game/Data/ConfigTables.h"
#include "Game/Foundation/EngineNames.h"
#include "Game/Foundation/GameClasses.h"
#include "Game/Module15/Win106Ctrl.h"
#include "Game/Roles/Windows/ViewWidgets.h"
#include "Game/Module15/Win130Ctrl.h"
#include "Game/Records/FeatureRecords.h"
#include "Game/Shared/LayoutContract.h"
#include "Game/Text/GameSprites.h"
#include "Game/Text/GameText.h"
#include "Game/Text/GameUtil.h"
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
#include "ScriptingAPI/UI/Selectable.h"
#include "ScriptingAPI/UI/Text.h"

#include <cmath>

namespace Game
{
using ZorvoEngine::UI::Text;

GAME_DEFINE_CLASS(Win130View)
{
    ZORVO_FIELDS(GAME_WIN130_VIEW_FIELDS)
    ZORVO_METHOD(Update);
    ZORVO_METHOD(OnChallenge);
    ZORVO_METHOD(OnRefresh);
    ZORVO_METHOD(OnOpenWindow13);
    ZORVO_METHOD(OnOpenWindow106);
    ZORVO_METHOD(OnOpenWindow80);
    ZORVO_METHOD(OnHome);
    ZORVO_METHOD(OnBack);
    ZORVO_METHOD(ShowBattleLog);
    ZORVO_METHOD(HideBattleLog);
}

namespace
{
using ViewWidgets::SetText;
Ref<ZorvoEngine::RectTransform> RectOf(const Ref<GameObject>& go)
{
    return IsDead(go.Get()) ? nullptr : go->GetComponent<ZorvoEngine::RectTransform>();
}
Ref<ZorvoEngine::Sprite> ChallengeSprite(const char16_t* name)
{
    ISpriteSource* sprites = GetSpriteSource();
    return sprites ? System::As<ZorvoEngine::Sprite>(sprites->GetSprite(String::New(name))) : nullptr;
}
} // namespace

Ref<String> Win130View::GetWindowName() { return String::New(u"Wn130Challenge"); }

void Win130View::BindWidgets()
{
    const Ref<GameObject> go = get_gameObject();
    Layout::Bind(battleLogList, go, "BattleLogList");
    Layout::BindObject(selectionFrame, go, "SelectionFrame");
    Layout::BindObject(battleLogPanel, go, "BattleLogPanel");
    Layout::Bind(cooldownText, go, "CooldownText");
    Layout::Bind(attemptsText, go, "AttemptsText");
    Layout::Bind(rankText, go, "RankText");
    Layout::Bind(pointsLevelText, go, "PointsLevelText");
    Layout::Bind(pointsText, go, "PointsText");
    Layout::Bind(powerText, go, "PowerText");
    Layout::Bind(emptyLogLabel, go, "EmptyLogLabel");
    Layout::Bind(refreshImage, go, "RefreshButton");
    Layout::Bind(refreshButton, go, "RefreshButton");
    Layout::Bind(picture, go, "Picture");
    Layout::Bind(plate, go, "Plate");
    for (int32_t i = 0; i < kSlots; ++i)
    {
        Win130Slot& slot = slots[static_cast<size_t>(i)];
        if (const Ref<GameObject> root = ContestSlots::Bind(slot, go, i); !IsDead(root.Get()))
            Layout::Bind(slot.levelText, root, "SlotLevel");
    }
}

void Win130View::OnInit()
{
    BindWidgets();
    Win130Calls::Register(this);
    System::WeakRef<Win130View> weak = Ref<Win130View>(this);
    for (int32_t i = 0; i < kSlots; ++i)
    {
        const Ref<ZorvoEngine::UI::Button>& button = slots[static_cast<size_t>(i)].button;
        if (IsDead(button.Get()))
            continue;
        const uint8_t index = static_cast<uint8_t>(i);
        button->get_clickEvent()->AddListener(ZorvoEngine::ZorvoAction::New([weak, index] {
            if (Ref<Win130View> self = weak.Lock(); !IsDead(self.Get()))
                self->SelectSlot(index);
        }));
    }
    ContestSlots::HoldUntilReady(readyGate, get_gameObject(), {&slots[0], &slots[1], &slots[2]},
                                 {"ChallengeButton", "FormationButton", "RankingButton", "HomeButton", "BackButton"});
    readyGate.Ready(Win130Ctrl::Instance()->IsReady());
    picturesLoaded = 0;
    if (!IsDead(battleLogList.Get()))
        battleLogList->EnsureInitialized();
}

void Win130View::OnDestroy()
{
    refreshRoutine.Stop();
    Win130Calls::Unregister(this);
    UIWindow::OnDestroy();
}

bool Win130View::Shown() const { return ZorvoEngine::BehaviourAPI::get_isActiveAndEnabled(*const_cast<Win130View*>(this)); }

void Win130View::OnShow(bool shown)
{
    if (shown)
    {
        Open();
        return;
    }
    GameObjectPool::ReleaseAll();
    Win130Ctrl::Instance()->Unsubscribe();
    EndRefreshCooldown();
}

void Win130View::OnShowWithParams(const WindowArgs&) { Open(); }

void Win130View::Open()
{
    HideBattleLog();
    Win130Ctrl::Instance()->RequestBattleLog();
    CoroutineMgr::Start(OpenRoutine(Ref<Win130View>(this)));
    StartRefreshCooldown();
}

Ref<System::IEnumerator> Win130View::OpenRoutine(Ref<Win130View> self)
{
    Win130Ctrl* ctrl = Win130Ctrl::Instance();
    ctrl->Subscribe();
    Win106Ctrl::Instance()->SendMod15Sub101(2, kRankingKey);
    ctrl->QueryCooldown();
    ctrl->QueryCounters();
    GameObjectPool::ReleaseAll();
    if (self->picturesLoaded == 0)
    {
        System::WeakRef<Win130View> weak = self;
        auto loaded = [weak] {
            if (Ref<Win130View> view = weak.Lock(); !IsDead(view.Get()))
                view->OnPictureLoaded();
        };
        ContestSlots::LoadPictures({{self->picture, kPictureName}, {self->plate, kPlateName}}, loaded);
    }
    // Kept in named locals: a temporary built inside the yield expression is released twice.
    const Ref<System::Func<bool>> ready = System::Func<bool>::New([self] { return IsDead(self.Get()) || self->picturesLoaded > 1; });
    const Ref<System::IEnumerator> wait = MiscUtil::WaitForCondition(ready);
    co_yield wait;
    if (!IsDead(self.Get()))
        self->picturesLoaded = 0;
}

// ---- Slots ----

Ref<System::IEnumerator> Win130View::CreateShowSlotRoutine(uint8_t slot, const Win125Opponent& opponent)
{
    const Ref<Win130View> self(this);
    const Ref<Transform> anchor = slot < kSlots ? slots[slot].modelAnchor : nullptr;
    return ContestSlots::ShowSlotRoutine(self, anchor, slot, opponent.RoleId, opponent.Grade, [self, slot, opponent] {
        self->SetSlotTexts(slot, opponent.Name, opponent.Power, Win130Ctrl::Instance()->GetSlotLevel(slot));
    });
}

void Win130View::SetSlotTexts(uint8_t slot, const Ref<String>& name, uint32_t power, uint16_t level)
{
    if (slot >= kSlots)
        return;
    const Win130Slot& s = slots[slot];
    SetText(s.nameText, name);
    SetText(s.powerText, GameText::GetTextWith(kPowerText, power));
    SetText(s.levelText, GameText::GetTextWith(kLevelText, level));
}

void Win130View::SelectSlot(uint8_t slot)
{
    Win130Ctrl* ctrl = Win130Ctrl::Instance();
    if (!ctrl->IsReady() || !Shown())
        return;
    ctrl->SetSelectedSlot(slot);
    Relayout();
}

void Win130View::Relayout()
{
    if (!Shown())
        return;
    const uint8_t selected = Win130Ctrl::Instance()->GetSelectedSlot();
    const Ref<ZorvoEngine::RectTransform> frame = RectOf(selectionFrame);
    const Ref<ZorvoEngine::RectTransform> plateRect = IsDead(plate.Get()) ? nullptr : plate->GetComponent<ZorvoEngine::RectTransform>();
    for (int32_t i = 0; i < kSlots; ++i)
        ContestSlots::MarkSlot(slots[static_cast<size_t>(i)], i, i == selected, frame, plateRect);
    ContestSlots::PlaceMarks(frame, plateRect);
}

// ---- Lines ----

void Win130View::SetAttemptsText(const Ref<String>& text) { SetText(attemptsText, text); }

void Win130View::SetPointsTexts(const Ref<String>& level, const Ref<String>& points)
{
    SetText(pointsLevelText, level);
    SetText(pointsText, points);
}

void Win130View::SetRankText(const Ref<String>& text) { SetText(rankText, text); }

void Win130View::SetPowerText(const Ref<String>& text) { SetText(powerText, text); }

void Win130View::Update()
{
    readyGate.Ready(Win130Ctrl::Instance()->IsReady());
    UpdateCooldownText();
}

void Win130View::UpdateCooldownText()
{
    Win130Ctrl* ctrl = Win130Ctrl::Instance();
    const double end = ctrl->GetCooldownEnd();
    if (end != 0)
    {
        const double remaining = GameUtil::FromServerDate(end).Subtract(ConfigTables::GetServerTime()).get_TotalSeconds();
        if (remaining > 0)
        {
            ctrl->cooldownActive = true;
            ctrl->QueryCooldown();
            // Whole minutes, however many, then the seconds: an hour and two minutes reads 62.
            const int64_t second = static_cast<int64_t>(std::floor(remaining));
            if (second != shownCooldownSecond)
            {
                shownCooldownSecond = second;
                const Ref<String> time = String::Format(String::New(kCooldownFormat), static_cast<int32_t>(second / 60),
                                                        static_cast<int32_t>(second % 60));
                SetText(cooldownText, GameText::GetTextWith(kCooldownLine, GameText::GetText(kCooldownName), time));
            }
            return;
        }
    }
    shownCooldownSecond = -1;
    const Ref<String> none = GameText::GetText(kNoCooldownText);
    if (!IsDead(cooldownText.Get()) && !String::Equals(cooldownText->get_text(), none))
    {
        ctrl->cooldownActive = false;
        cooldownText->set_text(none);
    }
}

// ---- Refresh ----

void Win130View::StartRefreshCooldown()
{
    refreshRoutine.Stop();
    refreshRoutine = CoroutineMgr::Start(RefreshCooldownRoutine(Ref<Win130View>(this)));
}

Ref<System::IEnumerator> Win130View::RefreshCooldownRoutine(Ref<Win130View> self)
{
    self->refreshCooling = true;
    if (!IsDead(self->refreshImage.Get()))
        self->refreshImage->set_sprite(ChallengeSprite(kRefreshCoolingSprite));
    if (!IsDead(self->refreshButton.Get()))
        self->refreshButton->set_transition(ZorvoEngine::UI::TransitionKind::NoTransition);
    co_yield System::New<ZorvoEngine::WaitForSeconds>(kRefreshCooldownSeconds);
    if (!IsDead(self.Get()))
        self->EndRefreshCooldown();
}

void Win130View::EndRefreshCooldown()
{
    StopRefreshCooldown();
    if (!IsDead(refreshImage.Get()))
        refreshImage->set_sprite(ChallengeSprite(kRefreshReadySprite));
    if (!IsDead(refreshButton.Get()))
        refreshButton->set_transition(ZorvoEngine::UI::TransitionKind::AnimatorTriggers);
    refreshCooling = false;
}

void Win130View::StopRefreshCooldown()
{
    refreshRoutine.Stop();
    refreshRoutine = CoroutineHandle();
}

// ---- Buttons ----

void Win130View::OnChallenge()
{
    if (Win130Ctrl::Instance()->IsReady())
        Win130Ctrl::Instance()->Challenge();
}

void Win130View::OnRefresh()
{
    if (refreshCooling)
        return;
    Win130Ctrl::Instance()->RefreshOpponents();
    StartRefreshCooldown();
}

void Win130View::OnOpenWindow13() { ContestSlots::OpenFormation(Win130Ctrl::Instance()->IsReady()); }

void Win130View::OnOpenWindow106() { ContestSlots::OpenRankings(Win130Ctrl::Instance()->IsReady(), 51); }

void Win130View::OnOpenWindow80() { ContestSlots::OpenShop(); }

void Win130View::OnHome() { ContestSlots::Home(Win130Ctrl::Instance()->IsReady()); }

void Win130View::OnBack() { ContestSlots::Back(Win130Ctrl::Instance()->IsReady()); }

void Win130View::ShowBattleLog()
{
    ViewWidgets::SetActive(battleLogPanel, true);
    const int32_t count = Win130Ctrl::Instance()->GetBattleRecordCount();
    if (!IsDead(emptyLogLabel.Get()))
        emptyLogLabel->get_gameObject()->SetActive(count == 0);
    if (!IsDead(battleLogList.Get()))
    {
        battleLogList->SetCount(count);
        battleLogList->RefreshItems();
    }
}

void Win130View::HideBattleLog() { ViewWidgets::SetActive(battleLogPanel, false); }
} // namespace Game
