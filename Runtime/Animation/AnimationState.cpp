#include "Runtime/Animation/AnimationState.h"

#include <cmath>
#include <limits>

#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimatorInfo.h"
#include "Runtime/Mono/ScriptingGlue.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Utilities/Log.h"

double AnimationCurrentTime()
{
    TimeManager* time = GetTimeManagerPtr();
    return time != nullptr ? time->GetCurTime() : 0.0;
}

AnimationState::AnimationState() { m_ClipNode.state = this; }

AnimationState::~AnimationState() { Destroy(); }

void AnimationState::Init(const EngineString& name, AnimationClip* clip, int wrapMode, bool isClone, double currentTime)
{
    m_Clip = clip;
    if (clip != nullptr)
    {
        std::pair<float, float> range = clip->GetRange();
        m_StartTime = range.first;
        m_StopTime = range.second;
        clip->GetLegacyStates().PushBack(m_ClipNode);
    }
    EngineStringCopyAssign(m_Name, name);
    uint32_t keep = m_Flags & kOwnsCurves;
    if (clip != nullptr && !clip->GetEvents().empty())
        keep |= kClipHasEvents;
    if (isClone)
        keep |= kIsClone;
    m_BlendMode = kBlendModeBlend;
    m_Weight = 0;
    m_FadeOutLength = 0;
    m_WrappedTime = 0;
    m_EventCursor = -1;
    m_Time = 0;
    m_LastGlobalTime = currentTime;
    m_Layer = 0;
    m_Speed = 1;
    m_EffectiveSpeed = 1;
    m_Flags = keep;
    m_CursorState = kCursorSearchNeeded;
    SetWrapMode(wrapMode);
    m_WrappedTime = WrapTime(0);
    m_DirtyMask = kDirtyRebind | kDirtyResort;
}

void AnimationState::Destroy()
{
    m_Clip = nullptr;
    m_MixingTransforms.clear();
    EngineStringDestroy(m_Name);
    SetOwnedCurves(nullptr);
    m_Curves = nullptr;
    m_ClipNode.Unlink();
    EngineStringDestroy(m_ParentName);
    if (m_ScriptingHandle != 0)
    {
        // Later calls through the wrapper find no state.
        if (ScriptingObjectPtr wrapper = ScriptingGCHandleGetTarget(m_ScriptingHandle))
            *reinterpret_cast<void**>(reinterpret_cast<unsigned char*>(wrapper) + System::kObjectHeaderSize) = nullptr;
        ScriptingGCHandleFree(m_ScriptingHandle);
        m_ScriptingHandle = 0;
    }
}

void AnimationState::SetOwnedCurves(std::vector<AnimationStateCurve>* curves)
{
    if ((m_Flags & kOwnsCurves) != 0)
        delete m_Curves;
    m_Curves = curves;
    if (curves != nullptr)
        m_Flags |= kOwnsCurves;
    else
        m_Flags &= ~uint32_t(kOwnsCurves);
}

void AnimationState::ShareCurves(std::vector<AnimationStateCurve>* curves)
{
    SetOwnedCurves(nullptr);
    m_Curves = curves;
}

void AnimationState::ClipWasModified(AnimationClip* clip)
{
    if (clip == nullptr)
    {
        m_Clip = nullptr;
        m_ClipNode.Unlink();
    }
    else
    {
        std::pair<float, float> range = clip->GetRange();
        m_StartTime = range.first;
        m_StopTime = range.second;
        if (!clip->GetEvents().empty())
            m_Flags |= kClipHasEvents;
        else
            m_Flags &= ~uint32_t(kClipHasEvents);
        UpdateFadeOutEnd();
    }
    m_DirtyMask |= kDirtyRebind;
}

void AnimationState::SetEnabled(bool enabled)
{
    if (enabled && !GetEnabled())
        m_LastGlobalTime = AnimationCurrentTime();
    if (enabled)
        m_Flags |= kEnabled;
    else
        m_Flags &= ~uint32_t(kEnabled);
}

