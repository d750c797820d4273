#pragma once
// The tween kit: tweens of up to four floats read and written through a getter and a setter
// (moved linearly, along a quaternion arc, or shaken about their start), and sequences that place
// tweens, callbacks and intervals on a timeline. Every tween that is not inside a sequence is
// stepped by Tweens::Update, which a component of the game calls once per frame with the frame's
// scaled time.
//
// A new tween plays at once (pause it to hold it) and is removed when it completes (auto-kill);
// a removed tween or sequence that nothing holds any more (no reference, no weak reference) is kept
// and made again for a later new one, so that starting tweens allocates nothing once warm.
// its start value is read the first time it is stepped, or, inside a sequence, when the sequence
// first reaches it. Killing a tween stops it where it is and runs its kill callback; a tween whose
// setter or callback throws is logged and killed. Main thread only.

#include "Platform/Managed/ClassInfo.h"
#include "Platform/Managed/Delegate.h"
#include "Platform/Managed/Object.h"
#include "Platform/Tween/Ease.h"
#include "Platform/Tween/TweenFunction.h"

#include <array>
#include <cstdint>
#include <vector>

namespace Tweening
{
enum class LoopType : int32_t
{
    Restart = 0,
    Yoyo = 1, // odd loops run backwards (tweens only; a sequence restarts)
};

using TweenCallback = System::Action<>;

// How a path tween joins its points: straight pieces, or a Catmull-Rom curve through them.
enum class PathType : int32_t
{
    Linear = 0,
    CatmullRom = 1,
};

// A path tween's options: its type, the samples per piece that measure a curved path (at least 1;
// straight pieces need none) and whether the path closes back to where it started.
struct PathOptions
{
    PathType type = PathType::Linear;
    int32_t resolution = 10;
    bool closed = false;
};

class Sequence;

class Tween : public System::Object
{
    ZORVO_CLASS(Tween, System::Object)

    // Not killed (a tween inside a sequence lives as long as the sequence).
    bool IsActive() const { return m_Active; }
    bool IsPlaying() const { return m_Active && m_Playing && !m_Complete; }
    bool IsComplete() const { return m_Complete; }
    bool IsNested() const { return m_Nested; }
    // The length of one loop in seconds.
    float Duration() const { return m_Duration; }
    int32_t Loops() const { return m_Loops; }
    int32_t CompletedLoops() const { return m_Loop; }
    // The time into the current loop.
    float Position() const { return m_Position; }
    Ease GetEase() const { return m_Ease; }
    bool AutoKill() const { return m_AutoKill; }
    bool Recyclable() const { return m_Recyclable; }

    Tween* SetEase(Ease ease);
    // loops -1: endless; 0 counts as 1.
    Tween* SetLoops(int32_t loops, LoopType type = LoopType::Restart);
    Tween* SetAutoKill(bool autoKill);
    // Kept for callers that ask for it: every removed tween that nothing else holds is reused for
    // a later new one, recyclable or not.
    Tween* SetRecyclable(bool recyclable);
    Tween* OnComplete(const System::Ref<TweenCallback>& callback);
    Tween* OnKill(const System::Ref<TweenCallback>& callback);
    Tween* OnUpdate(const System::Ref<TweenCallback>& callback);
    // Called once, when the tween first starts (before its start values are read).
    Tween* OnStart(const System::Ref<TweenCallback>& callback);

    // Play and Pause do nothing for a killed tween or one inside a sequence.
    void Play();
    void Pause();
    // complete: first jump to the end (callbacks on the way run). Nothing for a killed tween; a
    // tween inside a sequence is killed with its sequence only.
    void Kill(bool complete = false);
    // Jumps to the end of the last loop and completes (nothing for endless loops).
    void Complete();

    // ---- used by the kit -------------------------------------------------------------------
    // One frame of a tween that is not nested.
    void Step(float deltaTime);
    // A nested tween placed at a time from its start (within its whole length).
    void GotoLocal(float time);
    // The whole length of a tween inside a sequence (endless loops count once).
    float NestedLength() const;
    // Back to the start of its first loop, without callbacks.
    void Rewind();
    void ResetTween();
    // Drops callbacks, getters, setters and held tweens of a tween that was removed.
    void ReleaseContent();
    void MarkNested(bool nested) { m_Nested = nested; }

    // The content of a killed tween stops (a sequence kills what it holds).
    virtual void OnKilled() {}

protected:
    // Reads the start values (tweens) when first stepped.
    virtual void Startup() {}
    // Moves the content of one loop from one time to another (from <= to, both within the loop).
    virtual void ApplyRange(float from, float to, int32_t loop, bool loopStart) = 0;
    // The content back at its start (a sequence rewinds what it holds); no callbacks.
    virtual void RewindContent() {}
    virtual void ReleaseOwn() {}

    void MoveTo(int32_t loop, float position);
    void Finish();
    static void Invoke(const System::Ref<TweenCallback>& callback);

public:
    float m_Duration;
    float m_Position;
    int32_t m_Loop;
    int32_t m_Loops;
    LoopType m_LoopType;
    Ease m_Ease;
    bool m_Active;
    bool m_Playing;
    bool m_Complete;
    bool m_Started;
    bool m_LoopFresh;
    bool m_AutoKill;
    bool m_Recyclable;
    bool m_Nested;
    System::Ref<TweenCallback> m_OnComplete;
    System::Ref<TweenCallback> m_OnKill;
    System::Ref<TweenCallback> m_OnUpdate;
    System::Ref<TweenCallback> m_OnStart;
};

// A tween of 1-4 floats.
class Tweener final : public Tween
{
    ZORVO_CLASS(Tweener, Tween)

