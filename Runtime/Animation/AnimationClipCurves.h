#pragma once
// The curve records of an animation clip: rotation, position and scale curves of transforms found
// by path, float curves of any property and object-reference curves; and the clip's event record.
#include <string>

#include "Runtime/Math/AnimationCurve.h"
#include "Runtime/ObjectModel/PPtr.h"
#include "Runtime/Serialization/PPtrTransfer.h"

struct QuaternionCurve
{
    std::string path;
    AnimationCurveQuat curve;

    DECLARE_SERIALIZE(QuaternionCurve)
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(curve, "curve");
        transfer.Transfer(path, "path");
    }
};

struct Vector3Curve
{
    std::string path;
    AnimationCurveVec3 curve;

    DECLARE_SERIALIZE(Vector3Curve)
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(curve, "curve");
        transfer.Transfer(path, "path");
    }
};

struct FloatCurve
{
    std::string path;
    std::string attribute;
    int32_t classID = 0;
    PPtr<Object> script; // a script of the script fields it animates
    AnimationCurve curve;

    DECLARE_SERIALIZE(FloatCurve)
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(curve, "curve");
        transfer.Transfer(attribute, "attribute");
        transfer.Transfer(path, "path");
        transfer.Transfer(classID, "classID");
        transfer.TransferWithTypeString(script, "script", "PPtr<MonoScript>");
    }
};

struct PPtrKeyframe
{
    float time = 0;
    PPtr<Object> value;

    DECLARE_SERIALIZE(PPtrKeyframe)
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(time, "time");
        transfer.Transfer(value, "value");
    }
};

struct PPtrCurve
{
    std::string path;
    std::string attribute;
    int32_t classID = 0;
    PPtr<Object> script;
    dynamic_array<PPtrKeyframe> curve{kMemAnimation};

    DECLARE_SERIALIZE(PPtrCurve)
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(curve, "curve", 1);
        transfer.Transfer(attribute, "attribute");
        transfer.Transfer(path, "path");
        transfer.Transfer(classID, "classID");
        transfer.TransferWithTypeString(script, "script", "PPtr<MonoScript>");
    }
};

class AnimationState;
struct AnimatorStateInfo;
struct AnimatorClipInfo;

// One event of a clip: the time, the script method to call and one argument of each kind. The three
// sender fields are set only while the event is being dispatched.
struct AnimationEvent
{
    float time = 0;
    std::string functionName;
    std::string data;
    PPtr<Object> objectReferenceParameter;
    float floatParameter = 0;
    int32_t intParameter = 0;
    int32_t messageOptions = 0;

    AnimationState* stateSender = nullptr;
    const AnimatorStateInfo* animatorStateSender = nullptr;
    const AnimatorClipInfo* animatorClipInfo = nullptr;

    DECLARE_SERIALIZE(AnimationEvent)
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(time, "time");
        transfer.Transfer(functionName, "functionName");
        transfer.Transfer(data, "data");
        transfer.Transfer(objectReferenceParameter, "objectReferenceParameter");
        transfer.Transfer(floatParameter, "floatParameter");
        transfer.Transfer(intParameter, "intParameter");
        transfer.Transfer(messageOptions, "messageOptions");
    }
};
