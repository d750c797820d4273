#include "Game/UI/Effects/TweenFx.h"

#include "Game/Foundation/EngineNames.h"
#include "Game/Log/GameLog.h"
#include "Game/Text/GameText.h"
#include "Game/UI/Effects/TweenFxServices.h"
#include "Game/UI/Framework/UIManager.h"
#include "Game/UI/Hub/EventHub.h"
#include "Game/UI/Tween/TweenTargets.h"
#include "Platform/Managed/Exception.h"
#include "Platform/Managed/Runtime.h"
#include "Platform/Tween/TweenOps.h"
#include "Runtime/Utilities/Log.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/InternalCall.h"
#include "ScriptingAPI/Core/Transform.h"

#include <algorithm>
#include <memory>

namespace Game
{
using Tweening::Sequence;
using Tweening::Tween;
using Tweening::Tweener;

ZORVO_DEFINE_CLASS_IN(BattleActionStep, "Assembly-CSharp.dll", "", "BattleActionStep")
{
    ZORVO_FIELDS(GAME_BATTLE_ACTION_STEP_FIELDS)
    ZORVO_METHOD(OpenWindow);
}
ZORVO_DEFINE_CLASS_IN(TweenFx, "Assembly-CSharp.dll", "", "TweenFx")
{
    ZORVO_METHOD(ResetFollow);
}
ZORVO_DEFINE_CLASS_IN(TweenFxPlayer, "Assembly-CSharp.dll", "", "TweenFxPlayer")
{
    ZORVO_METHOD(Start);
    ZORVO_METHOD(Pause);
    ZORVO_METHOD(Resume);
    ZORVO_METHOD(Kill);
    ZORVO_METHOD(Clear);
    ZORVO_METHOD(Flush);
}

namespace
{
TweenFxServices* s_TweenFxServices = nullptr;

// The step record's fields by their meaning here.
struct StepView
{
    const BattleAction& a;
    int32_t TargetId() const { return a.Kind; }
    int32_t SecondId() const { return static_cast<int16_t>(a.Sub); }
    float Seconds() const { return static_cast<float>(a.Value1) / 1000.0f; }
    Vector3 VectorA() const { return Vector3{a.Value2 / 1000.0f, a.Value3 / 1000.0f, a.Value4 / 1000.0f}; }
    Vector3 VectorB() const { return Vector3{a.Value5 / 1000.0f, a.Value6 / 1000.0f, a.Value7 / 1000.0f}; }
    int32_t TargetKind() const { return a.Byte1; }
    int32_t SecondKind() const { return a.Byte2; }
    int32_t MotionKind() const { return a.Byte3; }
    int32_t ActionKind() const { return a.Byte4; }
    int32_t JoinMode() const { return a.Byte5; }
    // params[i]; the index error for a record with fewer parameters.
    int32_t Param(int32_t i) const
    {
        if (!a.Params.Get())
            System::ThrowIndexOutOfRangeException();
        return (*a.Params)[i];
    }
};

bool Alive(const Ref<Transform>& t) { return static_cast<bool>(t); }

Ref<System::Action<>> Callback(std::function<void()> f) { return System::Action<>::New(std::move(f)); }

// A step kept for a later flush: its numbers and a parameter array of its own (ten entries).
BattleAction CopyStep(const BattleAction& step)
{
    BattleAction c = step;
    c.Params = System::Array<int32_t>::New(BattleAction::kParamCount);
    if (step.Params.Get())
        for (int32_t i = 0; i < std::min(step.Params->GetLength(), BattleAction::kParamCount); ++i)
            (*c.Params)[i] = (*step.Params)[i];
    return c;
}

void QueueSubEvents(TweenFxServices* svc, int32_t effectId)
{
    if (!svc->PlayerHasModelPart())
        return;
    const float factor = svc->BattleSpeedFactor();
    for (int32_t entry : svc->EffectSubEvents(effectId))
        svc->QueueTimedEventOnPlayer(entry, factor);
}

float FixedStep()
{
    using Getter = float (*)();
    static Getter getter = reinterpret_cast<Getter>(
        const_cast<void*>(System::ResolveInternalCall("ZorvoEngine.Time::get_fixedDeltaTime()")));
    // Without the engine's time manager the step reads 0; the engine's default keeps loops moving.
    const float step = getter ? getter() : 0.0f;
    return step > 0.0f ? step : 0.02f;
}
} // namespace

void SetTweenFxServices(TweenFxServices* services) { s_TweenFxServices = services; }
TweenFxServices* GetTweenFxServices() { return s_TweenFxServices; }

// ---- BattleActionStep -------------------------------------------------------------------------------

void BattleActionStep::Ctor(const BattleAction& action, int32_t window, const Ref<System::Array<int32_t>>& params)
{
    m_Action = CopyStep(action);
    windowId = window;
    if (params.Get())
    {
        windowParams = System::Array<int32_t>::New(params->GetLength());
        std::copy(params->Data(), params->Data() + params->GetLength(), windowParams->Data());
    }
}

void BattleActionStep::OpenWindow()
{
    if (windowId != 0 && windowParams.Get())
        Ui::UIManager::Instance()->Navigate(windowId, windowParams);
}

// ---- TweenFx --------------------------------------------------------------------------------------

void TweenFx::Init()
{
    m_FollowTimer = 0;
    m_FollowLoops.clear();
}

int32_t TweenFx::MapEase(int32_t value) { return value == 1 ? 6 : value == 2 ? 8 : 1; }

Ref<Tweener> TweenFx::TweenFloat(float start, float duration)
{
    auto value = std::make_shared<float>(start);
    Ref<Tweener> t = Tweening::Tweens::ToFloat([value] { return *value; }, [value](float v) { *value = v; }, 0, duration);
    t->Pause();
    return t;
}

void TweenFx::AddTween(const Ref<Sequence>& sequence, const Ref<Tween>& tween, int32_t mode)
{
    Tweening::TweenPause(sequence);
    if (mode == 2)
        Tweening::TweenSequenceAddWithLast(sequence, tween);
    else if (mode == 1)
        Tweening::TweenSequenceAddAtEnd(sequence, tween);
}

void TweenFx::ResetFollow()
{
    if (TweenFxServices* svc = GetTweenFxServices())
        svc->CameraFollowPlayer();
    m_FollowTimer = 0;
    for (const Ref<Sequence>& loop : m_FollowLoops)
        loop->Kill(false);
    m_FollowLoops.clear();
}

void TweenFx::StartFollowLoop(const Ref<System::Object>& model, const Ref<System::Object>& followerObject,
                              const Ref<System::Object>& leaderObject, float seconds)
{
    Ref<Transform> follower = System::As<Transform>(followerObject);
    Ref<Transform> leader = System::As<Transform>(leaderObject);
    Ref<Sequence> loop = Tweening::Tweens::NewSequence();
    TweenFx* self = this;
    loop->AppendCallback(Callback([self, model, follower, leader, seconds] {
        TweenFxServices* svc = GetTweenFxServices();
        if (self->m_FollowTimer >= std::max(seconds, 0.3f))
        {
            self->m_FollowTimer = 0;
            if (svc && Alive(follower) && Alive(leader) &&
                Vector3::Distance(follower->get_position(), leader->get_position()) > 2.0f)
                svc->MoveModelTo(model, leader->get_position());
        }
        else
            self->m_FollowTimer += FixedStep();
    }));
    loop->SetLoops(-1);
    m_FollowLoops.push_back(loop);
}

Ref<Tween> TweenFx::AddStep(const Ref<Sequence>& sequence, const BattleAction& record, const Ref<BattleActionStep>& wrapper)
{
    TweenFxServices* svc = GetTweenFxServices();
    const StepView r{record};
    const Ref<Transform> f = svc ? svc->ResolveTarget(r.TargetKind(), r.TargetId()) : nullptr;
    const Ref<Transform> g = (svc && r.SecondKind() != 0) ? svc->ResolveTarget(r.SecondKind(), r.SecondId()) : nullptr;
    const float seconds = r.Seconds();
    const Vector3 a = r.VectorA();
    const Vector3 b = r.VectorB();
    const int32_t secondId = r.SecondId();
    auto model = [&]() -> Ref<System::Object> { return svc && Alive(f) ? svc->GetModel(f) : nullptr; };
    auto at = [&](const std::function<void()>& fn) { sequence->AppendCallback(Callback(fn)); };

    switch (r.ActionKind())
    {
    case 1:
        if (Alive(f))
        {
            Ref<System::Object> m = model();
            Ref<System::String> text = GameText::GetText(r.Param(0));
            at([svc, m, text, seconds] { svc->ShowBubble(m, text, kBubbleKind, seconds); });
        }
        break;
    case 2:
    {
        const int32_t mode = r.Param(0);
        Ref<System::Object> m = model();
        const bool targetAlive = Alive(f);
        at([svc, f, m, mode, secondId, a, b, seconds, targetAlive] {
            if (!svc)
                return;
            if (mode == 2)
                svc->SpawnEffect(1, secondId, nullptr, a, b, seconds);
            else if (mode == 1)
            {
                if (!targetAlive || !Alive(f))
                    svc->SpawnEffect(2, secondId, nullptr, a, b, seconds);
                else if (m.Get())
                {
                    Ref<System::Object> effect = svc->SpawnEffect(2, secondId, f, a, b, seconds);
                    svc->AttachEffect(m, effect);
                }
            }
            QueueSubEvents(svc, secondId);
        });
        break;
    }
    case 3:
        if (Alive(f))
        {
            Ref<System::Object> m = model();
            at([svc, m, secondId] {
                if (m.Get() && secondId >= 0 && secondId <= 16)
                    svc->SetLayerByUnitType(m, secondId);
            });
        }
        break;
    case 4: at([svc] { if (svc) svc->SetCameraFollowEnabled(true); }); break;
    case 5: at([svc] { if (svc) svc->SetCameraFollowEnabled(false); }); break;
    case 6:
        if (Alive(f) && Alive(g))
            at([svc, g] {
                svc->SetCameraFollowEnabled(true);
                svc->SetCameraFollowTarget(g);
            });
        break;
    case 7:
    {
        const int32_t layer = r.Param(0) % 32;
        at([svc, layer] { if (svc) svc->SetCameraCullingLayer(layer); });
        break;
    }
    case 8:
        if (Alive(f) && Alive(g))
            if (Ref<System::Object> m = model(); m.Get())
            {
                TweenFx* self = this;
                at([self, m, f, g, seconds] { self->StartFollowLoop(m, f, g, seconds); });
            }
        break;
    case 9:
        if (Alive(f))
        {
            const bool visible = secondId != 0;
            const int32_t kind = r.TargetKind();
            Ref<System::Object> m = model();
            at([svc, f, m, visible, kind] {
                if (!m.Get())
                {
                    if (Alive(f))
                        f->get_gameObject()->SetActive(visible);
                }
                else if (kind != 2)
                    svc->SetModelVisible(m, visible);
                else
                    svc->SetUnitOfModelVisible(m, visible);
            });
        }
        break;
    case 10:
        if (Alive(f))
            if (Ref<System::Object> m = model(); m.Get())
                at([svc, m] { svc->StopAttachedEffect(m); });
        break;
    case 11: at([svc] { if (svc) svc->RunFirstList(); }); break;
    case 12: at([svc] { if (svc) svc->RunSecondList(); }); break;
    case 13:
        if (wrapper.Get() && wrapper->GetWindowId() != 0)
        {
            Ref<BattleActionStep> w = wrapper;
            at([svc, w] {
                if (svc)
                    svc->RecordStepWindow(w->GetWindowId());
                w->OpenWindow();
                if (svc)
                    svc->PauseBattleTween();
            });
        }
        break;
    case 14:
    {
        Ref<System::Object> m = model();
        if (Alive(f) && m.Get())
        {
            const int32_t waitForArrival = r.Param(0);
            const int32_t speedParam = r.Param(5);
            at([svc, m, waitForArrival, speedParam, a] {
                if (waitForArrival == 1)
                    svc->PauseEffectPlayer();
                const float speed = speedParam == -1 ? -1.0f : static_cast<float>(speedParam) / 1000.0f;
                if (speed != -1.0f)
                    svc->SetMoveSpeed(m, speed);
                svc->WalkTo(m, svc->CurrentSceneId(), a, 0.05f, [svc, waitForArrival] {
                    if (waitForArrival == 1)
                        svc->PlayEffectPlayer();
                });
            });
        }
        else if (!Alive(f))
        {
            GAME_LOG1(System::String::New("TweenFx: no walk target {0} {1}"), r.TargetKind(), r.TargetId());
        }
        break;
    }
    case 15:
    {
        const int32_t layer = r.Param(0);
        const Window65Record fade{
            ZorvoEngine::Color32{static_cast<uint8_t>(record.Value2), static_cast<uint8_t>(record.Value3),
                                 static_cast<uint8_t>(record.Value4), static_cast<uint8_t>(r.Param(1))},
            ZorvoEngine::Color32{static_cast<uint8_t>(record.Value5), static_cast<uint8_t>(record.Value6),
                                 static_cast<uint8_t>(record.Value7), static_cast<uint8_t>(r.Param(2))},
            seconds, 1};
        at([layer, fade] {
            Ref<Ui::UIManager> ui = Ui::UIManager::Instance();
            ui->Open(kFadeWindow, nullptr);
            ui->SetWindowLayer(kFadeWindow, layer);
            EventHub::Instance()->DispatchWindow65Record(fade);
        });
        break;
    }
    case 16:
    {
        const int32_t p0 = r.Param(0), p1 = r.Param(1), p2 = r.Param(2), p3 = r.Param(3);
        at([svc, p0, p1, p2, p3] { if (svc) svc->SetCellEffect(p0, p1, p2, p3); });
        break;
    }
    case 17:
    {
        const int32_t level = r.Param(0);
        at([svc, level, seconds] { if (svc) svc->ShakeCamera(level, seconds); });
        break;
    }
    case 18:
    {
        const int32_t side = r.Param(0), slot = r.Param(1), kind = r.Param(2) == 1 ? 2 : 1, effect = r.Param(3);
        at([svc, side, slot, kind, effect, a, b] {
            if (!svc)
                return;
            svc->SpawnUnitEffect(side, slot, kind, effect, a, b);
            QueueSubEvents(svc, effect);
        });
        break;
    }
    case 19:
        if (Alive(f))
            f->get_gameObject()->set_layer(r.Param(0));
        break;
    default: break;
    }

    if (!Alive(f))
        return TweenFloat(0, 0.1f);

    Ref<Tween> tween;
    bool alwaysAppend = false;
    switch (r.MotionKind())
    {
    case 1:
    {
        const int32_t ease = MapEase(r.Param(7));
        if (r.TargetKind() == 1 && svc)
            svc->SetPlayerModelFlag(0);
        const int32_t kind = r.TargetKind();
        tween = (kind >= 5 && kind <= 7) ? Ref<Tween>(TweenLocalPositionTo(f, a, seconds)) : Ref<Tween>(TweenPositionTo(f, a, seconds));
        Tweening::TweenSetEaseKind(tween, ease);
        break;
    }
    case 2:
        tween = TweenRotationTo(f, a, seconds, kRotateFastBeyond360);
        Tweening::TweenSetEaseKind(tween, MapEase(r.Param(7)));
        break;
    case 3: sequence->AppendInterval(seconds); return nullptr;
    case 4: tween = TweenLookAt(f, a, seconds); break;
    case 5:
        tween = TweenShakePosition(f, seconds, b, r.Param(0), static_cast<float>(r.Param(1)));
        Tweening::TweenSetEaseKind(tween, MapEase(r.Param(7)));
        break;
    case 6:
    {
        tween = TweenPositionTo(f, a, seconds);
        Tweening::TweenSetEaseKind(tween, MapEase(r.Param(7)));
        Ref<Transform> target = f, look = g;
        tween->OnUpdate(Callback([target, look] {
            if (Alive(target) && Alive(look))
                target->LookAt(look->get_position());
        }));
        break;
    }
    case 7:
        tween = TweenFloat(5, seconds);
        alwaysAppend = true;
        break;
    default: return nullptr;
    }
    if (alwaysAppend || r.JoinMode() == 1)
        sequence->Append(tween);
    else
        sequence->Join(tween);
    return tween;
}

void TweenFx::ApplyFinal(const BattleAction& record)
{
    TweenFxServices* svc = GetTweenFxServices();
    if (!svc)
        return;
    const StepView r{record};
    if (svc->IsBattleRunning())
    {
        if (r.ActionKind() == 11)
            svc->RunFirstList();
        else if (r.ActionKind() == 12)
            svc->RunSecondList();
        return;
    }
    const Ref<Transform> f = svc->ResolveTarget(r.TargetKind(), r.TargetId());
    const Ref<System::Object> m = Alive(f) ? svc->GetModel(f) : nullptr;
    const Vector3 a = r.VectorA();
    switch (r.ActionKind())
    {
    case 1:
        if (m.Get() && svc->IsModelObjectActive(m))
            svc->ShowBubble(m, System::String::Empty(), kBubbleKind, 0);
        break;
    case 3:
        if (m.Get() && svc->IsModelObjectActive(m) && r.Param(6) == 1)
            svc->SetLayerByUnitType(m, 0);
        break;
    case 7: svc->RestoreCameraCullingMask(); break;
    case 9:
        if (Alive(f))
        {
            const bool visible = r.SecondId() != 0;
            if (!m.Get())
                f->get_gameObject()->SetActive(visible);
            else if (r.TargetKind() != 2)
                svc->SetModelVisible(m, visible);
            else
                svc->SetUnitOfModelVisible(m, visible);
        }
        break;
    case 14:
        if (m.Get())
        {
            if (r.Param(6) == 1)
                svc->ResetMoveSpeed(m);
            svc->PlaceModelAt(m, a);
        }
        else if (!Alive(f))
            GAME_LOG1(System::String::New("TweenFx: no walk target {0} {1}"), r.TargetKind(), r.TargetId());
        break;
    case 19:
        if (Alive(f))
            f->get_gameObject()->set_layer(r.Param(1));
        break;
    default: break;
    }
    if (!Alive(f))
        return;
    const int32_t motion = r.MotionKind();
    switch (motion)
    {
    case 1:
    case 6:
        f->set_position(a);
        if (motion == 1 && r.TargetKind() == 1)
            svc->SetPlayerModelFlag(1);
        break;
    case 2: f->set_eulerAngles(a); break;
    case 4:
    {
        const Vector3 p = f->get_position();
        if (Vector3::Distance(p, a) > 1e-5f)
            f->LookAt(a);
        break;
    }
    default: break;
    }
    if (r.TargetKind() == 3 && (motion == 1 || motion == 2 || motion == 5 || motion == 6) && r.Param(6) == 1)
        svc->SnapCameraToFollow();
}

Ref<Sequence> TweenFx::PlayStep(const BattleAction& step) { return PlaySteps({step}); }

Ref<Sequence> TweenFx::PlaySteps(const std::vector<BattleAction>& steps)
{
    Ref<Sequence> s = Tweening::Tweens::NewSequence();
    s->SetRecyclable(true);
    s->SetAutoKill(true);
    s->Pause();
    for (const BattleAction& step : steps)
        AddStep(s, step, nullptr);
    s->Play();
    return s;
}

// ---- TweenFxPlayer ----------------------------------------------------------------------------------

Ref<Sequence> TweenFxPlayer::NewSequence()
{
    Ref<Sequence> s = Tweening::Tweens::NewSequence();
    s->SetAutoKill(true);
    s->SetRecyclable(true);
    s->Pause();
    s->Append(TweenFx::TweenFloat(5, 0.1f));
    return s;
}

void TweenFxPlayer::Add(const BattleAction& step, const Ref<BattleActionStep>& wrapper)
{
    if (!IsActive())
        m_Sequence = NewSequence();
    TweenFx::Instance()->AddStep(m_Sequence, step, wrapper);
    m_Steps.push_back(CopyStep(step));
}

void TweenFxPlayer::Play(const BattleAction& step) { Add(step, nullptr); }

void TweenFxPlayer::Play(const std::vector<BattleAction>& steps)
{
    for (const BattleAction& step : steps)
        Add(step, nullptr);
}

void TweenFxPlayer::Play(const Ref<BattleActionStep>& step)
{
    if (step.Get())
        Add(step->GetAction(), step);
}

void TweenFxPlayer::Start()
{
    if (!m_Sequence.Get())
        return;
    Ref<TweenFxPlayer> self(this);
    m_Sequence->OnKill(Callback([self] { self->Flush(); }));
    m_Sequence->Play();
}

void TweenFxPlayer::Resume()
{
    if (m_Sequence.Get())
        m_Sequence->Play();
}

void TweenFxPlayer::Pause()
{
    if (m_Sequence.Get())
        m_Sequence->Pause();
}

void TweenFxPlayer::Kill()
{
    Ref<Sequence> s = std::move(m_Sequence);
    m_Sequence = nullptr;
    if (s.Get())
        s->Kill(false);
}

void TweenFxPlayer::Clear()
{
    Kill();
    m_Steps.clear();
    m_Callbacks.clear();
}

void TweenFxPlayer::Flush()
{
    m_Sequence = nullptr;
    while (!m_Callbacks.empty())
    {
        Ref<System::Action<>> callback = m_Callbacks.front();
        m_Callbacks.pop_front();
        if (callback.Get())
            callback->Invoke();
    }
    while (!m_Steps.empty())
    {
        const BattleAction step = m_Steps.front();
        m_Steps.pop_front();
        TweenFx::Instance()->ApplyFinal(step);
    }
}

void TweenFxPlayer::AppendInterval(float seconds)
{
    if (m_Sequence.Get())
        m_Sequence->AppendInterval(seconds);
}

void TweenFxPlayer::PrependInterval(float seconds)
{
    if (m_Sequence.Get())
        m_Sequence->PrependInterval(seconds);
}

void TweenFxPlayer::EnqueueCallback(const Ref<System::Action<>>& callback) { m_Callbacks.push_back(callback); }
} // namespace Game
