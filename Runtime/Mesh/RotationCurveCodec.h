#pragma once
// The compressed form of a rotation curve: key times in hundredths of a second as packed deltas,
// values as packed quaternions, slopes quantised to 6 bits.
#include <cstdint>
#include <string>

#include "Runtime/Math/AnimationCurve.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Mesh/PackedBitVector.h"

struct CompressedAnimationCurve
{
    std::string m_Path;
    PackedIntVector m_Times;
    PackedQuatVector m_Values;
    PackedFloatVector m_Slopes;
    int32_t m_PreInfinity = 0;
    int32_t m_PostInfinity = 0;

    DECLARE_SERIALIZE(CompressedAnimationCurve)
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Path, "m_Path");
        transfer.Transfer(m_Times, "m_Times");
        transfer.Transfer(m_Values, "m_Values");
        transfer.Transfer(m_Slopes, "m_Slopes");
        transfer.Transfer(m_PreInfinity, "m_PreInfinity");
        transfer.Transfer(m_PostInfinity, "m_PostInfinity");
    }
};

void CompressRotationCurve(const AnimationCurveTpl<Quaternionf>& curve, const std::string& path,
                           CompressedAnimationCurve& out);
// False, with an empty curve, when the record does not hold what its counts announce (a different
// number of times and values, slopes neither 4 nor 8 per key, byte arrays too short).
bool DecompressRotationCurve(const CompressedAnimationCurve& compressed, AnimationCurveTpl<Quaternionf>& curve,
                             std::string& path);