float AnimationState::WrapTime(float t) const
{
    const float s = m_StartTime;
    const float e = m_StopTime;
    if (t >= s && t < e)
        return t;
    if (m_WrapMode == kWrapOnce || m_WrapMode == kWrapClampForever)
        return t >= e ? e : s;
    const float length = e - s;
    if (!(length > 0))
        return t >= e ? e : s; // a range of no length has one time
    if (m_WrapMode == kWrapLoop)
        return s + (t - s) - length * std::floor((t - s) / length);
    if (m_WrapMode == kWrapPingPong)
    {
        const float u = t - s;
        return s + length - std::fabs(u - 2 * length * std::floor(u / (2 * length)) - length);
    }
    return t;
}

void AnimationState::UpdateFadeOutEnd()
{
    if (m_WrapMode == kWrapDefault || m_WrapMode == kWrapOnce)
        m_FadeOutEnd = m_Speed >= 0 ? m_StopTime : m_StartTime;
    else
        m_FadeOutEnd = m_Speed >= 0 ? std::numeric_limits<float>::infinity() : -std::numeric_limits<float>::infinity();
}

void AnimationState::SetTime(float seconds)
{
    if (std::isnan(seconds))
        seconds = 0; // a time of no value plays from the start
    m_Time = seconds;
    m_WrappedTime = WrapTime(seconds);
    m_CursorState = kCursorSearchNeeded;
}

namespace
{
int SpeedSign(float speed) { return speed > 0 ? 1 : (speed < 0 ? -1 : 0); }

int PingPongCycle(double time, float start, float length)
{
    const double whole = std::floor((time - start) / length);
    // Past 2^30 cycles either way (or for a time of no value) the cycle is held at an even end of
    // the range of int: floats that large are even whole numbers.
    if (!(std::fabs(whole) < 1073741824.0))
        return whole > 0 ? std::numeric_limits<int>::max() - 1 : (whole < 0 ? std::numeric_limits<int>::min() : 0);
    float quotient = float(whole);
    if (quotient < 0)
        quotient -= 0.99999994f;
    return int(quotient);
}
} // namespace

void AnimationState::SetSpeed(float speed)
{
    if (std::isnan(speed))
        speed = 0;
    const float old = m_Speed;
    m_Speed = speed;
    m_EffectiveSpeed = speed;
    UpdateFadeOutEnd();
    if (m_CursorState == kCursorPausedOnEvent)
    {
        if (speed != 0)
        {
            int step = speed > 0 ? 1 : -1;
            const float length = m_StopTime - m_StartTime;
            if (m_WrapMode == kWrapPingPong && length > 0 && (PingPongCycle(m_Time, m_StartTime, length) & 1) != 0)
                step = -step;
            m_EventCursor += step;
            m_CursorState = kCursorValid;
        }
    }
    else if (SpeedSign(old) != SpeedSign(speed))
        m_CursorState = kCursorSearchNeeded;
}

void AnimationState::SetWrapMode(int mode)
{
    m_WrapMode = mode;
    m_WrappedTime = WrapTime(float(m_Time));
    UpdateFadeOutEnd();
}

void AnimationState::Fade(bool stopWhenFaded, float target, float length)
{
    float rate = length > 0.001f ? (target - m_Weight) / length : (target - m_Weight) * 100000.0f;
    if (IsFading() && std::fabs(m_FadeTarget - target) < 0.0001f && std::fabs(m_FadeSpeed) > std::fabs(rate))
        rate = m_FadeSpeed;
    m_FadeSpeed = rate;
    if (std::fabs(m_FadeSpeed) <= 0.0001f)
        m_FadeSpeed = 100000.0f;
    m_FadeTarget = target;
    m_Flags &= ~uint32_t(kFading | kStopWhenFaded | kAutoFadeOutStarted);
    m_Flags |= kFading;
    if (stopWhenFaded)
        m_Flags |= kStopWhenFaded;
}

void AnimationState::SetWeightImmediate(bool stopWhenFaded, float weight)
{
    m_Weight = weight;
    m_Flags &= ~uint32_t(kFading | kStopWhenFaded | kAutoFadeOutStarted);
    if (stopWhenFaded)
        m_Flags |= kStopWhenFaded;
}

