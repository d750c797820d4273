#include "Game/Chat/Windows/Win10View.h"

#include "Game/Chat/Win10Ctrl.h"
#include "Game/Chat/Windows/ChatViewParts.h"
#include "Game/Data/ConfigTables.h"
#include "Game/Foundation/EngineNames.h"
#include "Game/Foundation/GameClasses.h"
#include "Game/Foundation/SoundMgr.h"
#include "Game/MainScreen/Window/MainWindowView.h"
#include "Game/Module15Lists/Win92Ctrl.h"
#include "Game/Module4/Win56Ctrl.h"
#include "Game/Player/PlayerData.h"
#include "Game/Scene/EffectData.h"
#include "Game/Scene/EffectManager.h"
#include "Game/UI/Framework/UIManager.h"
#include "Game/UI/GameUi.h"
#include "Game/UI/Tween/TweenTargets.h"
#include "Platform/Tween/Tween.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/UI/Graphic.h"
#include "ScriptingAPI/UI/Image.h"
#include "ScriptingAPI/UI/Text.h"

namespace Game
{
using namespace ChatViews;

GAME_DEFINE_CLASS(Win10View)
{
    ZORVO_FIELDS(GAME_WIN10_VIEW_FIELDS)
    ZORVO_CTOR();
    ZORVO_METHOD(ShowUnlockOrFinish);
}

namespace
{
Win10Ctrl* LevelUps() { return Win10Ctrl::Instance(); }
bool MainShown() { return UIManager::IsShown(Win10View::kMainWindow); }
Ref<MainWindowView> LoadedMain() { return UIManager::GetWindowAs<MainWindowView>(Win10View::kMainWindow); }
void CloseLevelWindow() { Ui::UIManager::Instance()->Close(Win10View::kWindowId, true); }
} // namespace

void Win10View::Ctor()
{
    FlyDelay = 0.5f;
    FlyDuration = 1.0f;
}

Ref<String> Win10View::PrefabName() { return String::New(u"Wn010LevelUp"); }

void Win10View::OnDestroy()
{
    if (IconTween.Get())
        IconTween->Kill(false);
    StopLevelEffect();
    UIWindow::OnDestroy();
}

void Win10View::StopLevelEffect()
{
    if (LevelEffect.Get())
        LevelEffect->Stop();
    LevelEffect = nullptr;
}

void Win10View::OnShowChanged(bool shown)
{
    if (shown)
    {
        ShowLevel();
        return;
    }
    if (!Flown)
        if (Ref<MainWindowView> main = LoadedMain())
            main->LayoutEntryButtons();
    StopLevelEffect();
    Busy = false;
    Flown = false;
    UnlockMode = false;
}

void Win10View::ShowLevel()
{
    Busy = false;
    SetColour(Mask, Bytes(0, 0, 0, 160));
    Win10Ctrl* ctrl = LevelUps();
    if (ctrl->GetShowingUnlock())
    {
        ShowUnlockOrFinish();
        return;
    }
    SetActive(LevelPanel, true);
    SetActive(UnlockPanel, false);
    SetText(LevelTitle, Format(20008, Decimal(ctrl->GetLevel())));
    SetText(Description1, ctrl->GetText1());
    SetText(Description2, ctrl->GetText2());
    SetText(Description3, ctrl->GetText3());
    LevelEffect = EffectManager::Instance()->PlayEffect(0, kLevelEffect, true, get_transform());
    SoundMgr::Instance()->PlaySound(kLevelSound);
}

void Win10View::ShowUnlockOrFinish()
{
    if (Busy)
        return;
    if (!ShowUnlock())
        Finish();
}

bool Win10View::LoadSkill(uint8_t skillKey)
{
    const uint8_t roleClass = ConfigTables::GetRoleRow(PlayerData::Instance()->GetRole(0).roleId).GetClassByte();
    SkillRow = ConfigTables::GetBattleActionRow(ConfigTables::GetClassSkill(roleClass, skillKey).actionId);
    return SkillRow.id != 0;
}

void Win10View::ShowIcon(const Ref<System::Object>& sprite)
{
    if (!Alive(Icon.Get()))
        return;
    Icon->set_overrideSprite(System::As<ZorvoEngine::Sprite>(sprite));
    Icon->get_gameObject()->SetActive(true);
    Icon->get_transform()->set_localPosition(IconStart);
}

bool Win10View::ShowUnlock()
{
    Busy = true;
    Win10Ctrl* ctrl = LevelUps();
    if (!MainShown())
    {
        ctrl->QueueUnlock(false);
        CloseLevelWindow();
        return true;
    }
    if (!UnlockMode)
    {
        if (ctrl->IsFromUnlockQueue())
            return false;
        const uint8_t skillKey = ctrl->GetSkillKey();
        if (skillKey == 0 || !LoadSkill(skillKey))
            UnlockMode = true;
    }
    if (UnlockMode)
    {
        const uint8_t featureId = ctrl->GetUnlockFeature();
        if (featureId == 0)
            return false;
        FeatureRow = ConfigTables::GetUnlockRow(featureId);
        if (FeatureRow.id == 0)
            return false;
    }
    StopLevelEffect();
    SetActive(LevelPanel, false);
    SetActive(UnlockPanel, true);
    SetActive(ExtraObject, true);
    if (UnlockMode)
    {
        const Ref<String> name = Text(static_cast<int32_t>(FeatureRow.nameTextId));
        SetText(UnlockTitle, Format(21472, Decimal(FeatureRow.level), name));
        SetText(UnlockName, name);
        ShowIcon(UiSprite(String::Concat(String::New(kFeatureIconPrefix), Decimal(FeatureRow.value2))));
    }
    else
    {
        SetText(UnlockTitle, String::Concat(Text(21530), Format(21531, Text(static_cast<int32_t>(SkillRow.nameTextId)))));
        SetText(UnlockName, String::Empty());
        ShowIcon(GameUtil::GetNumberedSprite(SkillRow.value24));
    }
    System::WeakRef<Win10View> weak = Ref<Win10View>(this);
    EffectManager::Instance()->PlayEffectWithCallback(0, kIconEffect, 0, false, Alive(Icon.Get()) ? Icon->get_transform() : nullptr,
                                                      [weak](const Ref<EffectData>&) {
                                                          if (Ref<Win10View> self = weak.Lock(); Alive(self.Get()))
                                                              self->FlyIcon();
                                                      });
    return true;
}

void Win10View::FlyIcon()
{
    const int32_t marker = UnlockMode ? (FeatureRow.group & 3) : 4;
    const Ref<ZorvoEngine::Transform> target =
        TargetMarkers.Get() && marker < TargetMarkers->GetLength() ? (*TargetMarkers)[marker] : nullptr;
    if (IconTween.Get())
        IconTween->Kill(false);
    System::WeakRef<Win10View> weak = Ref<Win10View>(this);
    const auto call = [weak](void (Win10View::*step)()) {
        return Tweening::TweenCallback::New([weak, step] {
            if (Ref<Win10View> self = weak.Lock(); Alive(self.Get()))
                (self.Get()->*step)();
        });
    };
    Ref<Tweening::Sequence> sequence = Tweening::Tweens::NewSequence();
    sequence->OnKill(call(&Win10View::OnTweenRemoved));
    sequence->AppendInterval(FlyDelay);
    sequence->AppendCallback(call(&Win10View::OnFlyDelayDone));
    if (Alive(Icon.Get()) && Alive(target.Get()))
        sequence->Append(TweenLocalPositionTo(Icon->get_transform(), target->get_localPosition(), FlyDuration));
    else
        sequence->AppendInterval(FlyDuration);
    sequence->AppendCallback(call(&Win10View::OnFlyDone));
    IconTween = sequence;
}

void Win10View::OnTweenRemoved() { IconTween = nullptr; }

void Win10View::OnFlyDelayDone() { SetActive(ExtraObject, false); }

void Win10View::OnFlyDone()
{
    if (UnlockMode)
    {
        FlyToButton();
        return;
    }
    UnlockMode = true;
    Busy = false;
    ShowUnlockOrFinish();
}

void Win10View::OpenFeatureMenu(bool layout)
{
    Ref<MainWindowView> main = LoadedMain();
    if (!main)
        return;
    if (layout)
        main->LayoutEntryButtons();
    const uint8_t menu = FeatureRow.group & 3;
    if (menu == 2)
        main->ShowSubPanel(true);
    else if (menu == 3)
        // Unfolded as it is shown: a menu slid out while it still counts as folded would ignore
        // its entries' taps, and the next tap of the fold button would slide it nowhere.
        main->ApplyFold(false);
}

void Win10View::FlyToButton()
{
    ShowPart(Icon, false);
    SetColour(Mask, Bytes(0, 0, 0, 1));
    if (!LoadedMain())
    {
        Finish();
        return;
    }
    Flown = true;
    OpenFeatureMenu(true);
    const Ref<ZorvoEngine::Transform> button = LoadedMain()->GetEntryButtonTransform(FeatureRow.id);
    if (!Alive(button.Get()))
    {
        Finish();
        return;
    }
    System::WeakRef<Win10View> weak = Ref<Win10View>(this);
    EffectManager::Instance()->PlayEffectWithCallback(0, kButtonEffect, 0, false, button, [weak](const Ref<EffectData>&) {
        if (Ref<Win10View> self = weak.Lock(); Alive(self.Get()))
            self->OnButtonEffectDone();
    });
}

void Win10View::OnButtonEffectDone() { Finish(); }

void Win10View::Finish()
{
    CloseLevelWindow();
    Win10Ctrl* ctrl = LevelUps();
    const uint8_t guide = ctrl->GetUnlockGuide();
    if (guide == 0)
    {
        NextOrEnd();
        return;
    }
    if (!MainShown())
    {
        ctrl->QueueUnlock(false);
        return;
    }
    if (FeatureRow.id == 0)
    {
        FeatureRow = ConfigTables::GetUnlockRow(ctrl->GetUnlockFeature());
        OpenFeatureMenu(false);
    }
    Win56Ctrl::Instance()->StartGuide(2, guide, [] {});
}

void Win10View::NextOrEnd()
{
    Win10Ctrl* ctrl = Win10Ctrl::Instance();
    if (ctrl->NextUnlock())
    {
        ctrl->SetShowingUnlock(true);
        Ui::UIManager::Instance()->Open(kWindowId, System::Array<int32_t>::New(0));
        return;
    }
    if (ctrl->LevelQueueCount() > 0 || UIManager::IsShown(kWindowId))
        return;
    Win92Ctrl::Instance()->RunListCheck();
}
} // namespace Game
