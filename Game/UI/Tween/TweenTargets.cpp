#include "Game/UI/Tween/TweenTargets.h"

#include "Game/Foundation/EngineNames.h"
#include "Game/UI/Tween/TweenRunner.h"
#include "ScriptingAPI/Bindings/RectTransformBindings.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/UI/Graphic.h"

#include <algorithm>
#include <cmath>

namespace Game
{
using namespace ZorvoEngine;
using Tweening::Tweener;
using Tweening::Tweens;

namespace
{
template<class T>
bool Alive(const Ref<T>& target)
{
    return static_cast<bool>(target);
}

void Put(float* v, Vector2 p) { v[0] = p.x, v[1] = p.y; }
void Put(float* v, Vector3 p) { v[0] = p.x, v[1] = p.y, v[2] = p.z; }
void Put(float* v, Color c) { v[0] = c.r, v[1] = c.g, v[2] = c.b, v[3] = c.a; }
void Put(float* v, Quaternion q) { v[0] = q.x, v[1] = q.y, v[2] = q.z, v[3] = q.w; }

// A value from a tween's values, and how many of them it takes.
template<class V>
struct Values;
template<>
struct Values<Vector2>
{
    static constexpr int32_t kCount = 2;
    static Vector2 Take(const float* v) { return Vector2{v[0], v[1]}; }
};
template<>
struct Values<Vector3>
{
    static constexpr int32_t kCount = 3;
    static Vector3 Take(const float* v) { return Vector3{v[0], v[1], v[2]}; }
};
template<>
struct Values<Color>
{
    static constexpr int32_t kCount = 4;
    static Color Take(const float* v) { return Color{v[0], v[1], v[2], v[3]}; }
};
template<>
struct Values<Quaternion>
{
    static constexpr int32_t kCount = 4;
    static Quaternion Take(const float* v) { return Quaternion{v[0], v[1], v[2], v[3]}; }
};
Vector3 Take(const float* v) { return Values<Vector3>::Take(v); }

void Snap(float* v, int32_t count, bool snapping)
{
    if (snapping)
        for (int32_t i = 0; i < count; ++i)
            v[i] = std::round(v[i]);
}

// A target's value read into a tween's values, and written back of type V from them (rounded when
// snapping); neither once the target is gone.
template<class T, class Get>
Tweener::Getter Read(const Ref<T>& target, Get get)
{
    return [target, get](float* v) {
        if (Alive(target))
            Put(v, get(*target));
    };
}
template<class V, class T, class SetFn>
Tweener::Setter Write(const Ref<T>& target, SetFn set, bool snapping = false)
{
    return [target, set, snapping](const float* v) {
        if (!Alive(target))
            return;
        float s[Values<V>::kCount];
        std::copy(v, v + Values<V>::kCount, s);
        Snap(s, Values<V>::kCount, snapping);
        set(*target, Values<V>::Take(s));
    };
}

const auto kLocalPosition = [](Transform& t) { return t.get_localPosition(); };
const auto kSetLocalPosition = [](Transform& t, Vector3 p) { t.set_localPosition(p); };
const auto kColour = [](ZorvoEngine::UI::Graphic& g) { return g.get_color(); };
const auto kSetColour = [](ZorvoEngine::UI::Graphic& g, Color c) { g.set_color(c); };
const auto kLocalEuler = [](Transform& t) { return t.get_localEulerAngles(); };
const auto kSetLocalEuler = [](Transform& t, Vector3 e) { t.set_localEulerAngles(e); };

// A tween of a transform's three values through a getter and a setter of Vector3.
template<class Get, class SetFn>
Ref<Tweener> TransformTween(const Ref<Transform>& target, Vector3 end, float duration, bool snapping, Get get,
                            SetFn set)
{
    TweenRunner::Ensure();
    float e[3];
    Put(e, end);
    return Tweens::To(Read(target, get), Write<Vector3>(target, set, snapping), e, 3, duration);
}

// A tween of one float of a target's value (a colour's alpha, a position's y): the value is read
// and written back whole, its other parts as they are then; nothing once the target is gone.
template<class T, class V, class Get, class SetFn>
Ref<Tweener> PartTween(const Ref<T>& target, float V::*part, Get get, SetFn set, float end, float duration)
{
    TweenRunner::Ensure();
    return Tweens::ToFloat(
        [target, part, get]() { return Alive(target) ? get(*target).*part : 0.0f; },
        [target, part, get, set](float x) {
            if (!Alive(target))
                return;
            V value = get(*target);
            value.*part = x;
            set(*target, value);
        },
        end, duration);
}

// A tween of a transform's rotation to the quaternion (x, y, z, w) along the shorter arc.
Ref<Tweener> RotationTween(const Ref<Transform>& target, const float* end, float duration)
{
    TweenRunner::Ensure();
    return Tweens::ToRotation(Read(target, [](Transform& t) { return t.get_rotation(); }),
                              Write<Quaternion>(target, [](Transform& t, Quaternion r) { t.set_rotation(r); }), end, duration);
}
} // namespace

Ref<Tweener> TweenAnchoredPositionTo(const Ref<RectTransform>& target, Vector2 end, float duration, bool snapping)
{
    TweenRunner::Ensure();
    float e[2];
    Put(e, end);
    return Tweens::To(Read(target, [](RectTransform& t) { return t.get_anchoredPosition(); }),
                      Write<Vector2>(target, [](RectTransform& t, Vector2 p) { t.set_anchoredPosition(p); }, snapping), e, 2,
                      duration);
}

Ref<Tweener> TweenGraphicColorTo(const Ref<ZorvoEngine::UI::Graphic>& target, Color end, float duration)
{
    TweenRunner::Ensure();
    float e[4];
    Put(e, end);
    return Tweens::To(Read(target, kColour), Write<Color>(target, kSetColour), e, 4, duration);
}

Ref<Tweener> TweenGraphicAlphaTo(const Ref<ZorvoEngine::UI::Graphic>& target, float end, float duration)
{
    return PartTween(target, &Color::a, kColour, kSetColour, end, duration);
}

Ref<Tweener> TweenGraphicAlphaToB(const Ref<ZorvoEngine::UI::Graphic>& target, float end, float duration, int32_t loops,
                                  int32_t mode)
{
    Ref<Tweener> tween = TweenGraphicAlphaTo(target, end, duration);
    Tweening::TweenSetLoops(tween, loops, mode);
    return tween;
}

Ref<Tweener> TweenVector3To(const Ref<TweenVector3Getter>& getter, const Ref<TweenVector3Setter>& setter, Vector3 end,
                            float duration)
{
    TweenRunner::Ensure();
    float e[3];
    Put(e, end);
    return Tweens::To(
        [getter](float* v) {
            if (getter.Get())
                Put(v, getter->Invoke());
        },
        [setter](const float* v) {
            if (setter.Get())
                setter->Invoke(Take(v));
        },
        e, 3, duration);
}

Ref<Tweener> TweenFloatTo(const Ref<System::Func<float>>& getter, const Ref<System::Action<float>>& setter, float end,
                          float duration)
{
    TweenRunner::Ensure();
    return Tweening::TweenFloatTo(getter, setter, end, duration);
}

Ref<Tweener> TweenPositionTo(const Ref<Transform>& target, Vector3 end, float duration, bool snapping)
{
    return TransformTween(
        target, end, duration, snapping, [](Transform& t) { return t.get_position(); },
        [](Transform& t, Vector3 p) { t.set_position(p); });
}

Ref<Tweener> TweenLocalPositionTo(const Ref<Transform>& target, Vector3 end, float duration, bool snapping)
{
    return TransformTween(target, end, duration, snapping, kLocalPosition, kSetLocalPosition);
}

Ref<Tweener> TweenLocalMoveYTo(const Ref<Transform>& target, float endY, float duration, int32_t loops, int32_t mode)
{
    Ref<Tweener> tween = PartTween(target, &Vector3::y, kLocalPosition, kSetLocalPosition, endY, duration);
    Tweening::TweenSetLoops(tween, loops, mode);
    return tween;
}

Ref<Tweener> TweenLocalPathTo(const Ref<Transform>& target, const std::vector<Vector3>& points, float duration,
                              Tweening::PathOptions options)
{
    TweenRunner::Ensure();
    std::vector<std::array<float, 3>> path;
    path.reserve(points.size());
    for (const Vector3& p : points)
        path.push_back({p.x, p.y, p.z});
    return Tweens::Path(Read(target, kLocalPosition), Write<Vector3>(target, kSetLocalPosition), path, duration, options);
}

Ref<Tweener> TweenRotationTo(const Ref<Transform>& target, Vector3 endEuler, float duration, int32_t mode)
{
    if (mode == kRotateFastBeyond360)
        return TransformTween(
            target, endEuler, duration, false, [](Transform& t) { return t.get_eulerAngles(); },
            [](Transform& t, Vector3 e) { t.set_eulerAngles(e); });
    const Quaternion q = Quaternion::FromEulerDegreesVector(endEuler);
    const float e[4] = {q.x, q.y, q.z, q.w};
    return RotationTween(target, e, duration);
}

Ref<Tweener> TweenLookAt(const Ref<Transform>& target, Vector3 point, float duration)
{
    const float identity[4] = {0, 0, 0, 1};
    Ref<Tweener> t = RotationTween(target, identity, duration);
    t->SetStartupHook([target, point](float* from, float* to) {
        if (!Alive(target))
        {
            std::copy(from, from + 4, to);
            return;
        }
        const Vector3 p = target->get_position();
        const Vector3 dir{point.x - p.x, point.y - p.y, point.z - p.z};
        if (dir.x * dir.x + dir.y * dir.y + dir.z * dir.z < 1e-10f)
        {
            std::copy(from, from + 4, to); // already there: keep facing where it faces
            return;
        }
        const Quaternion q = Quaternion::LookRotation(dir, Vector3::get_up());
        to[0] = q.x, to[1] = q.y, to[2] = q.z, to[3] = q.w;
    });
    return t;
}

Ref<Tweener> TweenShakePosition(const Ref<Transform>& target, float duration, Vector3 strength, int32_t vibrato,
                                float randomness, bool snapping)
{
    TweenRunner::Ensure();
    float s[3];
    Put(s, strength);
    return Tweens::Shake(Read(target, kLocalPosition), Write<Vector3>(target, kSetLocalPosition, snapping), duration, s,
                         vibrato, randomness);
}

Ref<Tweener> TweenShakeRotation(const Ref<Transform>& target, float duration, Vector3 strength, int32_t vibrato, float randomness)
{
    TweenRunner::Ensure();
    float s[3];
    Put(s, strength);
    return Tweens::Shake(Read(target, kLocalEuler), Write<Vector3>(target, kSetLocalEuler), duration, s, vibrato, randomness);
}
} // namespace Game