    enum class Mode : uint8_t
    {
        Lerp,  // each value straight from start to end
        Slerp, // a rotation quaternion (x, y, z, w) along the shorter arc
        Shake, // three values shaken about their start, ending there
        Path,  // three values along a path from their start through the given points
    };
    // Callables whose captures fit in 64 bytes are kept inside the tweener (no heap block).
    using Getter = TweenFunction<void(float* values), 64>;
    using Setter = TweenFunction<void(const float* values), 64>;
    using FloatGetter = TweenFunction<float()>;
    using FloatSetter = TweenFunction<void(float)>;
    // Called once the start values have been read; may change both (a look-at computes its end
    // rotation from where the target stands then).
    using StartupHook = TweenFunction<void(float* from, float* to), 64>;

    int32_t Count() const { return m_Count; }
    Mode GetMode() const { return m_Mode; }
    const float* From() const { return m_From.data(); }
    const float* To() const { return m_To.data(); }
    void SetStartupHook(StartupHook hook) { m_StartupHook = std::move(hook); }
    // The shake path (after start-up): the points the values pass through, the last is the start.
    // A path tween's measured path (after start-up): the polyline it runs along at an even speed.
    const std::vector<std::array<float, 3>>& ShakePath() const { return m_Path; }
    float PathLength() const { return m_PathLengths.empty() ? 0.0f : m_PathLengths.back(); }

    Getter m_Getter;
    Setter m_Setter;
    StartupHook m_StartupHook;
    std::array<float, 4> m_From;
    std::array<float, 4> m_To;
    std::array<float, 3> m_Strength;
    int32_t m_Count;
    Mode m_Mode;
    int32_t m_Vibrato;
    float m_Randomness;
    bool m_FadeOut;
    std::vector<std::array<float, 3>> m_Path;
    // A path tween's points (without its start) and options, and the distance along its measured
    // path at each of the polyline's points.
    std::vector<std::array<float, 3>> m_Waypoints;
    PathOptions m_PathOptions;
    std::vector<float> m_PathLengths;

protected:
    void Startup() override;
    void ApplyRange(float from, float to, int32_t loop, bool loopStart) override;
    void RewindContent() override;
    void ReleaseOwn() override;

private:
    void Evaluate(float position, int32_t loop);
    void BuildShakePath();
    void BuildPath();
    void EvaluatePath(float along, float* v) const;
};

// Tweens, callbacks and intervals on one timeline. A new sequence uses the linear ease.
class Sequence final : public Tween
{
    ZORVO_CLASS(Sequence, Tween)

    // Each adds nothing (and answers false) for a tween that is killed, already in a sequence,
    // this sequence itself, or when this sequence has started.
    bool Append(const System::Ref<Tween>& tween);
    // Starts together with the tween added before it (at the start when there is none).
    bool Join(const System::Ref<Tween>& tween);
    bool Insert(float at, const System::Ref<Tween>& tween);
    void AppendCallback(const System::Ref<TweenCallback>& callback);
    void PrependCallback(const System::Ref<TweenCallback>& callback);
    void InsertCallback(float at, const System::Ref<TweenCallback>& callback);
    void AppendInterval(float seconds);
    // Moves everything later by the interval.
    void PrependInterval(float seconds);
    int32_t ItemCount() const { return static_cast<int32_t>(m_Items.size()); }

    struct Item
    {
        float at;
        System::Ref<Tween> tween;
        System::Ref<TweenCallback> callback;
    };
    std::vector<Item> m_Items;
    float m_LastInsert;

protected:
    void ApplyRange(float from, float to, int32_t loop, bool loopStart) override;
    void RewindContent() override;
    void ReleaseOwn() override;

public:
    void OnKilled() override;

private:
    bool CanAdd(const System::Ref<Tween>& tween) const;
};

// The kit's frame step and factory.
struct Tweens
{
    // Steps every playing tween that was present when the call began; removes the killed ones.
    static void Update(float deltaTime);

    // Values read and written through the getter and setter, from their value at start to end.
    static System::Ref<Tweener> To(Tweener::Getter getter, Tweener::Setter setter, const float* end, int32_t count,
                                   float duration);
    static System::Ref<Tweener> ToFloat(Tweener::FloatGetter getter, Tweener::FloatSetter setter, float end,
                                        float duration);
    // A quaternion (x, y, z, w) turned to end along the shorter arc.
    static System::Ref<Tweener> ToRotation(Tweener::Getter getter, Tweener::Setter setter, const float* endQuaternion,
                                           float duration);
    // Three values shaken about their start: about vibrato moves a second, each up to strength
    // (per axis) in a direction at most randomness degrees off the reverse of the last; fading out
    // shrinks the moves towards the end.
    static System::Ref<Tweener> Shake(Tweener::Getter getter, Tweener::Setter setter, float duration,
                                      const float* strength, int32_t vibrato, float randomness, bool fadeOut = true);
    // Three values moved from their start through the points at an even speed (the ease shapes
    // the time along the whole path, not each piece).
    static System::Ref<Tweener> Path(Tweener::Getter getter, Tweener::Setter setter,
                                     const std::vector<std::array<float, 3>>& points, float duration,
                                     PathOptions options = {});
    static System::Ref<Sequence> NewSequence();

    // Playing or paused tweens that are not nested and not killed.
    static int32_t ActiveCount();
    static void KillAll(bool complete = false);
    static void SetRandomSeed(uint32_t seed);
    // Forgets every tween and the recycled ones, without callbacks (tests).
    static void ResetForTests();
};
} // namespace Tweening
