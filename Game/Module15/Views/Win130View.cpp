#include "Game/Module15/Views/Win130View.h"

#include "Game/Characters/GameObjectPool.h"
#include "Game/Data/ConfigTables.h"
#include "Game/Data/Palette/UIPalette.h"
#include "Game/Data/Rows/RoleRows.h"
#include "Game/Foundation/EngineNames.h"
#include "Game/Loading/TextureLoader.h"
#include "Game/Module15/Win106Ctrl.h"
#include "Game/Module15/Win130Ctrl.h"
#include "Game/Module3Panels/Win80Ctrl.h"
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

ZORVO_DEFINE_CLASS_IN(Win130View, "Assembly-CSharp.dll", "", "Win130View")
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
void ChallengeText(const Ref<Text>& text, const Ref<String>& value)
{
    if (!IsDead(text.Get()))
        text->set_text(value ? value : String::Empty());
}
void ChallengeShow(const Ref<GameObject>& go, bool shown)
{
    if (!IsDead(go.Get()))
        go->SetActive(shown);
}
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
        Ref<GameObject> root;
        Layout::BindObject(root, go, Layout::Numbered("Slot", i));
        if (IsDead(root.Get()))
            continue;
        Layout::Bind(slot.modelAnchor, root, "ModelAnchor");
        Layout::Bind(slot.button, root, "SlotButton");
        Layout::Bind(slot.nameText, root, "SlotName");
        Layout::Bind(slot.powerText, root, "SlotPower");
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
        // A missing image counts as loaded, so the wait does not run out for it.
        for (const Ref<ZorvoEngine::UI::RawImage>& image : {self->picture, self->plate})
            if (IsDead(image.Get()))
                self->OnPictureLoaded();
            else
                TextureLoader::LoadToImage(String::New(image == self->picture ? kPictureName : kPlateName), image, true, loaded);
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
    return ShowSlotRoutine(Ref<Win130View>(this), slot, opponent);
}

Ref<System::IEnumerator> Win130View::ShowSlotRoutine(Ref<Win130View> self, uint8_t slot, Win125Opponent opponent)
{
    const Ref<ZorvoEngine::Coroutine> spawn = CoroutineMgr::Start(SpawnModelRoutine(self, slot, opponent.RoleId, opponent.Grade)).Coroutine();
    if (spawn)
        co_yield spawn;
    if (!IsDead(self.Get()))
        self->SetSlotTexts(slot, opponent.Name, opponent.Power, Win130Ctrl::Instance()->GetSlotLevel(slot));
}

Ref<System::IEnumerator> Win130View::SpawnModelRoutine(Ref<Win130View> self, uint8_t slot, uint16_t roleId, uint8_t grade)
{
    if (roleId == 0 || grade == 0 || slot >= kSlots || IsDead(self.Get()))
        co_return;
    const Ref<EffectDisplayInfo> info = SlotDisplay(ConfigTables::GetRoleRow(roleId), grade);
    const Ref<Transform> anchor = self->slots[slot].modelAnchor;
    if (IsDead(anchor.Get()))
        co_return;
    const Ref<ZorvoEngine::Coroutine> spawn =
        CoroutineMgr::Start(GameObjectPool::CreateSpawnRoutine(slot, anchor, info, nullptr, false)).Coroutine();
    if (spawn)
        co_yield spawn;
}

Ref<EffectDisplayInfo> Win130View::SlotDisplay(const RoleRow& row, uint8_t grade)
{
    const int32_t listed = row.appearanceIds.Get() ? row.appearanceIds->GetLength() : 0;
    const int32_t index = grade - 1;
    // A grade past the role's model list shows the role's default display.
    const uint16_t modelId = index >= 0 && index < listed ? (*row.appearanceIds)[index] : 0;
    return modelId != 0 ? EffectDisplayInfo::FromIdList(0, row, index) : EffectDisplayInfo::FromValues(0, row.value4, 1);
}

void Win130View::SetSlotTexts(uint8_t slot, const Ref<String>& name, uint32_t power, uint16_t level)
{
    if (slot >= kSlots)
        return;
    const Win130Slot& s = slots[slot];
    ChallengeText(s.nameText, name);
    ChallengeText(s.powerText, String::Format(GameText::GetText(kPowerText), power));
    ChallengeText(s.levelText, String::Format(GameText::GetText(kLevelText), level));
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
    {
        const Win130Slot& s = slots[static_cast<size_t>(i)];
        GameObjectPool::ActivateAt(i);
        if (i == selected)
        {
            if (!IsDead(frame.Get()) && !IsDead(s.button.Get()))
                frame->SetParent(s.button->get_transform(), true);
            if (!IsDead(plateRect.Get()) && !IsDead(s.modelAnchor.Get()))
                plateRect->SetParent(s.modelAnchor->get_parent(), true);
            GameObjectPool::SetEntryLayerByKind(i, 1);
            GameObjectPool::SetEntryColor(i, UIPalette::Entry(kSelectedTint));
        }
        else
        {
            GameObjectPool::SetEntryLayerByKind(i, 0);
            GameObjectPool::SetEntryColor(i, UIPalette::Entry(kOtherTint));
        }
    }
    if (!IsDead(frame.Get()))
        frame->set_anchoredPositionAndZ(FramePosition());
    if (!IsDead(plateRect.Get()))
        plateRect->set_anchoredPositionAndZ(PlatePosition());
}

// ---- Lines ----

void Win130View::SetAttemptsText(const Ref<String>& text) { ChallengeText(attemptsText, text); }

void Win130View::SetPointsTexts(const Ref<String>& level, const Ref<String>& points)
{
    ChallengeText(pointsLevelText, level);
    ChallengeText(pointsText, points);
}

void Win130View::SetRankText(const Ref<String>& text) { ChallengeText(rankText, text); }

void Win130View::SetPowerText(const Ref<String>& text) { ChallengeText(powerText, text); }

void Win130View::Update() { UpdateCooldownText(); }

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
                ChallengeText(cooldownText, String::Format(GameText::GetText(kCooldownLine), GameText::GetText(kCooldownName), time));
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

void Win130View::OnOpenWindow13()
{
    if (Win130Ctrl::Instance()->IsReady())
        UIManager::Navigate(13, {1, 0});
}

void Win130View::OnOpenWindow106()
{
    if (Win130Ctrl::Instance()->IsReady())
        UIManager::Navigate(106, {1, 51});
}

void Win130View::OnOpenWindow80()
{
    Win80Ctrl::Instance();
    UIManager::Navigate(80, {8, 24, 0});
}

void Win130View::OnHome()
{
    if (Win130Ctrl::Instance()->IsReady())
        UIManager::BackToMain();
}

void Win130View::OnBack()
{
    if (Win130Ctrl::Instance()->IsReady())
        UIManager::Back();
}

void Win130View::ShowBattleLog()
{
    ChallengeShow(battleLogPanel, true);
    const int32_t count = Win130Ctrl::Instance()->GetBattleRecordCount();
    if (!IsDead(emptyLogLabel.Get()))
        emptyLogLabel->get_gameObject()->SetActive(count == 0);
    if (!IsDead(battleLogList.Get()))
    {
        battleLogList->SetCount(count);
        battleLogList->RefreshItems();
    }
}

void Win130View::HideBattleLog() { ChallengeShow(battleLogPanel, false); }
} // namespace Game
