#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/ObjectModel/ObjectTransferImplementation.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Runtime/Animation/Core/MuscleClip.h"
#include "Runtime/Animation/Core/PropertyNameIDs.h"
#include "Runtime/Mesh/RotationCurveCodec.h"
#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/ObjectModel/ClassIDs.h"
#include "Runtime/ObjectModel/Messages.h"
#include "Runtime/Serialization/PPtrRemapTransfer.h"
#include "Runtime/Serialization/StreamedBinaryTransfer.h"
#include "Runtime/Serialization/TolerantReadTransfer.h"
#include "Runtime/Serialization/TypeTreeBuildTransfer.h"
#include "Runtime/Utilities/Log.h"

// The stored form of a binding: path, attribute, the script as a reference, class ID, custom type
// and the object-reference flag, with no padding.
template<>
struct SerializeTraits<GenericBinding>
{
    static const char* GetTypeString() { return "GenericBinding"; }
    static constexpr bool IsBasicType = false;
    static constexpr bool AllowTransferOptimization = false;
    static constexpr bool MightContainPPtr = true;
    template<class TransferFunction>
    static void Transfer(GenericBinding& data, TransferFunction& transfer)
    {
        transfer.Transfer(data.path, "path");
        transfer.Transfer(data.attribute, "attribute");
        PPtr<Object> script(data.script);
        transfer.Transfer(script, "script");
        data.script = script.GetInstanceID();
        transfer.Transfer(data.classID, "classID");
        transfer.Transfer(data.customType, "customType");
        transfer.Transfer(data.isPPtrCurve, "isPPtrCurve");
    }
};

template<class TransferFunction>
void AnimationClipBindingConstant::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(genericBindings, "genericBindings");
    transfer.Transfer(pptrCurveMapping, "pptrCurveMapping");
}

IMPLEMENT_ABSTRACT_OBJECT_CLASS(Motion)
IMPLEMENT_OBJECT_CLASS(AnimationClip)

namespace
{
ClipChangedHook gClipChangedHook = nullptr;
}

void SetClipChangedHook(ClipChangedHook hook) { gClipChangedHook = hook; }
ClipChangedHook GetClipChangedHook() { return gClipChangedHook; }

void AnimationStateListNode::Unlink()
{
    if (prev == nullptr)
        return;
    prev->next = next;
    next->prev = prev;
    prev = next = nullptr;
}

void AnimationStateList::PushBack(AnimationStateListNode& node)
{
    node.Unlink();
    node.prev = head.prev;
    node.next = &head;
    head.prev->next = &node;
    head.prev = &node;
}

// ---- Motion ----

Motion::Motion(int memLabel) : NamedObject(memLabel), m_Users(this) {}
Motion::~Motion() = default;

void Motion::CleanupBeforeDestroy()
{
    m_Users.Clear();
    NamedObject::CleanupBeforeDestroy();
}

void Motion::AddUser(UserList& user) { m_Users.AddUser(user); }

void Motion::NotifyUsers(const MessageDescriptor& message) { m_Users.SendMessage(message); }

// ---- AnimationClip ----

AnimationClip::AnimationClip(int memLabel)
    : Motion(memLabel), m_Allocator(4096), m_SampleRate(60.0f), m_Compressed(false), m_UseHighQualityCurve(true), m_WrapMode(0),
      m_Legacy(false), m_MuscleClip(nullptr), m_MuscleClipSize(0),
      m_CachedRange(std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity()), m_Bounds()
{
}

AnimationClip::~AnimationClip()
{
    // The muscle clip lives in the allocator's blocks.
    m_MuscleClip = nullptr;
    m_Allocator.Reset();
}

void AnimationClip::ClipWasModified()
{
    NotifyUsers(kOnDidModifyMotion);
    m_CachedRange = {std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity()};
    if (gClipChangedHook != nullptr)
        gClipChangedHook(this, m_AnimationStates);
}