void AnimationState::Stop()
{
    if ((m_Flags & (kEnabled | kIsQueuedClone)) == (kEnabled | kIsQueuedClone))
        m_Flags |= kMarkedForDestruction;
    m_Flags &= ~uint32_t(kEnabled | kFading | kStopWhenFaded);
    m_Time = 0;
    m_WrappedTime = WrapTime(0);
    m_CursorState = kCursorSearchNeeded;
}

bool AnimationState::AdvanceFade(float d, bool snap)
{
    m_Weight += m_FadeSpeed * d;
    if (snap || (m_FadeSpeed > 0 && m_Weight > m_FadeTarget) || (m_FadeSpeed <= 0 && m_Weight < m_FadeTarget))
    {
        m_Weight = m_FadeTarget;
        m_Flags &= ~uint32_t(kFading | kAutoFadeOutStarted);
        if ((m_Flags & kStopWhenFaded) != 0)
        {
            m_SavedWrappedTime = m_WrappedTime;
            Stop();
            return true;
        }
    }
    return false;
}

bool AnimationState::UpdateFading(float elapsed)
{
    bool result = false;
    if ((m_Flags & kAutoFadeOutStarted) == 0 && m_WrapMode <= kWrapOnce)
    {
        const float overshoot = m_Speed >= 0 ? float(m_Time - (m_FadeOutEnd - m_FadeOutLength)) : float((m_FadeOutEnd + m_FadeOutLength) - m_Time);
        if (overshoot > 0)
        {
            Fade(true, 0, m_FadeOutLength);
            m_Flags |= kAutoFadeOutStarted;
            result = AdvanceFade(overshoot, m_FadeOutLength == 0);
        }
    }
    if (IsFading())
        return AdvanceFade(elapsed, false);
    return result;
}

void AnimationState::AddMixingTransform(Transform& transform, bool recursive)
{
    m_MixingTransforms.emplace_back(transform.GetInstanceID(), recursive);
    m_DirtyMask |= kDirtyRebind;
}

bool AnimationState::AdmitsTransform(Transform& transform) const
{
    if (m_MixingTransforms.empty())
        return true;
    for (const auto& entry : m_MixingTransforms)
    {
        if (entry.second)
        {
            for (Transform* t = &transform; t != nullptr; t = t->GetParent())
                if (t->GetInstanceID() == entry.first)
                    return true;
        }
        else if (transform.GetInstanceID() == entry.first)
            return true;
    }
    return false;
}

// ---- Events of the legacy step ----

void AnimationState::SearchCursor(bool forward)
{
    const AnimationClip::Events& events = m_Clip->GetEvents();
    const int count = int(events.size());
    if (forward)
    {
        for (int i = 0; i < count; ++i)
            if (events[size_t(i)].time >= m_WrappedTime)
            {
                m_EventCursor = i;
                m_CursorState = kCursorValid;
                return;
            }
        // Nothing ahead: the cursor waits beyond the last event.
        m_EventCursor = count;
    }
    else
    {
        for (int i = count - 1; i >= 0; --i)
            if (events[size_t(i)].time <= m_WrappedTime)
            {
                m_EventCursor = i;
                m_CursorState = kCursorValid;
                return;
            }
        m_EventCursor = -1;
    }
    m_CursorState = kCursorSearchedNoHit;
}

bool AnimationState::FireEventsInWindow(bool forward, Animation& player, bool mirror, float to, float anchorWrapped, double anchorTime)
{
    if (m_Clip == nullptr)
        return true;
    if (m_CursorState == kCursorSearchNeeded)
        SearchCursor(forward);
    if (m_EventCursor < 0)
        return true;
    while (m_Clip != nullptr && m_EventCursor < int(m_Clip->GetEvents().size()))
    {
        // The event is copied: a called method may change the clip's list.
        AnimationEvent event = m_Clip->GetEvents()[size_t(m_EventCursor)];
        if (forward ? event.time > to : event.time < to)
            return true;
        const int signBefore = SpeedSign(m_Speed);
        const float wrappedBefore = m_WrappedTime;
        DispatchAnimationEvent(event, player, this, nullptr, nullptr);
        if (m_CursorState == kCursorSearchNeeded)
        {
            if (SpeedSign(m_Speed) == signBefore || m_WrappedTime != wrappedBefore)
                return false;
            // The method reversed the direction and left the time: stand on the event.
            const double offset = double(event.time) - anchorWrapped;
            m_Time = mirror ? anchorTime - offset : anchorTime + offset;
            m_WrappedTime = event.time;
            if (m_Speed == 0)
                m_CursorState = kCursorPausedOnEvent;
            else
            {
                m_EventCursor += forward ? -1 : 1;
                m_CursorState = kCursorValid;
            }
            return false;
        }
        m_EventCursor += forward ? 1 : -1;
        if (m_EventCursor < 0)
            return true;
    }
    return true;
}

