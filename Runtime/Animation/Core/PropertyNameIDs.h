#pragma once
// The fixed names of the animation runtime's internal values and their 32-bit IDs (the CRC-32 of
// the name), built once on first use; and the 155 built-in curves of humanoid and root-moving clips.
#include <cstddef>
#include <cstdint>

namespace animcore
{
enum AnimationValueName
{
    kAnimationValueGravityWeight = 43,
    kAnimationValuePositionX = 92,
    kAnimationValueQuaternionX = 95,
    kAnimationValueScaleX = 99,
    kAnimationValueNameCount = 103
};

// The ID of the name at index (0 to 102; not checked). Safe from any thread.
uint32_t GetAnimationValueNameID(int index);
const char* GetAnimationValueName(int index);

// The CRC-32 of a text's bytes (zlib's crc32).
uint32_t AnimationNameHash(const char* text, size_t length);
uint32_t AnimationNameHash(const char* text);

enum
{
    kMuscleCurveCount = 155,
    kMuscleCurveNameLength = 128
};
void ClearMuscleCurveNames();
void InitializeMuscleCurveNames();
// Index of the built-in curve with that ID, or -1.
int32_t MuscleCurveIndexFromId(uint32_t id);
// The name of a built-in curve (empty before initialisation).
const char* GetMuscleCurveName(int index);

// Name tables of the human rig.
const char* HumanBoneName(int bone);
const char* HumanMuscleName(int muscle);
const char* HumanFingerName(int finger);
const char* HumanPhalanxName(int phalanx);
const char* HumanFingerMuscleName(int muscle);
// The bone moved by a translation DoF (0 to 6), -1 beyond.
int32_t HumanTDoFBone(int dof);
} // namespace animcore
