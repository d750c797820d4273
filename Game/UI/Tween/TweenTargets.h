#pragma once
// Tweens of engine objects on the tween kit: anchored positions, transform positions, rotations,
// look-at turns and shakes, and values behind delegates. A target destroyed while its tween runs is
// left alone (the tween runs on to its end without effect). Each helper makes sure the frame
// component that steps the kit exists.

#include "Game/Foundation/EngineFwd.h"
#include "Platform/Managed/Delegate.h"
#include "Platform/Tween/TweenOps.h"
#include "ScriptingAPI/Math/MathTypes.h"

#include <vector>

namespace Game
{
using TweenVector3Getter = System::Func<ZorvoEngine::Vector3>;
using TweenVector3Setter = System::Action<ZorvoEngine::Vector3>;

// Rotation mode 1: the Euler angles move straight to their end values, beyond 360 if need be.
constexpr int32_t kRotateFastBeyond360 = 1;

System::Ref<Tweening::Tweener> TweenAnchoredPositionTo(const System::Ref<ZorvoEngine::RectTransform>& target,
                                                       ZorvoEngine::Vector2 end, float duration, bool snapping = false);
// A UI graphic's colour.
System::Ref<Tweening::Tweener> TweenGraphicColorTo(const System::Ref<ZorvoEngine::UI::Graphic>& target,
                                                   ZorvoEngine::Color end, float duration);
// The alpha of a UI graphic's colour (its other components stay); the second form with a loop
// count (-1 endless) and mode (0 restart, 1 back and forth).
System::Ref<Tweening::Tweener> TweenGraphicAlphaTo(const System::Ref<ZorvoEngine::UI::Graphic>& target, float end, float duration);
System::Ref<Tweening::Tweener> TweenGraphicAlphaToB(const System::Ref<ZorvoEngine::UI::Graphic>& target, float end, float duration,
                                                    int32_t loops, int32_t mode);
System::Ref<Tweening::Tweener> TweenVector3To(const System::Ref<TweenVector3Getter>& getter,
                                              const System::Ref<TweenVector3Setter>& setter, ZorvoEngine::Vector3 end,
                                              float duration);
System::Ref<Tweening::Tweener> TweenFloatTo(const System::Ref<System::Func<float>>& getter,
                                            const System::Ref<System::Action<float>>& setter, float end, float duration);
// World position.
System::Ref<Tweening::Tweener> TweenPositionTo(const System::Ref<ZorvoEngine::Transform>& target,
                                               ZorvoEngine::Vector3 end, float duration, bool snapping = false);
System::Ref<Tweening::Tweener> TweenLocalPositionTo(const System::Ref<ZorvoEngine::Transform>& target,
                                                    ZorvoEngine::Vector3 end, float duration, bool snapping = false);
// The local y alone, with a loop count and mode (0 restart, 1 back and forth).
System::Ref<Tweening::Tweener> TweenLocalMoveYTo(const System::Ref<ZorvoEngine::Transform>& target, float endY, float duration,
                                                 int32_t loops = 1, int32_t mode = 0);
// The local position from where it stands through the points, at an even speed along the path.
System::Ref<Tweening::Tweener> TweenLocalPathTo(const System::Ref<ZorvoEngine::Transform>& target,
                                                const std::vector<ZorvoEngine::Vector3>& points, float duration,
                                                Tweening::PathOptions options = {});
// The world Euler angles to end (mode 1; other modes turn along the shorter arc).
System::Ref<Tweening::Tweener> TweenRotationTo(const System::Ref<ZorvoEngine::Transform>& target,
                                               ZorvoEngine::Vector3 endEuler, float duration,
                                               int32_t mode = kRotateFastBeyond360);
// Turns to face the point (world up), the end rotation taken from where the target stands when
// the tween starts.
System::Ref<Tweening::Tweener> TweenLookAt(const System::Ref<ZorvoEngine::Transform>& target, ZorvoEngine::Vector3 point,
                                           float duration);
// Shakes the local position about its start and brings it back there.
System::Ref<Tweening::Tweener> TweenShakePosition(const System::Ref<ZorvoEngine::Transform>& target, float duration,
                                                  ZorvoEngine::Vector3 strength, int32_t vibrato, float randomness,
                                                  bool snapping = false);
// Shakes the local Euler angles about their start and brings them back there.
System::Ref<Tweening::Tweener> TweenShakeRotation(const System::Ref<ZorvoEngine::Transform>& target, float duration,
                                                  ZorvoEngine::Vector3 strength, int32_t vibrato, float randomness);
} // namespace Game
