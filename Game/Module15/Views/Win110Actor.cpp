#include "Game/Module15/Views/Win110Actor.h"

#include "Game/Behaviour/CoroutineMgr.h"
#include "Game/Behaviour/GameClock.h"
#include "Game/Characters/GameObjectPool.h"
#include "Game/Data/ConfigTables.h"
#include "Game/Data/GameConstants.h"
#include "Game/Foundation/EngineNames.h"
#include "Game/Foundation/GameClasses.h"
#include "Game/Foundation/SoundMgr.h"
#include "Game/Module15/Views/SwitchedEffects.h"
#include "Game/Module15/Views/Win110View.h"
#include "Game/Records/FeatureRecords.h"
#include "Game/Scene/EffectData.h"
#include "Game/TappingBout/Win110Ctrl.h"
#include "Game/UI/Components/SpriteFrameAnimation.h"
#include "Game/UI/Tween/TweenTargets.h"
#include "ScriptingAPI/Bindings/AnimationBindings.h"
#include "ScriptingAPI/Bindings/AnimatorScriptBindings.h"
#include "ScriptingAPI/Bindings/ComponentBindings.h"
#include "ScriptingAPI/Bindings/ObjectBindings.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/UI/Text.h"

#include <string>

namespace Game
{
using System::New;
using ZorvoEngine::WaitForSeconds;

GAME_DEFINE_CLASS(Win110Actor) {}
GAME_DEFINE_CLASS(Win110IdleHint)
{
    ZORVO_FIELDS(GAME_WIN110_IDLE_HINT_FIELDS)
    ZORVO_METHOD(Awake);
    ZORVO_METHOD(Update);
}
GAME_DEFINE_CLASS(WaveText)
{
    ZORVO_FIELDS(GAME_WAVE_TEXT_FIELDS)
    ZORVO_CTOR();
    ZORVO_METHOD(Start);
}

namespace
{
constexpr int32_t kActorTapEffect = 47, kActorDoubleEffect = 48;
bool BoutInAutoMode() { return Win110Ctrl::HasInstance() && Win110Ctrl::Instance()->GetBout()->autoMode; }
} // namespace

// ---- The actor ----

void Win110Actor::Start(const Ref<ZorvoEngine::Transform>& anchor, int32_t index, Win110View* owner)
{
    window = Ref<Win110View>(owner);
    CoroutineMgr::Start(SpawnRoutine(anchor, index));
}

Ref<System::IEnumerator> Win110Actor::SpawnRoutine(Ref<ZorvoEngine::Transform> anchor, int32_t index)
{
    Ref<Win110Actor> self(this);
    const uint16_t id = kModels[static_cast<size_t>(index) % kModels.size()];
    const Ref<EffectDisplayInfo> data = EffectDisplayInfo::FromDisplayRow(kActorId, 0, ConfigTables::GetEffectDisplayRow(id));
    System::WeakRef<Win110Actor> weak = self;
    const CoroutineHandle spawn = CoroutineMgr::Start(GameObjectPool::CreateSpawnRoutine(
        0, anchor, data,
        [weak](int32_t, const Ref<GameObject>& object) {
            if (Ref<Win110Actor> actor = weak.Lock())
                actor->OnSpawned(object);
        },
        true));
    while (spawn.IsRunning())
        co_yield nullptr;
}

void Win110Actor::OnSpawned(const Ref<GameObject>& object)
{
    model = object;
    if (IsDead(model.Get()))
        return;
    Ref<ZorvoEngine::Transform> t = model->get_transform();
    t->set_localEulerAngles(ZorvoEngine::Vector3{0, -180, 0});
    t->set_localScale(ZorvoEngine::Vector3{kScale, kScale, kScale});
    SetAnimator(model->GetComponentInSelfOrChildren<ZorvoEngine::Animator>());
    SetVisible(false);
    // A model that arrives after the window let the player in shows at once.
    if (Ref<Win110View> owner = window.Lock(); !IsDead(owner.Get()) && owner->IsPastIntro())
        SetVisible(true);
}

void Win110Actor::SetAnimator(const Ref<ZorvoEngine::Animator>& a)
{
    animator = IsDead(a.Get()) ? nullptr : a;
    clips = nullptr;
    if (animator.Get())
        if (Ref<ZorvoEngine::RuntimeAnimatorController> controller = animator->get_runtimeAnimatorController(); !IsDead(controller.Get()))
            clips = controller->get_animationClips();
}

void Win110Actor::SetVisible(bool visible)
{
    if (!IsDead(model.Get()))
        model->SetActive(visible);
}

float Win110Actor::ClipLength(const char16_t* name) const
{
    const Ref<String> wanted = String::New(name);
    for (int32_t i = 0; clips.Get() && i < clips->GetLength(); ++i)
        if (Ref<ZorvoEngine::AnimationClip> clip = (*clips)[i]; !IsDead(clip.Get()) && String::Equals(clip->get_name(), wanted))
            return clip->get_length();
    return 0.0f;
}

void Win110Actor::Play(const char16_t* name)
{
    if (!IsDead(animator.Get()))
        animator->Play(String::New(name));
}

void Win110Actor::SetAnimatorEnabled(bool enabled)
{
    if (!IsDead(animator.Get()))
        ZorvoEngine::BehaviourAPI::set_enabled(Ref<ZorvoEngine::Behaviour>(animator.Get()), enabled);
}

void Win110Actor::PlayEffect(bool first, bool play)
{
    Ref<Win110View> owner = window.Lock();
    if (IsDead(owner.Get()))
        return;
    const Ref<EffectData>& effect = owner->GetEffect(first ? kActorTapEffect : kActorDoubleEffect);
    SwitchedEffects::Switch(effect, play);
}

void Win110Actor::EndSequence(uint32_t sequence)
{
    if (sequence != sequences)
        return;
    state = kIdle;
    SetAnimatorEnabled(true);
}

void Win110Actor::PlayTap()
{
    SoundMgr::Instance()->PlaySound(kTapSound, 0, 1.0f);
    if (state != kIdle)
        return;
    state = kTap;
    CoroutineMgr::Start(TapRoutine(++sequences));
}

void Win110Actor::PlayDouble()
{
    SoundMgr::Instance()->PlaySound(kDoubleSound, 0, 1.0f);
    if (state == kDouble)
        return;
    state = kDouble;
    PlayEffect(true, false);
    CoroutineMgr::Start(DoubleRoutine(++sequences));
}

void Win110Actor::PlayPenalty()
{
    SoundMgr::Instance()->PlaySound(kPenaltySound, 0, 1.0f);
    state = kPenalty;
    PlayEffect(true, false);
    PlayEffect(false, false);
    CoroutineMgr::Start(PenaltyRoutine(++sequences));
}

void Win110Actor::PlayStall()
{
    SoundMgr::Instance()->PlaySound(kStallSound, 0, 1.0f);
    state = kStall;
    PlayEffect(true, false);
    PlayEffect(false, false);
    CoroutineMgr::Start(StallRoutine(++sequences));
}

void Win110Actor::PlayResultState() { Play(kStateNames[5]); }
void Win110Actor::PlayNoResultState() { Play(kStateNames[6]); }

Ref<System::IEnumerator> Win110Actor::TapRoutine(uint32_t sequence)
{
    Ref<Win110Actor> self(this);
    const float length = ClipLength(kStateNames[kTap]);
    Play(kStateNames[kTap]);
    PlayEffect(true, true);
    co_yield New<WaitForSeconds>(length);
    PlayEffect(true, false);
    co_yield New<WaitForSeconds>(0.7f);
    EndSequence(sequence);
}

Ref<System::IEnumerator> Win110Actor::DoubleRoutine(uint32_t sequence)
{
    Ref<Win110Actor> self(this);
    const float length = ClipLength(kStateNames[kDouble]);
    Play(kStateNames[kDouble]);
    PlayEffect(false, true);
    co_yield New<WaitForSeconds>(length);
    PlayEffect(false, false);
    co_yield New<WaitForSeconds>(0.5f);
    EndSequence(sequence);
}

Ref<System::IEnumerator> Win110Actor::PenaltyRoutine(uint32_t sequence)
{
    Ref<Win110Actor> self(this);
    float elapsed = 0.0f;
    const float length = ClipLength(kStateNames[kPenalty]);
    Play(kStateNames[kPenalty]);
    co_yield New<WaitForSeconds>(length / 2);
    if (sequence == sequences)
        SetAnimatorEnabled(false);
    co_yield New<WaitForSeconds>(0.2f);
    if (sequence == sequences)
        SetAnimatorEnabled(true);
    co_yield New<WaitForSeconds>(length / 2);
    elapsed += length + 0.2f;
    const float further = ClipLength(kPenaltyFurtherState);
    if (sequence == sequences)
        Play(kPenaltyFurtherState);
    co_yield New<WaitForSeconds>(further + 0.3f);
    elapsed += further + 0.3f;
    if (3.0f - elapsed > 0.0f)
    {
        if (sequence == sequences)
            SetAnimatorEnabled(false);
        co_yield New<WaitForSeconds>(3.0f - elapsed);
    }
    EndSequence(sequence);
}

Ref<System::IEnumerator> Win110Actor::StallRoutine(uint32_t sequence)
{
    Ref<Win110Actor> self(this);
    if (!IsDead(animator.Get()))
        animator->SetFloat(GameConstants::kAnimFloatB, 2.0f);
    co_yield New<WaitForSeconds>(3.0f);
    if (!IsDead(animator.Get()))
        animator->SetFloat(GameConstants::kAnimFloatB, 0.0f);
    if (sequence == sequences)
        state = kIdle;
}

// ---- The tap hint ----

void Win110IdleHint::Awake()
{
    // The hint's animation: its frame animation, else the first other behaviour on its object.
    if (Ref<SpriteFrameAnimation> frames = GetComponent<SpriteFrameAnimation>(); !IsDead(frames.Get()))
    {
        target = Ref<ZorvoEngine::Behaviour>(frames.Get());
        return;
    }
    Ref<System::List<Ref<ZorvoEngine::Behaviour>>> found = System::New<System::List<Ref<ZorvoEngine::Behaviour>>>();
    GetComponents<ZorvoEngine::Behaviour>(found);
    for (int32_t i = 0; i < found->get_Count(); ++i)
        if (Ref<ZorvoEngine::Behaviour> b = found->get_Item(i); b.Get() != static_cast<ZorvoEngine::Behaviour*>(this))
        {
            target = b;
            return;
        }
}

void Win110IdleHint::Update()
{
    if (BoutInAutoMode() || IsDead(target.Get()) || ZorvoEngine::BehaviourAPI::get_enabled(target))
        return;
    timer += GameClock::DeltaTime();
    if (timer >= kIdleSeconds)
        ZorvoEngine::BehaviourAPI::set_enabled(target, true);
}

void Win110IdleHint::Reset()
{
    if (!IsDead(target.Get()))
        ZorvoEngine::BehaviourAPI::set_enabled(target, false);
    timer = 0.0f;
}

// ---- The hopping letters ----

void WaveText::Ctor()
{
    letters = System::New<WaveLetterList>();
    interval = 0.1f;
    hopTime = 0.05f;
    hopHeight = 10.0f;
}

void WaveText::Start()
{
    textTemplate = get_gameObject()->GetComponentInSelfOrChildren<ZorvoEngine::UI::Text>();
    if (IsDead(textTemplate.Get()))
        return;
    text = textTemplate->get_text();
    const Ref<GameObject> source = textTemplate->get_gameObject();
    const Ref<ZorvoEngine::Transform> parent = get_transform();
    float x = 0.0f;
    const int32_t n = text.Get() ? text->get_Length() : 0;
    for (int32_t i = 0; i < n; ++i)
    {
        Ref<GameObject> letter = ZorvoEngine::Object::Instantiate(source);
        ZorvoEngine::ObjectAPI::set_name(Ref<ZorvoEngine::Object>(letter.Get()), String::New(std::to_string(i)));
        Ref<ZorvoEngine::Transform> t = letter->get_transform();
        t->SetParent(parent, false);
        t->set_localPosition(ZorvoEngine::Vector3{x, 0, 0});
        t->set_localRotation(ZorvoEngine::Quaternion{0, 0, 0, 1});
        t->set_localScale(ZorvoEngine::Vector3{1, 1, 1});
        Ref<ZorvoEngine::UI::Text> letterText = letter->GetComponent<ZorvoEngine::UI::Text>();
        letterText->set_text(text->Substring(i, 1));
        x += letterText->get_preferredWidth();
        letters->Add(letter);
    }
    // Without letters there is nothing to hop.
    if (n > 0)
        CoroutineMgr::Start(WaveRoutine());
    source->SetActive(false);
}

Ref<System::IEnumerator> WaveText::WaveRoutine()
{
    Ref<WaveText> self(this);
    for (;;)
    {
        for (int32_t i = 0; i < letters->get_Count(); ++i)
        {
            if (IsDead(this) || !get_gameObject()->get_activeInHierarchy())
                co_return;
            Ref<GameObject> letter = letters->get_Item(i);
            if (!IsDead(letter.Get()))
            {
                Ref<ZorvoEngine::Transform> t = letter->get_transform();
                TweenLocalMoveYTo(t, t->get_localPosition().y + hopHeight, hopTime, 2, 1);
            }
            co_yield New<WaitForSeconds>(interval);
        }
    }
}
} // namespace Game
