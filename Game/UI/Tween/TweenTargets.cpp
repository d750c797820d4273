#include "Game/UI/Tween/TweenTargets.h"

#include "Game/Foundation/EngineNames.h"
#include "Game/UI/Tween/TweenRunner.h"
#include "ScriptingAPI/Bindings/RectTransformBindings.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/UI/Graphic.h"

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

void Put(float* v, Vector3 p)
{
    v[0] = p.x;
    v[1] = p.y;
    v[2] = p.z;
}
Vector3 Take(const float* v) { return Vector3{v[0], v[1], v[2]}; }

void Snap(float* v, int32_t count, bool snapping)
{
    if (snapping)
        for (int32_t i = 0; i < count; ++i)
            v[i] = std::round(v[i]);
}

// A tween of a transform's three values through a getter and a setter of Vector3.
template<class Get, class SetFn>
Ref<Tweener> TransformTween(const Ref<Transform>& target, Vector3 end, float duration, bool snapping, Get get,
                            SetFn set)
{
    TweenRunner::Ensure();
    float e[3];
    Put(e, end);
    return Tweens::To(
        [target, get](float* v) {
            if (Alive(target))
                Put(v, get(*target));
        },
        [target, set, snapping](const float* v) {
            if (!Alive(target))
                return;
            float s[3] = {v[0], v[1], v[2]};
            Snap(s, 3, snapping);
            set(*target, Take(s));
        },
        e, 3, duration);
}
} // namespace

Ref<Tweener> TweenAnchoredPositionTo(const Ref<RectTransform>& target, Vector2 end, float duration, bool snapping)
{
    TweenRunner::Ensure();
    const float e[2] = {end.x, end.y};
    return Tweens::To(
        [target](float* v) {
            if (!Alive(target))
                return;
            const Vector2 p = target->get_anchoredPosition();
            v[0] = p.x;
            v[1] = p.y;
        },
        [target, snapping](const float* v) {
            if (!Alive(target))
                return;
            float s[2] = {v[0], v[1]};
            Snap(s, 2, snapping);
            target->set_anchoredPosition(Vector2{s[0], s[1]});
        },
        e, 2, duration);
}

Ref<Tweener> TweenGraphicColorTo(const Ref<ZorvoEngine::UI::Graphic>& target, Color end, float duration)
{
    TweenRunner::Ensure();
    const float e[4] = {end.r, end.g, end.b, end.a};
    return Tweens::To(
        [target](float* v) {
            if (!Alive(target))
                return;
            const Color c = target->get_color();
            v[0] = c.r, v[1] = c.g, v[2] = c.b, v[3] = c.a;
        },
        [target](const float* v) {
            if (Alive(target))
                target->set_color(Color{v[0], v[1], v[2], v[3]});
        },
        e, 4, duration);
}

Ref<Tweener> TweenGraphicAlphaTo(const Ref<ZorvoEngine::UI::Graphic>& target, float end, float duration)
{
    TweenRunner::Ensure();
    return Tweens::ToFloat(
        [target]() { return Alive(target) ? target->get_color().a : 0.0f; },
        [target](float a) {
            if (!Alive(target))
                return;
            Color c = target->get_color();
            c.a = a;
            target->set_color(c);
        },
        end, duration);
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
    return TransformTween(
        target, end, duration, snapping, [](Transform& t) { return t.get_localPosition(); },
        [](Transform& t, Vector3 p) { t.set_localPosition(p); });
}

Ref<Tweener> TweenLocalMoveYTo(const Ref<Transform>& target, float endY, float duration, int32_t loops, int32_t mode)
{
    TweenRunner::Ensure();
    Ref<Tweener> tween = Tweens::ToFloat(
        [target]() { return Alive(target) ? target->get_localPosition().y : 0.0f; },
        [target](float y) {
            if (!Alive(target))
                return;
            Vector3 p = target->get_localPosition();
            p.y = y;
            target->set_localPosition(p);
        },
        endY, duration);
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
    return Tweens::Path(
        [target](float* v) {
            if (Alive(target))
                Put(v, target->get_localPosition());
        },
        [target](const float* v) {
            if (Alive(target))
                target->set_localPosition(Take(v));
        },
        path, duration, options);
}

Ref<Tweener> TweenRotationTo(const Ref<Transform>& target, Vector3 endEuler, float duration, int32_t mode)
{
    if (mode == kRotateFastBeyond360)
        return TransformTween(
            target, endEuler, duration, false, [](Transform& t) { return t.get_eulerAngles(); },
            [](Transform& t, Vector3 e) { t.set_eulerAngles(e); });
    TweenRunner::Ensure();
    const Quaternion q = Quaternion::FromEulerDegreesVector(endEuler);
    const float e[4] = {q.x, q.y, q.z, q.w};
    return Tweens::ToRotation(
        [target](float* v) {
            if (!Alive(target))
                return;
            const Quaternion r = target->get_rotation();
            v[0] = r.x, v[1] = r.y, v[2] = r.z, v[3] = r.w;
        },
        [target](const float* v) {
            if (Alive(target))
                target->set_rotation(Quaternion{v[0], v[1], v[2], v[3]});
        },
        e, duration);
}

Ref<Tweener> TweenLookAt(const Ref<Transform>& target, Vector3 point, float duration)
{
    TweenRunner::Ensure();
    const float identity[4] = {0, 0, 0, 1};
    Ref<Tweener> t = Tweens::ToRotation(
        [target](float* v) {
            if (!Alive(target))
                return;
            const Quaternion r = target->get_rotation();
            v[0] = r.x, v[1] = r.y, v[2] = r.z, v[3] = r.w;
        },
        [target](const float* v) {
            if (Alive(target))
                target->set_rotation(Quaternion{v[0], v[1], v[2], v[3]});
        },
        identity, duration);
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
    return Tweens::Shake(
        [target](float* v) {
            if (Alive(target))
                Put(v, target->get_localPosition());
        },
        [target, snapping](const float* v) {
            if (!Alive(target))
                return;
            float p[3] = {v[0], v[1], v[2]};
            Snap(p, 3, snapping);
            target->set_localPosition(Take(p));
        },
        duration, s, vibrato, randomness);
}

Ref<Tweener> TweenShakeRotation(const Ref<Transform>& target, float duration, Vector3 strength, int32_t vibrato, float randomness)
{
    TweenRunner::Ensure();
    float s[3];
    Put(s, strength);
    return Tweens::Shake(
        [target](float* v) {
            if (Alive(target))
                Put(v, target->get_localEulerAngles());
        },
        [target](const float* v) {
            if (Alive(target))
                target->set_localEulerAngles(Take(v));
        },
        duration, s, vibrato, randomness);
}
} // namespace Game
