#include "Platform/Tween/Tween.h"

#include "Platform/Managed/Exception.h"
#include "Platform/Managed/Runtime.h"
#include "Runtime/Utilities/Log.h"

#include <algorithm>
#include <cmath>
#include <random>
#include <string>

namespace Tweening
{
ZORVO_DEFINE_CLASS_IN(Tween, "Tweening.dll", "Tweening", "Tween")
{
    ZORVO_METHOD(IsActive)
    ZORVO_METHOD(IsPlaying)
    ZORVO_METHOD(Play)
    ZORVO_METHOD(Pause)
}
ZORVO_DEFINE_CLASS_IN(Tweener, "Tweening.dll", "Tweening", "Tweener")
{
}
ZORVO_DEFINE_CLASS_IN(Sequence, "Tweening.dll", "Tweening", "Sequence")
{
}

namespace
{
struct Kit
{
    std::vector<System::Ref<Tween>> active;
    std::vector<System::Ref<Tweener>> freeTweeners;
    std::vector<System::Ref<Sequence>> freeSequences;
    // Removed tweens a caller still held at their removal, kept until the caller lets go.
    std::vector<System::Ref<Tween>> held;
    std::mt19937 random{12345u};
};

Kit& TheKit()
{
    static Kit* kit = new Kit();
    return *kit;
}

// Endless loops advance at most this many loops in one frame (a zero-length loop: one).
constexpr int32_t kMaxLoopsPerStep = 1000;
// A shake path holds vibrato x duration points, at least 2 and at most this many.
constexpr int32_t kMaxShakePoints = 65536;

void LogTweenError(const char* what)
{
    const std::string message = std::string("Tween: a target or callback failed, the tween is killed: ") + what;
    LogMessage(message.c_str(), 0, "", 0, kModeWarning, 0);
}

template<class T>
System::Ref<T> Take(std::vector<System::Ref<T>>& pool)
{
    if (pool.empty())
        return System::New<T>();
    System::Ref<T> t = std::move(pool.back());
    pool.pop_back();
    return t;
}

void Register(const System::Ref<Tween>& t) { TheKit().active.push_back(t); }

// Free objects kept for new tweens, of each kind: enough for every tween of a busy screen, without
// holding a burst's worth for good.
constexpr size_t kMaxFreeTweens = 512;

// Keeps a removed tween (content released) for a later new one once nothing else can reach it: no
// other reference and no weak reference, so no old handle ever sees the new tween. One a caller
// still holds waits in the held list until the caller lets go (looked at every frame).
void Recycle(System::Ref<Tween>&& gone)
{
    Tween* t = gone.Get();
    if (!t || t->m_Weak.load(std::memory_order_relaxed) != nullptr)
        return;
    Kit& kit = TheKit();
    if (t->GetRefCount() != 1)
    {
        if (kit.held.size() < kMaxFreeTweens)
            kit.held.push_back(std::move(gone));
        return;
    }
    if (t->GetClass() == Tweener::StaticClass())
    {
        if (kit.freeTweeners.size() < kMaxFreeTweens)
            kit.freeTweeners.push_back(System::Ref<Tweener>::Adopt(static_cast<Tweener*>(gone.Detach())));
    }
    else if (t->GetClass() == Sequence::StaticClass())
    {
        if (kit.freeSequences.size() < kMaxFreeTweens)
            kit.freeSequences.push_back(System::Ref<Sequence>::Adopt(static_cast<Sequence*>(gone.Detach())));
    }
}
} // namespace

// ---- Tween --------------------------------------------------------------------------------------

void Tween::ResetTween()
{
    m_Duration = 0;
    m_Position = 0;
    m_Loop = 0;
    m_Loops = 1;
    m_LoopType = LoopType::Restart;
    m_Ease = kDefaultEase;
    m_Active = true;
    m_Playing = true;
    m_Complete = false;
    m_Started = false;
    m_LoopFresh = true;
    m_AutoKill = true;
    m_Recyclable = false;
    m_Nested = false;
    m_OnComplete = nullptr;
    m_OnKill = nullptr;
    m_OnUpdate = nullptr;
    m_OnStart = nullptr;
}

Tween* Tween::SetEase(Ease ease)
{
    m_Ease = ease == Ease::Unset ? kDefaultEase : ease;
    return this;
}

Tween* Tween::SetLoops(int32_t loops, LoopType type)
{
    if (!m_Started)
    {
        m_Loops = loops < 0 ? -1 : std::max(loops, 1);
        m_LoopType = type;
    }
    return this;
}

Tween* Tween::SetAutoKill(bool autoKill)
{
    m_AutoKill = autoKill;
    return this;
}

Tween* Tween::SetRecyclable(bool recyclable)
{
    m_Recyclable = recyclable;
    return this;
}

Tween* Tween::OnComplete(const System::Ref<TweenCallback>& callback)
{
    m_OnComplete = callback;
    return this;
}

Tween* Tween::OnKill(const System::Ref<TweenCallback>& callback)
{
    m_OnKill = callback;
    return this;
}

Tween* Tween::OnStart(const System::Ref<TweenCallback>& callback)
{
    m_OnStart = callback;
    return this;
}

Tween* Tween::OnUpdate(const System::Ref<TweenCallback>& callback)
{
    m_OnUpdate = callback;
    return this;
}

void Tween::Invoke(const System::Ref<TweenCallback>& callback)
{
    if (callback.Get())
        callback->Invoke();
}

void Tween::Play()
{
    if (m_Active && !m_Nested)
        m_Playing = true;
}

void Tween::Pause()
{
    if (m_Active && !m_Nested)
        m_Playing = false;
}

void Tween::Kill(bool complete)
{
    if (!m_Active || m_Nested)
        return;
    if (complete)
        Complete();
    if (!m_Active) // completing removed it already
        return;
    m_Active = false;
    m_Playing = false;
    OnKilled();
    Invoke(m_OnKill);
}

void Tween::Complete()
{
    if (!m_Active || m_Nested || m_Complete || m_Loops < 0)
        return;
    MoveTo(m_Loops - 1, m_Duration);
    if (!m_Active)
        return;
    Invoke(m_OnUpdate);
    if (m_Active)
        Finish();
}

void Tween::Finish()
{
    m_Complete = true;
    m_Playing = false;
    Invoke(m_OnComplete);
    if (m_AutoKill && m_Active && !m_Nested)
    {
        m_Active = false;
        OnKilled();
        Invoke(m_OnKill);
    }
}

void Tween::ReleaseContent()
{
    m_OnComplete = nullptr;
    m_OnKill = nullptr;
    m_OnUpdate = nullptr;
    m_OnStart = nullptr;
    ReleaseOwn();
}

void Tweener::ReleaseOwn()
{
    m_Getter = nullptr;
    m_Setter = nullptr;
    m_StartupHook = nullptr;
}

void Sequence::ReleaseOwn()
{
    // Everything the items hold goes first (a callback may hold one of the tweens), then the tweens
    // that nothing else holds are kept for new ones. The list keeps its storage for the next use.
    for (Item& item : m_Items)
    {
        item.callback = nullptr;
        if (Tween* t = item.tween.Get())
            t->ReleaseContent();
    }
    for (Item& item : m_Items)
        Recycle(std::move(item.tween));
    m_Items.clear();
}

void Tween::Rewind()
{
    if (!m_Started)
        return;
    RewindContent();
    m_Loop = 0;
    m_Position = 0;
    m_LoopFresh = true;
    m_Complete = false;
}

void Tween::MoveTo(int32_t loop, float position)
{
    if (!m_Started)
    {
        m_Started = true;
        m_LoopFresh = true;
        Invoke(m_OnStart);
        Startup();
    }
    if (loop < m_Loop || (loop == m_Loop && position < m_Position))
        Rewind();
    while (m_Loop < loop)
    {
        ApplyRange(m_Position, m_Duration, m_Loop, m_LoopFresh);
        ++m_Loop;
        m_Position = 0;
        m_LoopFresh = true;
        RewindContent();
    }
    ApplyRange(m_Position, position, loop, m_LoopFresh);
    m_LoopFresh = false;
    m_Position = position;
}

void Tween::Step(float deltaTime)
{
    if (!m_Active || !m_Playing || m_Complete || m_Nested)
        return;
    const bool finite = m_Loops >= 0;
    int32_t loop = m_Loop;
    float position = m_Position;
    bool done = false;
    if (m_Duration <= 0.0f)
    {
        if (finite)
            loop = m_Loops - 1, done = true;
        else if (m_Started)
            loop = m_Loop + 1;
        position = 0;
    }
    else
    {
        position += std::max(deltaTime, 0.0f);
        if (position >= m_Duration)
        {
            const float whole = std::floor(position / m_Duration);
            const int32_t extra = whole > kMaxLoopsPerStep ? kMaxLoopsPerStep : static_cast<int32_t>(whole);
            position = whole > kMaxLoopsPerStep ? 0.0f : position - whole * m_Duration;
            loop += extra;
        }
        if (finite && loop >= m_Loops)
        {
            loop = m_Loops - 1;
            position = m_Duration;
            done = true;
        }
    }
    MoveTo(loop, position);
    if (!m_Active) // a callback on the way killed it
        return;
    Invoke(m_OnUpdate);
    if (done && m_Active)
        Finish();
}

float Tween::NestedLength() const { return m_Duration * static_cast<float>(std::max(m_Loops, 1)); }

void Tween::GotoLocal(float time)
{
    const int32_t loops = std::max(m_Loops, 1);
    int32_t loop = loops - 1;
    float position = m_Duration;
    const bool end = m_Duration <= 0.0f || time >= m_Duration * static_cast<float>(loops);
    if (!end)
    {
        const float t = std::max(time, 0.0f);
        loop = std::min(static_cast<int32_t>(std::floor(t / m_Duration)), loops - 1);
        position = std::min(t - static_cast<float>(loop) * m_Duration, m_Duration);
    }
    MoveTo(loop, position);
    Invoke(m_OnUpdate);
    if (end && !m_Complete)
    {
        m_Complete = true;
        Invoke(m_OnComplete);
    }
    else if (!end)
        m_Complete = false;
}

// ---- Tweener ------------------------------------------------------------------------------------

void Tweener::Startup()
{
    if (m_Getter)
        m_Getter(m_From.data());
    if (m_StartupHook)
        m_StartupHook(m_From.data(), m_To.data());
    if (m_Mode == Mode::Shake)
        BuildShakePath();
    else if (m_Mode == Mode::Path)
        BuildPath();
}

void Tweener::ApplyRange(float, float to, int32_t loop, bool) { Evaluate(to, loop); }

void Tweener::RewindContent()
{
    if (m_Started)
        Evaluate(0.0f, 0);
}

void Tweener::Evaluate(float position, int32_t loop)
{
    float t = m_Duration > 0.0f ? std::clamp(position / m_Duration, 0.0f, 1.0f) : 1.0f;
    if (m_LoopType == LoopType::Yoyo && (loop & 1))
        t = 1.0f - t;
    const float e = EaseValue(m_Ease, t);
    float v[4] = {};
    switch (m_Mode)
    {
    case Mode::Lerp:
        for (int32_t i = 0; i < m_Count; ++i)
            v[i] = m_From[i] + (m_To[i] - m_From[i]) * e;
        break;
    case Mode::Slerp:
    {
        const float* a = m_From.data();
        float b[4] = {m_To[0], m_To[1], m_To[2], m_To[3]};
        float dot = a[0] * b[0] + a[1] * b[1] + a[2] * b[2] + a[3] * b[3];
        if (dot < 0.0f)
        {
            dot = -dot;
            for (float& c : b)
                c = -c;
        }
        float wa = 1.0f - e, wb = e;
        if (dot < 0.9995f)
        {
            const float angle = std::acos(std::min(dot, 1.0f));
            const float s = std::sin(angle);
            wa = std::sin((1.0f - e) * angle) / s;
            wb = std::sin(e * angle) / s;
        }
        float length = 0.0f;
        for (int32_t i = 0; i < 4; ++i)
        {
            v[i] = a[i] * wa + b[i] * wb;
            length += v[i] * v[i];
        }
        length = std::sqrt(length);
        if (length > 0.0f)
            for (float& c : v)
                c /= length;
        break;
    }
    case Mode::Shake:
    {
        const size_t n = m_Path.size();
        if (n == 0)
            break;
        const float along = e * static_cast<float>(n);
        const size_t segment = std::min(static_cast<size_t>(std::max(along, 0.0f)), n - 1);
        const float local = std::clamp(along - static_cast<float>(segment), 0.0f, 1.0f);
        const float* a = segment == 0 ? m_From.data() : m_Path[segment - 1].data();
        const float* b = m_Path[segment].data();
        for (int32_t i = 0; i < 3; ++i)
            v[i] = a[i] + (b[i] - a[i]) * local;
        break;
    }
    case Mode::Path:
        EvaluatePath(e, v);
        break;
    }
    if (m_Setter)
        m_Setter(v);
}

namespace
{
using Point3 = std::array<float, 3>;

Point3 CatmullRom(const Point3& p0, const Point3& p1, const Point3& p2, const Point3& p3, float t)
{
    const float t2 = t * t, t3 = t2 * t;
    Point3 r;
    for (size_t k = 0; k < 3; ++k)
        r[k] = 0.5f * (2.0f * p1[k] + (p2[k] - p0[k]) * t + (2.0f * p0[k] - 5.0f * p1[k] + 4.0f * p2[k] - p3[k]) * t2 +
                       (3.0f * p1[k] - p0[k] - 3.0f * p2[k] + p3[k]) * t3);
    return r;
}

float Distance(const Point3& a, const Point3& b)
{
    const float dx = b[0] - a[0], dy = b[1] - a[1], dz = b[2] - a[2];
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}
} // namespace

void Tweener::BuildPath()
{
    // The path starts where the values stand when the tween starts.
    std::vector<Point3> nodes;
    nodes.reserve(m_Waypoints.size() + 2);
    nodes.push_back({m_From[0], m_From[1], m_From[2]});
    nodes.insert(nodes.end(), m_Waypoints.begin(), m_Waypoints.end());
    if (m_PathOptions.closed && nodes.size() > 1)
        nodes.push_back(nodes.front());
    m_Path.clear();
    if (m_PathOptions.type == PathType::CatmullRom && nodes.size() > 2)
    {
        // The ends get mirrored control points (a closed path wraps round instead), and each piece
        // is sampled at the resolution.
        const int32_t samples = std::clamp(m_PathOptions.resolution, 1, 1000);
        const size_t n = nodes.size();
        auto node = [&](ptrdiff_t i) -> Point3 {
            if (m_PathOptions.closed)
                return nodes[static_cast<size_t>((i % ptrdiff_t(n - 1) + ptrdiff_t(n - 1)) % ptrdiff_t(n - 1))];
            if (i < 0)
                return Point3{2 * nodes[0][0] - nodes[1][0], 2 * nodes[0][1] - nodes[1][1], 2 * nodes[0][2] - nodes[1][2]};
            if (i >= ptrdiff_t(n))
                return Point3{2 * nodes[n - 1][0] - nodes[n - 2][0], 2 * nodes[n - 1][1] - nodes[n - 2][1],
                              2 * nodes[n - 1][2] - nodes[n - 2][2]};
            return nodes[static_cast<size_t>(i)];
        };
        m_Path.reserve((n - 1) * static_cast<size_t>(samples) + 1);
        m_Path.push_back(nodes[0]);
        for (ptrdiff_t i = 0; i + 1 < ptrdiff_t(n); ++i)
            for (int32_t s = 1; s <= samples; ++s)
                m_Path.push_back(s == samples ? nodes[static_cast<size_t>(i + 1)]
                                              : CatmullRom(node(i - 1), node(i), node(i + 1), node(i + 2),
                                                           static_cast<float>(s) / static_cast<float>(samples)));
    }
    else
        m_Path = std::move(nodes);
    m_PathLengths.assign(m_Path.size(), 0.0f);
    for (size_t i = 1; i < m_Path.size(); ++i)
        m_PathLengths[i] = m_PathLengths[i - 1] + Distance(m_Path[i - 1], m_Path[i]);
}

void Tweener::EvaluatePath(float along, float* v) const
{
    if (m_Path.empty())
        return;
    const float total = m_PathLengths.back();
    if (m_Path.size() == 1 || total <= 0.0f)
    {
        // Every point in one place: jump to the last at the end.
        const Point3& p = along >= 1.0f ? m_Path.back() : m_Path.front();
        std::copy(p.begin(), p.end(), v);
        return;
    }
    // Eases that overshoot run on beyond the ends along the end pieces.
    const float distance = along * total;
    size_t piece = static_cast<size_t>(std::upper_bound(m_PathLengths.begin(), m_PathLengths.end(), distance) - m_PathLengths.begin());
    piece = std::clamp<size_t>(piece, 1, m_Path.size() - 1);
    // Skip pieces of no length (repeated points).
    while (piece > 1 && m_PathLengths[piece] == m_PathLengths[piece - 1])
        --piece;
    const float length = m_PathLengths[piece] - m_PathLengths[piece - 1];
    const float local = length > 0.0f ? (distance - m_PathLengths[piece - 1]) / length : 1.0f;
    const Point3& a = m_Path[piece - 1];
    const Point3& b = m_Path[piece];
    for (size_t k = 0; k < 3; ++k)
        v[k] = a[k] + (b[k] - a[k]) * local;
}

void Tweener::BuildShakePath()
{
    std::mt19937& random = TheKit().random;
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    std::uniform_real_distribution<float> spread(0.0f, std::clamp(m_Randomness, 0.0f, 180.0f));
    auto randomDirection = [&] {
        for (;;)
        {
            float d[3] = {unit(random), unit(random), unit(random)};
            const float l = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
            if (l > 1e-3f && l <= 1.0f)
                return std::array<float, 3>{d[0] / l, d[1] / l, d[2] / l};
        }
    };
    // Compared as a float first: a huge or not-a-number product must not reach the integer cast.
    const float wanted = static_cast<float>(m_Vibrato) * m_Duration;
    const int32_t points = wanted >= static_cast<float>(kMaxShakePoints) ? kMaxShakePoints
                           : wanted > 2.0f                                ? static_cast<int32_t>(wanted)
                                                                          : 2;
    m_Path.assign(static_cast<size_t>(points), {m_From[0], m_From[1], m_From[2]});
    std::array<float, 3> direction = randomDirection();
    for (int32_t i = 0; i + 1 < points; ++i)
    {
        if (i > 0)
        {
            // The reverse of the last move, turned by up to randomness degrees towards a random side.
            std::array<float, 3> side = randomDirection();
            const float along = side[0] * direction[0] + side[1] * direction[1] + side[2] * direction[2];
            for (int32_t k = 0; k < 3; ++k)
                side[k] -= along * direction[k];
            const float sideLength = std::sqrt(side[0] * side[0] + side[1] * side[1] + side[2] * side[2]);
            const float angle = spread(random) * 3.14159265f / 180.0f;
            for (int32_t k = 0; k < 3; ++k)
            {
                const float s = sideLength > 1e-4f ? side[k] / sideLength : 0.0f;
                direction[k] = -direction[k] * std::cos(angle) + s * std::sin(angle);
            }
        }
        const float decay = m_FadeOut ? 1.0f - static_cast<float>(i) / static_cast<float>(points - 1) : 1.0f;
        for (int32_t k = 0; k < 3; ++k)
            m_Path[static_cast<size_t>(i)][static_cast<size_t>(k)] = m_From[k] + direction[k] * m_Strength[k] * decay;
    }
}

// ---- Sequence -----------------------------------------------------------------------------------

bool Sequence::CanAdd(const System::Ref<Tween>& tween) const
{
    return tween.Get() && tween.Get() != this && tween->IsActive() && !tween->IsNested() && !m_Started && m_Active;
}

bool Sequence::Insert(float at, const System::Ref<Tween>& tween)
{
    if (!CanAdd(tween))
        return false;
    tween->MarkNested(true);
    tween->m_Playing = false;
    at = std::max(at, 0.0f);
    m_Items.push_back({at, tween, nullptr});
    m_LastInsert = at;
    m_Duration = std::max(m_Duration, at + tween->NestedLength());
    return true;
}

bool Sequence::Append(const System::Ref<Tween>& tween) { return Insert(m_Duration, tween); }

bool Sequence::Join(const System::Ref<Tween>& tween) { return Insert(m_LastInsert, tween); }

void Sequence::InsertCallback(float at, const System::Ref<TweenCallback>& callback)
{
    if (m_Started || !m_Active || !callback.Get())
        return;
    m_Items.push_back({std::max(at, 0.0f), nullptr, callback});
}

void Sequence::AppendCallback(const System::Ref<TweenCallback>& callback) { InsertCallback(m_Duration, callback); }

void Sequence::PrependCallback(const System::Ref<TweenCallback>& callback) { InsertCallback(0.0f, callback); }

void Sequence::AppendInterval(float seconds)
{
    if (!m_Started && m_Active)
        m_Duration += std::max(seconds, 0.0f);
}

void Sequence::PrependInterval(float seconds)
{
    if (m_Started || !m_Active)
        return;
    seconds = std::max(seconds, 0.0f);
    for (Item& item : m_Items)
        item.at += seconds;
    m_LastInsert += seconds;
    m_Duration += seconds;
}

void Sequence::ApplyRange(float from, float to, int32_t, bool loopStart)
{
    if (m_Ease != Ease::Linear && m_Duration > 0.0f)
    {
        from = EaseValue(m_Ease, from / m_Duration) * m_Duration;
        to = EaseValue(m_Ease, to / m_Duration) * m_Duration;
    }
    // Items may be added by callbacks only before the start, so the list is stable here; a callback
    // may kill the sequence, which ends the walk.
    for (size_t i = 0; i < m_Items.size() && m_Active; ++i)
    {
        Item& item = m_Items[i];
        if (item.callback.Get())
        {
            if ((item.at > from || (loopStart && item.at >= from)) && item.at <= to)
                Invoke(item.callback);
            continue;
        }
        Tween& t = *item.tween;
        const float end = item.at + t.NestedLength();
        if (to < item.at || (from > end && !loopStart))
            continue;
        if (t.IsComplete() && to >= end && !loopStart)
            continue;
        t.GotoLocal(std::min(to - item.at, t.NestedLength()));
    }
}

void Sequence::RewindContent()
{
    for (size_t i = m_Items.size(); i-- > 0;)
        if (Tween* t = m_Items[i].tween.Get())
            t->Rewind();
}

void Sequence::OnKilled()
{
    for (Item& item : m_Items)
        if (Tween* t = item.tween.Get())
        {
            t->m_Active = false;
            t->m_Playing = false;
            t->OnKilled();
        }
}

// ---- Kit ----------------------------------------------------------------------------------------

namespace
{
// Held removed tweens that their last holder let go of go to the free lists.
void ReclaimHeld(Kit& kit)
{
    size_t keep = 0;
    for (size_t i = 0; i < kit.held.size(); ++i)
    {
        System::Ref<Tween>& t = kit.held[i];
        if (t->GetRefCount() == 1)
        {
            System::Ref<Tween> free = std::move(t);
            if (free->m_Weak.load(std::memory_order_relaxed) == nullptr)
                Recycle(std::move(free));
            continue;
        }
        if (keep != i)
            kit.held[keep] = std::move(t);
        ++keep;
    }
    kit.held.resize(keep);
}
} // namespace

void Tweens::Update(float deltaTime)
{
    Kit& kit = TheKit();
    if (!kit.held.empty())
        ReclaimHeld(kit);
    const size_t count = kit.active.size();
    for (size_t i = 0; i < count; ++i)
    {
        // The list keeps the tween alive until the compaction below (new tweens are only appended),
        // so no reference is taken per tween.
        Tween* t = kit.active[i].Get();
        if (!t->IsActive() || t->IsNested())
            continue;
        try
        {
            t->Step(deltaTime);
        }
        catch (const std::exception& e)
        {
            LogTweenError(e.what());
            try
            {
                t->Kill(false);
            }
            catch (const std::exception& again)
            {
                LogTweenError(again.what());
            }
        }
    }
    // Drop the killed and the nested; keep the order of the rest (new tweens stay at the end).
    size_t keep = 0;
    for (size_t i = 0; i < kit.active.size(); ++i)
    {
        System::Ref<Tween>& t = kit.active[i];
        if (t->IsActive() && !t->IsNested())
        {
            if (keep != i)
                kit.active[keep] = std::move(t);
            ++keep;
            continue;
        }
        System::Ref<Tween> gone = std::move(t);
        if (gone->IsNested())
            continue;
        // A killed tween never runs again: drop what it holds, so that callbacks capturing it free it.
        gone->ReleaseContent();
        Recycle(std::move(gone));
    }
    kit.active.resize(keep);
}

namespace
{
System::Ref<Tweener> NewTweener(Tweener::Getter getter, Tweener::Setter setter, int32_t count, float duration)
{
    System::Ref<Tweener> t = Take(TheKit().freeTweeners);
    t->ResetTween();
    t->m_Duration = std::max(duration, 0.0f);
    t->m_Getter = std::move(getter);
    t->m_Setter = std::move(setter);
    t->m_StartupHook = nullptr;
    t->m_From = {};
    t->m_To = {};
    t->m_Strength = {};
    t->m_Count = std::clamp(count, 1, 4);
    t->m_Mode = Tweener::Mode::Lerp;
    t->m_Vibrato = 0;
    t->m_Randomness = 0;
    t->m_FadeOut = true;
    t->m_Path.clear();
    t->m_Waypoints.clear();
    t->m_PathLengths.clear();
    t->m_PathOptions = {};
    Register(t);
    return t;
}
} // namespace

System::Ref<Tweener> Tweens::To(Tweener::Getter getter, Tweener::Setter setter, const float* end, int32_t count,
                                float duration)
{
    System::Ref<Tweener> t = NewTweener(std::move(getter), std::move(setter), count, duration);
    for (int32_t i = 0; i < t->m_Count; ++i)
        t->m_To[static_cast<size_t>(i)] = end[i];
    return t;
}

System::Ref<Tweener> Tweens::ToFloat(Tweener::FloatGetter getter, Tweener::FloatSetter setter, float end,
                                     float duration)
{
    Tweener::Getter get;
    if (getter)
        get = [getter = std::move(getter)](float* v) { v[0] = getter(); };
    Tweener::Setter set;
    if (setter)
        set = [setter = std::move(setter)](const float* v) { setter(v[0]); };
    return To(std::move(get), std::move(set), &end, 1, duration);
}

System::Ref<Tweener> Tweens::ToRotation(Tweener::Getter getter, Tweener::Setter setter, const float* endQuaternion,
                                        float duration)
{
    System::Ref<Tweener> t = To(std::move(getter), std::move(setter), endQuaternion, 4, duration);
    t->m_Mode = Tweener::Mode::Slerp;
    return t;
}

System::Ref<Tweener> Tweens::Shake(Tweener::Getter getter, Tweener::Setter setter, float duration,
                                   const float* strength, int32_t vibrato, float randomness, bool fadeOut)
{
    System::Ref<Tweener> t = NewTweener(std::move(getter), std::move(setter), 3, duration);
    t->m_Mode = Tweener::Mode::Shake;
    t->m_Strength = {strength[0], strength[1], strength[2]};
    t->m_Vibrato = std::max(vibrato, 0);
    t->m_Randomness = randomness;
    t->m_FadeOut = fadeOut;
    return t;
}

System::Ref<Tweener> Tweens::Path(Tweener::Getter getter, Tweener::Setter setter,
                                  const std::vector<std::array<float, 3>>& points, float duration, PathOptions options)
{
    System::Ref<Tweener> t = NewTweener(std::move(getter), std::move(setter), 3, duration);
    t->m_Mode = Tweener::Mode::Path;
    t->m_Waypoints = points;
    t->m_PathOptions = options;
    if (!points.empty())
        t->m_To = {points.back()[0], points.back()[1], points.back()[2], 0.0f};
    return t;
}

System::Ref<Sequence> Tweens::NewSequence()
{
    System::Ref<Sequence> s = Take(TheKit().freeSequences);
    s->ResetTween();
    s->m_Ease = Ease::Linear;
    s->m_Items.clear();
    s->m_LastInsert = 0;
    Register(s);
    return s;
}

int32_t Tweens::ActiveCount()
{
    int32_t n = 0;
    for (const System::Ref<Tween>& t : TheKit().active)
        if (t->IsActive() && !t->IsNested())
            ++n;
    return n;
}

void Tweens::KillAll(bool complete)
{
    const std::vector<System::Ref<Tween>> all = TheKit().active;
    for (const System::Ref<Tween>& t : all)
        t->Kill(complete);
}

void Tweens::SetRandomSeed(uint32_t seed) { TheKit().random.seed(seed); }

void Tweens::ResetForTests()
{
    Kit& kit = TheKit();
    for (const System::Ref<Tween>& t : kit.active)
    {
        t->m_Active = false;
        t->m_Playing = false;
    }
    kit.active.clear();
    kit.held.clear();
    kit.freeTweeners.clear();
    kit.freeSequences.clear();
    kit.random.seed(12345u);
}
} // namespace Tweening