bool AnimationState::UpdateTime(double globalTime, Animation& player)
{
    const float delta = float(globalTime - m_LastGlobalTime);
    m_LastGlobalTime = globalTime;
    const float g = m_EffectiveSpeed * delta;
    if (g != 0 && !std::isnan(g))
    {
        const float start = m_StartTime;
        const float stop = m_StopTime;
        const float length = stop - start;
        const float w = m_WrappedTime;
        const bool forward = m_Speed >= 0;
        const bool events = (m_Flags & kClipHasEvents) != 0 && m_Clip != nullptr;
        m_Time += g;
        const double T = m_Time;
        float W = w + g;
        switch (m_WrapMode)
        {
        case kWrapDefault:
            if (events)
                FireEventsInWindow(forward, player, false, W, start, start);
            break;
        case kWrapOnce:
        case kWrapClampForever:
            W = T < start ? start : (T > stop ? stop : float(T));
            if (events)
                FireEventsInWindow(forward, player, false, float(T), start, start);
            break;
        case kWrapLoop:
            if (!(length > 0))
            {
                W = start;
                break;
            }
            W = float(start + (T - start) - length * std::floor((T - start) / length));
            if (w + g >= stop)
            {
                if (events && FireEventsInWindow(forward, player, false, stop, start, T - (W - start) - length))
                {
                    m_EventCursor = 0;
                    m_CursorState = kCursorValid;
                    FireEventsInWindow(forward, player, false, W, start, T - (W - start));
                }
            }
            else if (w + g < start)
            {
                if (events && FireEventsInWindow(forward, player, false, start, start, T + (stop - W)))
                {
                    m_EventCursor = int(m_Clip->GetEvents().size()) - 1;
                    m_CursorState = kCursorValid;
                    FireEventsInWindow(forward, player, false, W, start, T + (stop - W) - length);
                }
            }
            else if (events)
                FireEventsInWindow(forward, player, false, W, start, T - (W - start));
            break;
        case kWrapPingPong:
        {
            if (!(length > 0))
            {
                W = start;
                break;
            }
            const float Tf = float(T);
            const float r = (Tf - start) - 2 * length * std::floor((Tf - start) / (2 * length)) - length;
            W = start + length - std::fabs(r);
            if (!events)
                break;
            const int before = PingPongCycle(T - g, start, length);
            const int after = PingPongCycle(T, start, length);
            const bool d = forward != ((after & 1) != 0);
            const int count = int(m_Clip->GetEvents().size());
            if (before == after)
                FireEventsInWindow(d, player, false, W, start, T);
            else if (d)
            {
                if (FireEventsInWindow(false, player, false, start, start, T))
                {
                    m_EventCursor = count > 0 && m_Clip->GetEvents()[0].time == start ? 1 : 0;
                    m_CursorState = kCursorValid;
                    FireEventsInWindow(true, player, false, W, start, T);
                }
            }
            else if (FireEventsInWindow(true, player, false, stop, start, T))
            {
                m_EventCursor = count > 0 && m_Clip->GetEvents()[size_t(count - 1)].time == stop ? count - 2 : count - 1;
                m_CursorState = kCursorValid;
                FireEventsInWindow(false, player, true, W, stop, T);
            }
            break;
        }
        default: ErrorString("Unknown wrapMode"); break;
        }
        if (m_WrappedTime == w)
            m_WrappedTime = W;
    }
    return UpdateFading(delta);
}
