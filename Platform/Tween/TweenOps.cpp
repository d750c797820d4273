#include "Platform/Tween/TweenOps.h"

namespace Tweening
{
System::Ref<Sequence> TweenSequenceCreate() { return Tweens::NewSequence(); }

void TweenSequenceAddAtEnd(const System::Ref<Sequence>& sequence, const System::Ref<Tween>& tween)
{
    if (sequence.Get())
        sequence->Append(tween);
}

void TweenSequenceAddWithLast(const System::Ref<Sequence>& sequence, const System::Ref<Tween>& tween)
{
    if (sequence.Get())
        sequence->Join(tween);
}

void TweenSequenceAddCallbackAtEnd(const System::Ref<Sequence>& sequence, const System::Ref<TweenCallback>& callback)
{
    if (sequence.Get())
        sequence->AppendCallback(callback);
}

void TweenSequencePrependCallback(const System::Ref<Sequence>& sequence, const System::Ref<TweenCallback>& callback)
{
    if (sequence.Get())
        sequence->PrependCallback(callback);
}

void TweenSequenceExtend(const System::Ref<Sequence>& sequence, float seconds)
{
    if (sequence.Get())
        sequence->AppendInterval(seconds);
}

void TweenSequencePrependInterval(const System::Ref<Sequence>& sequence, float seconds)
{
    if (sequence.Get())
        sequence->PrependInterval(seconds);
}

void TweenPause(const System::Ref<Tween>& tween)
{
    if (tween.Get())
        tween->Pause();
}

void TweenResume(const System::Ref<Tween>& tween)
{
    if (tween.Get())
        tween->Play();
}

void TweenStop(const System::Ref<Tween>& tween, bool complete)
{
    if (tween.Get())
        tween->Kill(complete);
}

bool TweenIsActive(const System::Ref<Tween>& tween) { return tween.Get() && tween->IsActive(); }

void TweenSetEaseKind(const System::Ref<Tween>& tween, EaseKind ease)
{
    if (tween.Get())
        tween->SetEase(static_cast<Ease>(ease));
}

void TweenSetLoopCount(const System::Ref<Tween>& tween, int32_t loops)
{
    if (tween.Get())
        tween->SetLoops(loops);
}

void TweenSetLoops(const System::Ref<Tween>& tween, int32_t loops, int32_t mode)
{
    if (tween.Get())
        tween->SetLoops(loops, mode == 1 ? LoopType::Yoyo : LoopType::Restart);
}

void TweenSetStartCallback(const System::Ref<Tween>& tween, const System::Ref<TweenCallback>& callback)
{
    if (tween.Get())
        tween->OnStart(callback);
}

void TweenSetRemoveOnComplete(const System::Ref<Tween>& tween, bool remove)
{
    if (tween.Get())
        tween->SetAutoKill(remove);
}

void TweenSetRecyclable(const System::Ref<Tween>& tween, bool recyclable)
{
    if (tween.Get())
        tween->SetRecyclable(recyclable);
}

void TweenSetCompleteCallback(const System::Ref<Tween>& tween, const System::Ref<TweenCallback>& callback)
{
    if (tween.Get())
        tween->OnComplete(callback);
}

void TweenSetRemovedCallback(const System::Ref<Tween>& tween, const System::Ref<TweenCallback>& callback)
{
    if (tween.Get())
        tween->OnKill(callback);
}

void TweenSetUpdateCallback(const System::Ref<Tween>& tween, const System::Ref<TweenCallback>& callback)
{
    if (tween.Get())
        tween->OnUpdate(callback);
}

System::Ref<Tweener> TweenFloatTo(const System::Ref<System::Func<float>>& getter,
                                  const System::Ref<System::Action<float>>& setter, float end, float duration)
{
    Tweener::FloatGetter get;
    if (getter.Get())
        get = [getter] { return getter->Invoke(); };
    Tweener::FloatSetter set;
    if (setter.Get())
        set = [setter](float v) { setter->Invoke(v); };
    return Tweens::ToFloat(std::move(get), std::move(set), end, duration);
}
} // namespace Tweening
