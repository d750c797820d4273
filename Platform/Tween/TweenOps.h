#pragma once
// The tween kit's operations as the game calls them. Every operation on a null tween does nothing
// (a query answers false). The moves of engine objects (anchored positions, graphic colours,
// transforms) are built on these by the game's UI layer.

#include "Platform/Tween/Tween.h"

namespace Tweening
{
// The kit's ease codes as the game passes them (1 linear, 6 out-quad, 8 in-cubic, ...).
using EaseKind = int32_t;

System::Ref<Sequence> TweenSequenceCreate();
// At the sequence's current end.
void TweenSequenceAddAtEnd(const System::Ref<Sequence>& sequence, const System::Ref<Tween>& tween);
// Starting together with the tween added before it.
void TweenSequenceAddWithLast(const System::Ref<Sequence>& sequence, const System::Ref<Tween>& tween);
void TweenSequenceAddCallbackAtEnd(const System::Ref<Sequence>& sequence, const System::Ref<TweenCallback>& callback);
void TweenSequencePrependCallback(const System::Ref<Sequence>& sequence, const System::Ref<TweenCallback>& callback);
// An empty interval at the end or at the start.
void TweenSequenceExtend(const System::Ref<Sequence>& sequence, float seconds);
void TweenSequencePrependInterval(const System::Ref<Sequence>& sequence, float seconds);

void TweenPause(const System::Ref<Tween>& tween);
void TweenResume(const System::Ref<Tween>& tween);
// complete false: stops at once where it is; the removal callback runs.
void TweenStop(const System::Ref<Tween>& tween, bool complete);
bool TweenIsActive(const System::Ref<Tween>& tween);

void TweenSetEaseKind(const System::Ref<Tween>& tween, EaseKind ease);
// -1: endless.
void TweenSetLoopCount(const System::Ref<Tween>& tween, int32_t loops);
// The same with the loop mode (0 restart, 1 back and forth).
void TweenSetLoops(const System::Ref<Tween>& tween, int32_t loops, int32_t mode);
void TweenSetRemoveOnComplete(const System::Ref<Tween>& tween, bool remove);
void TweenSetRecyclable(const System::Ref<Tween>& tween, bool recyclable);
// Called once, when the tween first starts.
void TweenSetStartCallback(const System::Ref<Tween>& tween, const System::Ref<TweenCallback>& callback);
void TweenSetCompleteCallback(const System::Ref<Tween>& tween, const System::Ref<TweenCallback>& callback);
void TweenSetRemovedCallback(const System::Ref<Tween>& tween, const System::Ref<TweenCallback>& callback);
void TweenSetUpdateCallback(const System::Ref<Tween>& tween, const System::Ref<TweenCallback>& callback);

// A float held by the caller, read and written through two delegates.
System::Ref<Tweener> TweenFloatTo(const System::Ref<System::Func<float>>& getter,
                                  const System::Ref<System::Action<float>>& setter, float end, float duration);
} // namespace Tweening
