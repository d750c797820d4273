#include "Game/Bootstrap/LoginStages/LoginStages.h"

#include "Game/Behaviour/CoroutineMgr.h"
#include "Game/Characters/ActorAnimEvents.h"
#include "Game/Data/ConfigTables.h"
#include "Game/Foundation/AccountResets.h"
#include "Game/Foundation/EngineNames.h"
#include "Game/Foundation/GameClasses.h"
#include "Game/Loading/AssetMgr.h"
#include "Game/Log/GameLog.h"
#include "Game/Text/Misc/MiscUtil.h"
#include "Game/Foundation/ReplyArgs.h"
#include "Game/Foundation/SoundMgr.h"
#include "Game/Login/SettingsStore.h"
#include "Game/Player/ScriptAnimatorParams.h"
#include "Game/UI/Framework/UIWindow.h"
#include "Game/UI/GameUi.h"
#include "Game/UI/Tween/TweenTargets.h"
#include "Platform/Tween/Ease.h"
#include "Platform/Tween/TweenOps.h"
#include "Runtime/Utilities/Log.h"
#include "ScriptingAPI/Bindings/AnimatorScriptBindings.h"
#include "ScriptingAPI/Bindings/ComponentBindings.h"
#include "ScriptingAPI/Bindings/KeyboardAndMovieBindings.h"
#include "ScriptingAPI/Bindings/ObjectBindings.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"