void AnimationClip::PostLoad(int mode)
{
    Motion::PostLoad(mode);
    // The firing rules rely on ascending event times; events with no time at all cannot fire.
    m_Events.erase(std::remove_if(m_Events.begin(), m_Events.end(), [](const AnimationEvent& e) { return std::isnan(e.time); }),
                   m_Events.end());
    std::stable_sort(m_Events.begin(), m_Events.end(), [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
    ClipWasModified();
}

void AnimationClip::CleanupBeforeDestroy()
{
    if (gClipChangedHook != nullptr)
        gClipChangedHook(nullptr, m_AnimationStates);
    while (!m_AnimationStates.Empty())
        m_AnimationStates.head.next->Unlink();
    NotifyUsers(kOnDidDeleteMotion);
    Motion::CleanupBeforeDestroy();
}

void AnimationClip::SetName(const char* name)
{
    std::string old = GetName();
    Motion::SetName(name);
    if (old != GetName())
        NotifyUsers(kOnDidModifyMotion);
}

float AnimationClip::GetDuration() { return m_MuscleClip != nullptr ? m_MuscleClip->m_StopTime - m_MuscleClip->m_StartTime : 0.0f; }

float AnimationClip::GetAverageAngularSpeed() { return m_MuscleClip != nullptr ? m_MuscleClip->m_AverageAngularSpeed : 0.0f; }

Vector3f AnimationClip::GetAverageSpeed()
{
    if (m_MuscleClip == nullptr)
        return Vector3f(0, 0, 0);
    return Vector3f(m_MuscleClip->m_AverageSpeed.x, m_MuscleClip->m_AverageSpeed.y, m_MuscleClip->m_AverageSpeed.z);
}

float AnimationClip::GetApparentSpeed()
{
    Vector3f v = GetAverageSpeed();
    float w = GetAverageAngularSpeed();
    float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    float half = w * 0.5f;
    return float(double(length) * (1.0 + double(half) * double(half)));
}

bool AnimationClip::IsLooping() { return m_MuscleClip != nullptr && m_MuscleClip->m_LoopTime; }

bool AnimationClip::IsHumanMotion()
{
    for (const FloatCurve& curve : m_FloatCurves)
    {
        if (curve.classID != ClassID_Animator)
            continue;
        if (animcore::MuscleCurveIndexFromId(animcore::AnimationNameHash(curve.attribute.c_str(), curve.attribute.size())) > 13)
            return true;
    }
    if (m_MuscleClip != nullptr)
        for (const GenericBinding& binding : m_ClipBindingConstant.genericBindings)
            if (binding.classID == ClassID_Animator)
                return true;
    return false;
}

dynamic_array<int32_t> AnimationClip::CollectClips()
{
    dynamic_array<int32_t> clips(kMemDynamicArray);
    clips.push_back(GetInstanceID());
    return clips;
}

std::pair<float, float> AnimationClip::GetRange()
{
    if (m_CachedRange.first != std::numeric_limits<float>::infinity() || m_CachedRange.second != -std::numeric_limits<float>::infinity())
        return m_CachedRange;
    float start = std::numeric_limits<float>::infinity();
    float stop = -std::numeric_limits<float>::infinity();
    auto widen = [&](std::pair<float, float> range) {
        start = std::min(start, range.first);
        stop = std::max(stop, range.second);
    };
    for (QuaternionCurve& c : m_RotationCurves)
        widen(c.curve.GetRange());
    for (Vector3Curve& c : m_PositionCurves)
        widen(c.curve.GetRange());
    for (Vector3Curve& c : m_ScaleCurves)
        widen(c.curve.GetRange());
    for (FloatCurve& c : m_FloatCurves)
        widen(c.curve.GetRange());
    for (PPtrCurve& c : m_PPtrCurves)
        if (!c.curve.empty())
            widen({c.curve.front().time, c.curve.back().time + 1.0f / m_SampleRate});
    if (!m_Events.empty())
        widen({m_Events.front().time, m_Events.back().time});
    if (start == std::numeric_limits<float>::infinity() && stop == -std::numeric_limits<float>::infinity())
    {
        start = 0.0f;
        stop = 1.0f;
    }
    m_CachedRange = {start, stop};
    return m_CachedRange;
}

float AnimationClip::GetLength()
{
    if (!m_Legacy && m_MuscleClip != nullptr)
        return m_MuscleClip->m_StopTime - m_MuscleClip->m_StartTime;
    return GetRange().second;
}

animcore::animation::ClipMuscleConstant* AnimationClip::GetMuscleClip() const { return m_MuscleClipSize != 0 ? m_MuscleClip : nullptr; }

void AnimationClip::ClearCurves()
{
    m_RotationCurves.clear();
    m_PositionCurves.clear();
    m_ScaleCurves.clear();
    m_FloatCurves.clear();
    m_PPtrCurves.clear();
    ResetMuscleData(true);
}

void AnimationClip::ResetMuscleData(bool dropMuscleClip)
{
    if (dropMuscleClip)
    {
        // What the users built over the muscle clip points into it: they drop it (finishing their
        // jobs) before it goes.
        NotifyUsers(kOnDidModifyMotion);
        m_MuscleClip = nullptr;
        m_MuscleClipSize = 0;
        m_Allocator.Reset();
        m_ClipBindingConstant.genericBindings.clear();
        m_ClipBindingConstant.pptrCurveMapping.clear();
    }
    ClipWasModified();
}

void AnimationClip::CompressRotationCurves(std::vector<CompressedAnimationCurve>& out)
{
    out.resize(m_RotationCurves.size());
    bool reported = false;
    for (size_t i = 0; i < m_RotationCurves.size(); ++i)
    {
        const QuaternionCurve& curve = m_RotationCurves[i];
        if (!reported && curve.curve.GetKeyCount() > 0 && curve.curve.GetKey(0).time < -0.00001f)
        {
            LogMessage(Format("Animation Clip %s contains negative time keys. This may cause your animation to look wrong, as negative "
                              "time keys are not supported in compressed animation clips!",
                              GetName())
                           .c_str(),
                       0, "", 0, kModeLog, GetInstanceID());
            reported = true;
        }
        CompressRotationCurve(curve.curve, curve.path, out[i]);
    }
}

void AnimationClip::DecompressRotationCurves(const std::vector<CompressedAnimationCurve>& compressed)
{
    m_RotationCurves.resize(compressed.size());
    for (size_t i = 0; i < compressed.size(); ++i)
        DecompressRotationCurve(compressed[i], m_RotationCurves[i].curve, m_RotationCurves[i].path);
}

template<class TransferFunction>
void AnimationClip::TransferRotationCurves(TransferFunction& transfer)
{
    if (!m_Compressed)
    {
        transfer.Transfer(m_RotationCurves, "m_RotationCurves", 1);
        std::vector<CompressedAnimationCurve> unused;
        transfer.Transfer(unused, "m_CompressedRotationCurves", 1);
        return;
    }
    QuaternionCurves unused;
    transfer.Transfer(unused, "m_RotationCurves", 1);
    if (transfer.GetFlags() & kTransferNoCompressedRotations)
        return;
    std::vector<CompressedAnimationCurve> compressed;
    if constexpr (TransferFunction::IsWriting() || TransferFunction::IsRemapPPtrTransfer())
        CompressRotationCurves(compressed);
    transfer.Transfer(compressed, "m_CompressedRotationCurves", 1);
    if constexpr (TransferFunction::IsReading())
    {
        bool found = true;
        if constexpr (std::is_same_v<TransferFunction, TolerantReadTransfer>)
            found = transfer.DidReadLastField();
        if (found)
            DecompressRotationCurves(compressed);
    }
}

void AnimationClip::EnsureMuscleClip()
{
    if (m_MuscleClip != nullptr)
        return;
    m_Allocator.Reserve(m_MuscleClipSize);
    m_MuscleClip = memory::AllocateDefault<animcore::animation::ClipMuscleConstant>(m_Allocator);
}

template<class TransferFunction>
void AnimationClip::TransferMuscleClip(TransferFunction& transfer)
{
    transfer.Transfer(m_MuscleClipSize, "m_MuscleClipSize");
    if constexpr (TransferFunction::IsBuildingTypeTree())
    {
        animcore::animation::ClipMuscleConstant sample;
        transfer.Transfer(sample, "m_MuscleClip");
    }
    else if constexpr (!TransferFunction::IsRemapPPtrTransfer())
    {
        if (m_MuscleClip == nullptr)
        {
            // A stored size far beyond what is left to read is not trusted for one block.
            if constexpr (TransferFunction::IsReading())
                if (uint64_t(m_MuscleClipSize) > 4 * uint64_t(transfer.GetCache().BytesRemaining()))
                    m_MuscleClipSize = 0;
            EnsureMuscleClip();
        }
        memory::Allocator* previous = transfer.GetAllocator();
        transfer.SetAllocator(&m_Allocator);
        transfer.Transfer(*m_MuscleClip, "m_MuscleClip");
        transfer.SetAllocator(previous);
        if constexpr (TransferFunction::IsReading())
        {
            if (!animcore::animation::ValidateClipMuscleConstant(*m_MuscleClip))
                ErrorStringObject(Format("The muscle clip of the animation clip '%s' holds damaged data; the damaged parts sample 0.", GetName()),
                                  GetInstanceID());
        }
    }
}

void AnimationClip::ConvertOldMotionCurves()
{
    static const char* const kOld[7] = {"MotionT.x", "MotionT.y", "MotionT.z", "MotionQ.x", "MotionQ.y", "MotionQ.z", "MotionQ.w"};
    static const char* const kNew[7] = {"RootT.x", "RootT.y", "RootT.z", "RootQ.x", "RootQ.y", "RootQ.z", "RootQ.w"};
    for (FloatCurve& curve : m_FloatCurves)
    {
        if (curve.classID != ClassID_Animator)
            continue;
        for (int i = 0; i < 7; ++i)
            if (curve.attribute == kOld[i])
            {
                curve.attribute = kNew[i];
                break;
            }
    }
}

void AnimationClip::AppendBindingsFromValueArray()
{
    if (m_MuscleClip == nullptr || m_MuscleClip->m_Clip.IsNull() || m_MuscleClip->m_Clip->m_Binding.IsNull())
        return;
    const animcore::ValueArrayConstant& values = *m_MuscleClip->m_Clip->m_Binding;
    const uint32_t positionID = animcore::GetAnimationValueNameID(animcore::kAnimationValuePositionX);
    const uint32_t rotationID = animcore::GetAnimationValueNameID(animcore::kAnimationValueQuaternionX);
    const uint32_t scaleID = animcore::GetAnimationValueNameID(animcore::kAnimationValueScaleX);
    for (uint32_t i = 0; i < values.m_Count;)
    {
        const animcore::ValueConstant& value = values.m_ValueArray[i];
        GenericBinding binding;
        if (value.m_TypeID == positionID || value.m_TypeID == rotationID || value.m_TypeID == scaleID)
        {
            binding.path = value.m_ID;
            binding.classID = ClassID_Transform;
            binding.attribute = value.m_TypeID == positionID ? 1 : value.m_TypeID == rotationID ? 2 : 3;
            i += value.m_TypeID == rotationID ? 4 : 3;
        }
        else
        {
            binding.attribute = value.m_ID;
            binding.classID = ClassID_Animator;
            i += 1;
        }
        m_ClipBindingConstant.genericBindings.push_back(binding);
    }
}

template<class TransferFunction>
void AnimationClip::Transfer(TransferFunction& transfer)
{
    // Stored data is read into the muscle clip in place: a clip in use tells its users first, as
    // they may still read it (PostLoad tells them again once the data is there).
    if constexpr (TransferFunction::IsReading())
        NotifyUsers(kOnDidModifyMotion);
    Super::Transfer(transfer);
    transfer.SetVersion(kVersion);
    transfer.Transfer(m_Legacy, "m_Legacy");
    if constexpr (std::is_same_v<TransferFunction, TolerantReadTransfer>)
    {
        if (transfer.IsOldVersion(5))
        {
            int32_t animationType = 1;
            transfer.Transfer(animationType, "m_AnimationType");
            m_Legacy = animationType == 1;
        }
    }
    transfer.Transfer(m_Compressed, "m_Compressed", 0x10);
    transfer.Transfer(m_UseHighQualityCurve, "m_UseHighQualityCurve", 0x10);
    transfer.Align();
    TransferRotationCurves(transfer);
    transfer.Transfer(m_PositionCurves, "m_PositionCurves", 1);
    transfer.Transfer(m_ScaleCurves, "m_ScaleCurves", 1);
    transfer.Transfer(m_FloatCurves, "m_FloatCurves", 1);
    transfer.Transfer(m_PPtrCurves, "m_PPtrCurves", 1);
    bool oldMotionCurves = false;
    if constexpr (std::is_same_v<TransferFunction, TolerantReadTransfer>)
        oldMotionCurves = transfer.IsOldVersion(4) && !IsHumanMotion();
    if (oldMotionCurves)
        ConvertOldMotionCurves();
    transfer.Transfer(m_SampleRate, "m_SampleRate");
    transfer.Transfer(m_WrapMode, "m_WrapMode");
    transfer.Transfer(m_Bounds, "m_Bounds");
    TransferMuscleClip(transfer);
    transfer.Transfer(m_ClipBindingConstant, "m_ClipBindingConstant");
    if constexpr (std::is_same_v<TransferFunction, TolerantReadTransfer>)
    {
        // Data written before the binding constant existed: the bindings follow the muscle clip's values.
        if (!transfer.DidReadLastField())
            AppendBindingsFromValueArray();
    }
    transfer.Transfer(m_Events, "m_Events", 1);
}

IMPLEMENT_OBJECT_SERIALIZE(AnimationClip)

void RegisterAnimationClipClasses()
{
    SetClassImplementation(ClassID_Motion, &Motion::ProduceInstance, int(sizeof(AnimationClip)));
    SetClassImplementation(ClassID_AnimationClip, &AnimationClip::ProduceInstance, int(sizeof(AnimationClip)),
                           [] {
                               RegisterRenamedField("AnimationClip", "m_UseCompression", "m_Compressed");
                               RegisterRenamedField("AnimationClip", "m_MuscleClipInfo", "m_AnimationClipSettings");
                           });
}
