#pragma once
// The stored forms of the animation objects the tools write: an animation clip (its curves, events,
// muscle clip and bindings, in the clip's field order), an avatar and the legacy Animation component. The clip's
// parts are the engine's own records; a test holds this field list to the engine's.
#include <map>
#include <string>
#include <vector>

#include "Runtime/Animation/AnimationClipCurves.h"
#include "Runtime/Animation/Core/AvatarConstant.h"
#include "Runtime/Animation/Core/MuscleClip.h"
#include "Runtime/Math/AABB.h"
#include "Runtime/Mesh/RotationCurveCodec.h"

namespace AnimationData
{
struct GenericBindingRecord
{
    DECLARE_SERIALIZE(GenericBinding)
    uint32_t path = 0;
    uint32_t attribute = 0;
    PPtr<Object> script;
    uint16_t classID = 0;
    uint8_t customType = 0;
    uint8_t isPPtrCurve = 0;
    template<class TF>
    void Transfer(TF& transfer)
    {
        transfer.Transfer(path, "path");
        transfer.Transfer(attribute, "attribute");
        transfer.Transfer(script, "script");
        transfer.Transfer(classID, "classID");
        transfer.Transfer(customType, "customType");
        transfer.Transfer(isPPtrCurve, "isPPtrCurve");
    }
};

struct BindingConstantRecord
{
    DECLARE_SERIALIZE(AnimationClipBindingConstant)
    std::vector<GenericBindingRecord> genericBindings;
    std::vector<PPtr<Object>> pptrCurveMapping;
    template<class TF>
    void Transfer(TF& transfer)
    {
        transfer.Transfer(genericBindings, "genericBindings");
        transfer.Transfer(pptrCurveMapping, "pptrCurveMapping");
    }
};

struct AnimationClipRecord
{
    DECLARE_SERIALIZE(AnimationClip)

    std::string name;
    bool legacy = true;
    bool compressed = false;
    bool useHighQualityCurve = true;
    std::vector<QuaternionCurve> rotationCurves;
    std::vector<Vector3Curve> positionCurves;
    std::vector<Vector3Curve> scaleCurves;
    std::vector<FloatCurve> floatCurves;
    std::vector<PPtrCurve> pptrCurves;
    float sampleRate = 60;
    int32_t wrapMode = 0;
    AABB bounds;
    uint32_t muscleClipSize = 0;
    animcore::animation::ClipMuscleConstant* muscleClip = nullptr; // a default one when null
    BindingConstantRecord bindings;
    std::vector<AnimationEvent> events;

    template<class TF>
    void Transfer(TF& transfer)
    {
        transfer.SetVersion(6);
        transfer.Transfer(name, "m_Name", 1);
        transfer.Transfer(legacy, "m_Legacy");
        transfer.Transfer(compressed, "m_Compressed", 0x10);
        transfer.Transfer(useHighQualityCurve, "m_UseHighQualityCurve", 0x10);
        transfer.Align();
        std::vector<QuaternionCurve> noRotations;
        std::vector<CompressedAnimationCurve> packed;
        if (compressed)
            for (QuaternionCurve& curve : rotationCurves)
            {
                packed.emplace_back();
                CompressRotationCurve(curve.curve, curve.path, packed.back());
            }
        transfer.Transfer(compressed ? noRotations : rotationCurves, "m_RotationCurves", 1);
        transfer.Transfer(packed, "m_CompressedRotationCurves", 1);
        transfer.Transfer(positionCurves, "m_PositionCurves", 1);
        transfer.Transfer(scaleCurves, "m_ScaleCurves", 1);
        transfer.Transfer(floatCurves, "m_FloatCurves", 1);
        transfer.Transfer(pptrCurves, "m_PPtrCurves", 1);
        transfer.Transfer(sampleRate, "m_SampleRate");
        transfer.Transfer(wrapMode, "m_WrapMode");
        transfer.Transfer(bounds, "m_Bounds");
        transfer.Transfer(muscleClipSize, "m_MuscleClipSize");
        if (muscleClip != nullptr)
            transfer.Transfer(*muscleClip, "m_MuscleClip");
        else
        {
            animcore::animation::ClipMuscleConstant defaults;
            transfer.Transfer(defaults, "m_MuscleClip");
        }
        transfer.Transfer(bindings, "m_ClipBindingConstant");
        transfer.Transfer(events, "m_Events", 1);
    }
};

// An avatar: its constant blob (and the blob's stored size) and the names behind its hashes.
struct AvatarRecord
{
    DECLARE_SERIALIZE_NO_PPTR(Avatar)

    std::string name;
    uint32_t avatarSize = 0;
    animcore::animation::AvatarConstant* avatar = nullptr;
    std::map<uint32_t, std::string> names;

    template<class TF>
    void Transfer(TF& transfer)
    {
        transfer.Transfer(name, "m_Name", 1);
        transfer.Transfer(avatarSize, "m_AvatarSize");
        transfer.Transfer(*avatar, "m_Avatar");
        transfer.Transfer(names, "m_TOS");
    }
};
} // namespace AnimationData
