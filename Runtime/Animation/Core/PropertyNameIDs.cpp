#include "Runtime/Animation/Core/PropertyNameIDs.h"

#include <cstring>
#include <algorithm>
#include <cstdio>
#include <iterator>
#include <mutex>

#include "Runtime/Utilities/CRC32.h"

namespace animcore
{
namespace
{
const char* const kAnimationValueNames[kAnimationValueNameCount] = {
    "T", "Q", "S", "A", "B", "C", "D", "E", "X", "Y", "Z", "W", "Result", "Min", "Max", "Value", "MinMin", "MinMax", "MaxMin",
    "MaxMax", "In", "Out", "RangeA", "RangeB", "RangeC", "RangeD", "RangeE", "WeightA", "WeightB", "WeightC", "WeightD", "WeightE",
    "OutA", "OutB", "OutC", "OutD", "OutE", "Num", "Den", "Rem", "DampTime", "DeltaTime", "PreviousValue", "GravityWeight", "SrcRefX",
    "DstRefX", "SrcPivotX", "DstPivotX", "RefWeight", "PivotWeight", "XI", "XO", "Condition", "StateTime", "StateSpeed",
    "StateExitTime", "DoTransition", "NextStateStartTime", "TransitionDuration", "TransitionOffset", "TransitionStartTime",
    "StateMachineWeight", "TransitionTime", "BlendWeight", "StateWeight", "StabilizeFeet", "RootX", "LeftFoot.WeightT",
    "LeftFoot.WeightR", "RightFoot.WeightT", "RightFoot.WeightR", "ComputeSource", "LookAt", "LeftFootX", "RightFootX",
    "LeftFootSpeedT", "LeftFootSpeedQ", "RightFootSpeedT", "RightFootSpeedQ", "LeftFootStableT", "LeftFootStableQ",
    "RightFootStableT", "RightFootStableQ", "RootSpeedT", "RootSpeedQ", "RootStableT", "RootStableQ", "LeftFootProjX",
    "RightFootProjX", "PlantFeet", "LeftFootSafeX", "RightFootSafeX", "PositionX", "PositionY", "PositionZ", "QuaternionX",
    "QuaternionY", "QuaternionZ", "QuaternionW", "ScaleX", "ScaleY", "ScaleZ", "DynamicCurve"};

struct AnimationValueNameTable
{
    uint32_t ids[kAnimationValueNameCount];
};

const AnimationValueNameTable& GetAnimationValueNameTable()
{
    // Built once; a second thread asking meanwhile waits for the first.
    static const AnimationValueNameTable table = [] {
        AnimationValueNameTable t{};
        for (int i = 0; i < kAnimationValueNameCount; ++i)
            t.ids[i] = AnimationNameHash(kAnimationValueNames[i]);
        return t;
    }();
    return table;
}

const char* const kHumanBoneNames[24] = {"Hips", "LeftUpperLeg", "RightUpperLeg", "LeftLowerLeg", "RightLowerLeg", "LeftFoot",
                                         "RightFoot", "Spine", "Chest", "Neck", "Head", "LeftShoulder", "RightShoulder",
                                         "LeftUpperArm", "RightUpperArm", "LeftLowerArm", "RightLowerArm", "LeftHand", "RightHand",
                                         "LeftToes", "RightToes", "LeftEye", "RightEye", "Jaw"};
const char* const kHumanMuscleNames[52] = {
    "Spine Front-Back", "Spine Left-Right", "Spine Twist Left-Right", "Chest Front-Back", "Chest Left-Right",
    "Chest Twist Left-Right", "Neck Nod Down-Up", "Neck Tilt Left-Right", "Neck Turn Left-Right", "Head Nod Down-Up",
    "Head Tilt Left-Right", "Head Turn Left-Right", "Left Eye Down-Up", "Left Eye In-Out", "Right Eye Down-Up", "Right Eye In-Out",
    "Jaw Close", "Jaw Left-Right", "Left Upper Leg Front-Back", "Left Upper Leg In-Out", "Left Upper Leg Twist In-Out",
    "Left Lower Leg Stretch", "Left Lower Leg Twist In-Out", "Left Foot Up-Down", "Left Foot Twist In-Out", "Left Toes Up-Down",
    "Right Upper Leg Front-Back", "Right Upper Leg In-Out", "Right Upper Leg Twist In-Out", "Right Lower Leg Stretch",
    "Right Lower Leg Twist In-Out", "Right Foot Up-Down", "Right Foot Twist In-Out", "Right Toes Up-Down", "Left Shoulder Down-Up",
    "Left Shoulder Front-Back", "Left Arm Down-Up", "Left Arm Front-Back", "Left Arm Twist In-Out", "Left Forearm Stretch",
    "Left Forearm Twist In-Out", "Left Hand Down-Up", "Left Hand In-Out", "Right Shoulder Down-Up", "Right Shoulder Front-Back",
    "Right Arm Down-Up", "Right Arm Front-Back", "Right Arm Twist In-Out", "Right Forearm Stretch", "Right Forearm Twist In-Out",
    "Right Hand Down-Up", "Right Hand In-Out"};
const char* const kFingerNames[5] = {"Thumb", "Index", "Middle", "Ring", "Little"};
const char* const kPhalanxNames[3] = {"Proximal", "Intermediate", "Distal"};
const char* const kFingerMuscleNames[4] = {"1 Stretched", "Spread", "2 Stretched", "3 Stretched"};
const int32_t kTDoFBones[7] = {7, 8, 9, 1, 2, 11, 12};

struct MuscleCurveTables
{
    char names[kMuscleCurveCount][kMuscleCurveNameLength];
    struct Entry
    {
        int32_t index;
        uint32_t id;
    } ids[kMuscleCurveCount];
    bool initialized;
};
MuscleCurveTables gMuscleCurves;
std::once_flag gMuscleCurvesOnce;

void SetName(int slot, const char* a, const char* b = "", const char* c = "", const char* d = "")
{
    char* out = gMuscleCurves.names[slot];
    size_t n = 0;
    for (const char* part : {a, b, c, d})
        for (; *part != 0 && n < kMuscleCurveNameLength - 1; ++part)
            out[n++] = *part;
    out[n] = 0;
}
} // namespace

uint32_t AnimationNameHash(const char* text, size_t length) { return Crc32Finish(Crc32Update(Crc32Begin(), text, length)); }
uint32_t AnimationNameHash(const char* text) { return AnimationNameHash(text, std::strlen(text)); }

uint32_t GetAnimationValueNameID(int index) { return GetAnimationValueNameTable().ids[index]; }
const char* GetAnimationValueName(int index) { return kAnimationValueNames[index]; }

void ClearMuscleCurveNames()
{
    for (auto& name : gMuscleCurves.names)
        name[0] = 0;
}

void InitializeMuscleCurveNames()
{
    std::call_once(gMuscleCurvesOnce, [] {
        const char* motion[14] = {"MotionT.x", "MotionT.y", "MotionT.z", "MotionQ.x", "MotionQ.y", "MotionQ.z", "MotionQ.w",
                                  "RootT.x",   "RootT.y",   "RootT.z",   "RootQ.x",   "RootQ.y",   "RootQ.z",   "RootQ.w"};
        for (int i = 0; i < 14; ++i)
            SetName(i, motion[i]);
        const int goalBones[4] = {5, 6, 17, 18};
        const char* t[3] = {"T.x", "T.y", "T.z"};
        const char* q[4] = {"Q.x", "Q.y", "Q.z", "Q.w"};
        for (int g = 0; g < 4; ++g)
        {
            for (int k = 0; k < 3; ++k)
                SetName(14 + 7 * g + k, kHumanBoneNames[goalBones[g]], t[k]);
            for (int k = 0; k < 4; ++k)
                SetName(14 + 7 * g + 3 + k, kHumanBoneNames[goalBones[g]], q[k]);
        }
        for (int m = 0; m < 52; ++m)
            SetName(42 + m, kHumanMuscleNames[m]);
        const char* prefixes[2] = {"LeftHand.", "RightHand."};
        for (int h = 0; h < 2; ++h)
            for (int f = 0; f < 5; ++f)
                for (int m = 0; m < 4; ++m)
                {
                    char finger[32];
                    std::snprintf(finger, sizeof(finger), "%s.", kFingerNames[f]);
                    SetName(94 + 20 * h + 4 * f + m, prefixes[h], finger, kFingerMuscleNames[m]);
                }
        const char* axes[3] = {"TDOF.x", "TDOF.y", "TDOF.z"};
        for (int k = 0; k < 7; ++k)
            for (int a = 0; a < 3; ++a)
                SetName(134 + 3 * k + a, kHumanBoneNames[kTDoFBones[k]], axes[a]);
        for (int i = 0; i < kMuscleCurveCount; ++i)
            gMuscleCurves.ids[i] = {i, AnimationNameHash(gMuscleCurves.names[i])};
        std::sort(std::begin(gMuscleCurves.ids), std::end(gMuscleCurves.ids),
                  [](const MuscleCurveTables::Entry& a, const MuscleCurveTables::Entry& b) { return a.id < b.id; });
        gMuscleCurves.initialized = true;
    });
}

int32_t MuscleCurveIndexFromId(uint32_t id)
{
    InitializeMuscleCurveNames();
    // The IDs are unique: a binary search over the sorted table finds the one a scan would.
    const auto* begin = std::begin(gMuscleCurves.ids);
    const auto* end = std::end(gMuscleCurves.ids);
    const auto* it = std::lower_bound(begin, end, id, [](const MuscleCurveTables::Entry& e, uint32_t v) { return e.id < v; });
    return it != end && it->id == id ? it->index : -1;
}

const char* GetMuscleCurveName(int index) { return gMuscleCurves.names[index]; }

const char* HumanBoneName(int bone) { return kHumanBoneNames[bone]; }
const char* HumanMuscleName(int muscle) { return kHumanMuscleNames[muscle]; }
const char* HumanFingerName(int finger) { return kFingerNames[finger]; }
const char* HumanPhalanxName(int phalanx) { return kPhalanxNames[phalanx]; }
const char* HumanFingerMuscleName(int muscle) { return kFingerMuscleNames[muscle]; }
int32_t HumanTDoFBone(int dof) { return dof >= 0 && dof < 7 ? kTDoFBones[dof] : -1; }
} // namespace animcore
