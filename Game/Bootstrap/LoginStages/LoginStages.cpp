#include "Game/Bootstrap/LoginStages/LoginStages.h"

#include "Game/Data/ConfigTables.h"
#include "Game/Foundation/ReplyArgs.h"
#include "Game/Foundation/SoundMgr.h"
#include "Game/UI/Framework/UIWindow.h"
#include "Game/UI/GameUi.h"
#include "Game/UI/Tween/TweenTargets.h"
#include "Platform/Tween/Ease.h"
#include "Runtime/Utilities/Log.h"
#include "ScriptingAPI/Bindings/KeyboardAndMovieBindings.h"
#include "ScriptingAPI/Bindings/ObjectBindings.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"

namespace Game
{
using System::Ref;

ZORVO_DEFINE_CLASS_IN(IntroStage, "Assembly-CSharp.dll", "", "IntroStage")
{
    ZORVO_FIELDS(GAME_INTRO_STAGE_FIELDS)
    ZORVO_CTOR();
}

ZORVO_DEFINE_CLASS_IN(LoginBackdrop, "Assembly-CSharp.dll", "", "LoginBackdrop")
{
    ZORVO_FIELDS(GAME_LOGIN_BACKDROP_FIELDS)
    ZORVO_METHOD(Start);
}

// The stage.

void IntroStage::Ctor()
{
    currentSide = kNoSide;
    queuedSide = kNoSide;
    lockUntil = ConfigTables::GetServerTime();
    // The intro voices the sound manager plays come from the live stage's current list.
    SoundMgr::IntroVoiceSource() = [] {
        Ref<IntroStage> stage = IntroStage::Instance();
        return IsDead(stage.Get()) ? VoiceList{} : stage->CurrentVoiceList();
    };
}

void IntroStage::PlayStoryAndOpenWindow102()
{
    UIManager::Close(kWindowLogin);
    ZorvoEngine::Handheld::PlayFullScreenMovie(System::String::New(kStoryMovie), ZorvoEngine::Color{0, 0, 0, 1}, 0, 1);
    UIManager::Open(kWindowCreateRole, {});
    LogString("IntroStage: story movie played, role creation opened");
}

void IntroStage::SetSwitchParams(int32_t easeFirst, int32_t easeSecond, ZorvoEngine::Vector3 first,
                                 ZorvoEngine::Vector3 second, float duration, float midpoint)
{
    easeA = easeFirst;
    easeB = easeSecond;
    positionA = first;
    positionB = second;
    switchDuration = duration;
    callbackTime = midpoint;
}

void IntroStage::Load()
{
    if (loadStarted)
        return;
    loadStarted = true;
    // The stage prefab (three animated figures) waits for the models: no instance is made.
    RecordCall("IntroStage", "Load");
    busy = false;
    SelectSide(0);
}

void IntroStage::SelectSide(uint8_t side)
{
    if (!IsLoaded() || busy || side == currentSide)
        return;
    currentSide = side;
    RecordCall("IntroStage", "SelectSide", side);
}

void IntroStage::SetSelectedLayerKind(int32_t kind) { RecordCall("IntroStage", "SetSelectedLayerKind", kind); }

void IntroStage::Clear()
{
    if (!IsDead(instance.Get()))
        ZorvoEngine::ObjectAPI::Destroy(Ref<ZorvoEngine::Object>(instance.Get()));
    instance = nullptr;
    loadStarted = false;
    busy = false;
    currentSide = kNoSide;
}

// The backdrop.

void LoginBackdrop::Start()
{
    if (IsDead(loginWindow.Get()))
        loginWindow = UIManager::GetWindowAs<UIWindow>(kWindowLogin);
    if (!loaded)
    {
        loaded = true;
        // The backdrop prefab waits for the models: no instance is made.
        RecordCall("LoginBackdrop", "LoadBackdrop");
    }
    PopInPanel();
}

void LoginBackdrop::PopInPanel()
{
    if (tween.Get())
        tween->Kill();
    Ref<Tweening::Sequence> sequence = Tweening::Tweens::NewSequence();
    tween = sequence;
    sequence->AppendInterval(kPopInDelay);
    if (!IsDead(loginWindow.Get()))
    {
        Ref<ZorvoEngine::Transform> target = loginWindow->get_transform();
        Ref<Tweening::Tweener> scale = TweenVector3To(
            TweenVector3Getter::New([target] { return IsDead(target.Get()) ? ZorvoEngine::Vector3{1, 1, 1} : target->get_localScale(); }),
            TweenVector3Setter::New([target](ZorvoEngine::Vector3 v) {
                if (!IsDead(target.Get()))
                    target->set_localScale(v);
            }),
            ZorvoEngine::Vector3{1, 1, 1}, kPopInDuration);
        scale->SetEase(Tweening::Ease::OutBounce);
        sequence->Append(scale);
    }
    sequence->AppendInterval(kAfterPopIn);
    System::WeakRef<LoginBackdrop> weak = Ref<LoginBackdrop>(this);
    sequence->AppendCallback(Tweening::TweenCallback::New([weak] {
        if (Ref<LoginBackdrop> self = weak.Lock(); !IsDead(self.Get()))
            self->AfterPopIn();
    }));
}

void LoginBackdrop::AfterPopIn()
{
    // The start pop-up (window 58) follows only when the configuration holds its data; this
    // edition's tables carry none.
}

void LoginBackdrop::Stop()
{
    if (tween.Get())
        tween->Kill(false);
    tween = nullptr;
    if (!IsDead(instance.Get()))
        ZorvoEngine::ObjectAPI::Destroy(Ref<ZorvoEngine::Object>(instance.Get()));
    loaded = false;
    instance = nullptr;
}
} // namespace Game