namespace Game
{
using ZorvoEngine::Animator;

namespace
{
// A loaded prefab's copy under the given parent, or null when the request holds no live object.
Ref<GameObject> InstantiateUnder(const Ref<AssetRequest>& request, const Ref<ZorvoEngine::Transform>& parent)
{
    const Ref<GameObject> prefab = System::As<GameObject>(request->Asset());
    if (IsDead(prefab.Get()))
        return nullptr;
    Ref<GameObject> copy = ZorvoEngine::Object::Instantiate<GameObject>(prefab);
    if (!IsDead(copy.Get()))
        copy->get_transform()->SetParent(parent, false);
    return copy;
}

Ref<Animator> FigureUnder(const Ref<GameObject>& root, const char16_t* name)
{
    const Ref<GameObject> child = MiscUtil::FindChildByName(root, System::String::New(name));
    return IsDead(child.Get()) ? nullptr : child->GetComponent<Animator>();
}

void SetFigureLayerKind(const Ref<Animator>& figure, int32_t kind)
{
    if (!IsDead(figure.Get()))
        GameUtil::SetObjectLayerByKind(figure->get_gameObject(), kind);
}

// Window id's loaded window when the check says it is of its type, else null.
Ref<UIWindow> WindowOfType(int32_t id, const std::function<bool(UIWindow&)>& isOfType)
{
    const Ref<UIWindow> window = UIManager::GetWindowAs<UIWindow>(id);
    return !IsDead(window.Get()) && isOfType && isOfType(*window) ? window : nullptr;
}

Ref<Tweening::Tweener> MoveFigure(const Ref<Animator>& figure, ZorvoEngine::Vector3 to, float seconds, int32_t ease)
{
    const Ref<ZorvoEngine::Transform> t = IsDead(figure.Get()) ? nullptr : figure->get_transform();
    Ref<Tweening::Tweener> move = TweenLocalPositionTo(t, to, seconds);
    move->SetEase(static_cast<Tweening::Ease>(ease));
    return move;
}
} // namespace

GAME_DEFINE_CLASS(IntroStage)
{
    ZORVO_FIELDS(GAME_INTRO_STAGE_FIELDS)
    ZORVO_CTOR();
}

// The intro stage is the intro scene's controller in the return to the login screen's resets.
[[maybe_unused]] static const bool gIntroStageAccountReset = (AccountResets::Register("IntroSceneCtrl",
                                                                                     [] {
                                                                                         if (IntroStage::HasInstance())
                                                                                             IntroStage::Instance()->ResetAccount();
                                                                                     }),
                                                              true);

GAME_DEFINE_CLASS(LoginBackdrop)
{
    ZORVO_FIELDS(GAME_LOGIN_BACKDROP_FIELDS)
    ZORVO_METHOD(Start);
}

LoginStageWindows& GetLoginStageWindows()
{
    static LoginStageWindows* windows = new LoginStageWindows();
    return *windows;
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
    GAME_LOG1(System::String::New("IntroStage: story movie played, role creation opened"));
}

void IntroStage::RefreshWindow102()
{
    const LoginStageWindows& windows = GetLoginStageWindows();
    // Without a stage there is nothing bound yet; one is made only to hold a window found.
    Ref<UIWindow> found;
    if (!HasInstance() || IsDead(Instance()->window102.Get()))
    {
        found = WindowOfType(kWindowCreateRole, windows.isWindow102);
        if (found == nullptr)
            return;
        Instance()->window102 = found;
    }
    Ref<IntroStage> stage = Instance();
    const Ref<UIWindow> window = stage->window102;
    if (IsDead(window.Get()) || !ZorvoEngine::BehaviourAPI::get_isActiveAndEnabled(*window) || !windows.refreshWindow102)
        return;
    windows.refreshWindow102(*window, SettingsStore::Instance()->showCredentials ? 1 : 0);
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

void IntroStage::Load() { CoroutineMgr::Start(CreateLoadRoutine()); }

Ref<System::IEnumerator> IntroStage::CreateLoadRoutine()
{
    Ref<IntroStage> self(this);
    if (loadStarted)
        co_return;
    loadStarted = true;
    Ref<AssetRequest> request = System::New<AssetRequest>();
    // Without an asset source (a headless tool) nothing loads: the prefab is missing.
    if (AssetSource::IsInstalled())
        co_yield CoroutineMgr::Start(ResourceLoader::CreateLoadRoutine<GameObject>(kStagePrefab, request)).Coroutine();
    self->instance = InstantiateUnder(request, self->CachedTransform());
    if (!IsDead(self->instance.Get()))
    {
        // A figure missing from the prefab fails here, as a broken stage should.
        const Ref<GameObject> root = self->CachedGameObject();
        self->figureC = FigureUnder(root, kFigureCName);
        self->figureA = FigureUnder(root, kFigureAName);
        self->figureA->set_speed(kFigureSpeed);
        self->figureB = FigureUnder(root, kFigureBName);
        self->figureB->set_speed(kFigureSpeed);
        // The two figures the player switches between receive their clips' animation events.
        for (const Ref<ZorvoEngine::Animator>& figure : {self->figureA, self->figureB})
            if (IsDead(figure->get_gameObject()->GetComponent<ActorAnimEvents>().Get()))
                figure->get_gameObject()->AddComponent<ActorAnimEvents>();
    }
    request->Release();
    self->busy = false;
    self->SelectSide(0);
}

void IntroStage::SelectSide(uint8_t side)
{
    if (!IsLoaded() || busy || side == currentSide)
        return;
    currentSide = side;
    if (side == 0)
        SwitchTween(figureB, figureA);
    else
        SwitchTween(figureA, figureB);
}

void IntroStage::SwitchTween(const Ref<Animator>& other, const Ref<Animator>& selected)
{
    busy = true;
    lockUntil = ConfigTables::GetServerTime().AddSeconds(kLockSeconds);
    inputLocked = true;
    SetFigureLayerKind(other, 5);
    System::WeakRef<IntroStage> weak = Ref<IntroStage>(this);
    Ref<Tweening::Sequence> sequence = Tweening::TweenSequenceCreate();
    tween = sequence;
    // A switch that ends after a queued one started forgets only itself.
    Tweening::Sequence* own = sequence.Get();
    Tweening::TweenSetRemovedCallback(sequence, Tweening::TweenCallback::New([weak, own] {
        if (Ref<IntroStage> self = weak.Lock(); !IsDead(self.Get()) && self->tween.Get() == own)
            self->ForgetTween();
    }));
    Ref<Tweening::Tweener> first = MoveFigure(other, positionA, switchDuration, easeA);
    first->OnComplete(Tweening::TweenCallback::New([selected] { SetFigureLayerKind(selected, 15); }));
    sequence->Append(first);
    Ref<Tweening::Tweener> second = MoveFigure(selected, positionB, switchDuration, easeB);
    second->OnComplete(Tweening::TweenCallback::New([selected] { SetFigureLayerKind(selected, 6); }));
    sequence->Append(second);
    sequence->InsertCallback(callbackTime, Tweening::TweenCallback::New([weak] {
        if (Ref<IntroStage> self = weak.Lock(); !IsDead(self.Get()))
            self->OnSwitchMidpoint();
    }));
}

void IntroStage::OnSwitchMidpoint()
{
    if (busy)
    {
        if (!IsDead(figureC.Get()))
            figureC->SetTrigger(System::String::New(kMidpointTrigger));
        busy = false;
    }
    if (queuedSide != kNoSide)
        SelectSide(queuedSide);
}

void IntroStage::SetSelectedLayerKind(int32_t kind)
{
    RecordCall("IntroStage", "SetSelectedLayerKind", kind);
    SetFigureLayerKind(currentSide == 1 ? figureB : figureA, kind);
}

void IntroStage::Clear()
{
    if (!IsDead(instance.Get()))
        ZorvoEngine::ObjectAPI::Destroy(Ref<ZorvoEngine::Object>(instance.Get()));
    // Completing fires the switch's remaining callbacks, the midpoint included, before the reset.
    if (Ref<Tweening::Sequence> running = tween)
        running->Complete();
    loadStarted = false;
    figureA = nullptr;
    figureB = nullptr;
    instance = nullptr;
    figureC = nullptr;
    busy = false;
    currentSide = kNoSide;
}

void IntroStage::ResetAccount()
{
    Clear();
    queuedSide = kNoSide;
    inputLocked = false;
    lockUntil = ConfigTables::GetServerTime();
    window102 = nullptr;
}

// The backdrop.

void LoginBackdrop::Start()
{
    Cover();
    CoroutineMgr::Start(CreateRoutine());
}

void LoginBackdrop::Cover()
{
    IGameUi* ui = GetGameUi();
    if (!ui)
        return;
    // Already up (the start-up's, or the map left on the way back to the login): it stays as it is.
    if (!ui->IsShown(kWindowLoading))
        ui->Open(kWindowLoading, {});
    m_Covering = true;
}

void LoginBackdrop::Uncover()
{
    if (!m_Covering)
        return;
    m_Covering = false;
    if (IGameUi* ui = GetGameUi())
        ui->Close(kWindowLoading);
}

Ref<System::IEnumerator> LoginBackdrop::CreateRoutine()
{
    Ref<LoginBackdrop> self(this);
    if (IsDead(loginWindow.Get()))
        loginWindow = WindowOfType(kWindowLogin, GetLoginStageWindows().isLoginWindow);
    if (loaded)
    {
        // The window shows before the behaviour's own start: a load under way pops the panel in
        // when it ends. A pop-in of this start's own would bring the start notices up a second
        // time, over what the player has tapped to since.
        if (!m_Loading)
            PopInPanel();
        co_return;
    }
    loaded = true;
    if (m_Loading)
    {
        // A stop dropped the running load's backdrop: this start takes it on again, rather than
        // loading a second one beside it.
        m_LoadDropped = false;
        co_return;
    }
    m_Loading = true;
    // A load stopped half-way (every routine stops at the login reset) leaves the next start to load.
    struct LoadMark
    {
        Ref<LoginBackdrop> backdrop;
        ~LoadMark()
        {
            if (backdrop && backdrop->m_Loading)
            {
                backdrop->m_Loading = false;
                backdrop->m_LoadDropped = false;
                backdrop->loaded = false;
            }
        }
    } mark{self};
    Ref<AssetRequest> request = System::New<AssetRequest>();
    if (AssetSource::IsInstalled())
        co_yield CoroutineMgr::Start(ResourceLoader::CreateLoadRoutine<GameObject>(kBackdropPrefab, request)).Coroutine();
    self->m_Loading = false;
    if (self->m_LoadDropped)
    {
        // Stopped meanwhile, and no start since: the backdrop is not wanted.
        self->m_LoadDropped = false;
        request->Release();
        co_return;
    }
    self->instance = InstantiateUnder(request, self->CachedTransform());
    request->Release();
    self->PopInPanel();
}

void LoginBackdrop::PopInPanel()
{
    if (tween.Get())
        tween->Kill();
    Ref<Tweening::Sequence> sequence = Tweening::Tweens::NewSequence();
    tween = sequence;
    m_NoticesFirst = false;
    sequence->AppendInterval(kPopInDelay);
    // The panel comes (or the notices before it): the loading window in front of it goes.
    System::WeakRef<LoginBackdrop> covered = Ref<LoginBackdrop>(this);
    sequence->AppendCallback(Tweening::TweenCallback::New([covered] {
        if (Ref<LoginBackdrop> self = covered.Lock(); !IsDead(self.Get()))
            self->Uncover();
    }));
    // With start notices to show, they come before the panel takes a tap: the panel stands ready
    // (hidden, at its full size) behind them and comes back when they are closed, rather than
    // bouncing in to be covered a moment later, the person's tap on it landing on the notices.
    System::WeakRef<LoginBackdrop> early = Ref<LoginBackdrop>(this);
    sequence->AppendCallback(Tweening::TweenCallback::New([early] {
        Ref<LoginBackdrop> self = early.Lock();
        if (IsDead(self.Get()) || ConfigTables::GetStartPopupData() == nullptr)
            return;
        if (!IsDead(self->loginWindow.Get()))
            self->loginWindow->get_transform()->set_localScale(ZorvoEngine::Vector3{1, 1, 1});
        self->AfterPopIn();
        self->m_NoticesFirst = true;
    }));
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
        if (Ref<LoginBackdrop> self = weak.Lock(); !IsDead(self.Get()) && !self->m_NoticesFirst)
            self->AfterPopIn();
    }));
}

void LoginBackdrop::AfterPopIn()
{
    if (ConfigTables::GetStartPopupData() == nullptr)
        return;
    const LoginStageWindows& windows = GetLoginStageWindows();
    if (!IsDead(loginWindow.Get()) && windows.hideLoginPanel)
        windows.hideLoginPanel(*loginWindow);
    UIManager::Navigate(kStartPopupWindow);
}

void LoginBackdrop::Stop()
{
    // A load under way ends without its backdrop, unless a start comes before it ends.
    m_LoadDropped = m_Loading;
    if (tween.Get())
        tween->Kill(false);
    tween = nullptr;
    if (!IsDead(instance.Get()))
        ZorvoEngine::ObjectAPI::Destroy(Ref<ZorvoEngine::Object>(instance.Get()));
    loaded = false;
    instance = nullptr;
}
} // namespace Game
