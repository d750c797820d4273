#include "Runtime/Animation/Core/AvatarConstant.h"

#include <cmath>
#include <cstddef>
#include <cstring>

#include "Runtime/Serialization/TolerantReadTransfer.h"

namespace animcore
{
namespace animation
{
void RegisterAvatarConstantRenames()
{
    RegisterRenamedField("AvatarConstant", "m_Skeleton", "m_AvatarSkeleton");
    RegisterRenamedField("AvatarConstant", "m_SkeletonPose", "m_AvatarSkeletonPose");
}

void MapSkeletonNodes(const skeleton::Skeleton& a, const skeleton::Skeleton& b, int32_t* indices)
{
    for (uint32_t i = 0; i < a.m_Count; ++i)
    {
        indices[i] = -1;
        for (uint32_t j = 0; j < b.m_Count; ++j)
        {
            if (b.m_ID[j] == a.m_ID[i])
            {
                indices[i] = int32_t(j);
                break;
            }
        }
    }
}

void ReverseIndexMap(const int32_t* index, uint32_t indexCount, int32_t* target, uint32_t targetCount)
{
    for (uint32_t i = 0; i < targetCount; ++i)
        target[i] = -1;
    for (uint32_t i = 0; i < indexCount; ++i)
        if (index[i] >= 0 && uint32_t(index[i]) < targetCount)
            target[index[i]] = int32_t(i);
}

AvatarConstant* CreateAvatarConstant(skeleton::Skeleton* skeleton, skeleton::SkeletonPose* skeletonPose, skeleton::SkeletonPose* defaultPose,
                                     human::Human* human, skeleton::Skeleton* rootMotionSkeleton, int32_t rootMotionBoneIndex,
                                     const math::xform& rootMotionBoneX, memory::Allocator& allocator)
{
    AvatarConstant* constant = memory::AllocateDefault<AvatarConstant>(allocator);
    if (constant == nullptr)
        return nullptr;
    constant->m_AvatarSkeleton.Set(skeleton);
    constant->m_AvatarSkeletonPose.Set(skeletonPose);
    constant->m_DefaultPose.Set(defaultPose);
    constant->m_Human.Set(human);
    constant->m_RootMotionSkeleton.Set(rootMotionSkeleton);
    constant->m_RootMotionBoneIndex = rootMotionBoneIndex;
    constant->m_RootMotionBoneX = rootMotionBoneX;
    const uint32_t avatarNodes = skeleton != nullptr ? skeleton->m_Count : 0;
    if (human != nullptr && !human->m_Skeleton.IsNull())
    {
        const skeleton::Skeleton& humanSkeleton = *human->m_Skeleton;
        constant->m_HumanSkeletonIndexCount = humanSkeleton.m_Count;
        constant->m_HumanSkeletonIndexArray.Set(memory::AllocateArray<int32_t>(allocator, humanSkeleton.m_Count));
        if (skeleton != nullptr && humanSkeleton.m_Count != 0)
            MapSkeletonNodes(humanSkeleton, *skeleton, constant->m_HumanSkeletonIndexArray.Get());
        else
            for (uint32_t i = 0; i < humanSkeleton.m_Count; ++i)
                constant->m_HumanSkeletonIndexArray[i] = -1;
        constant->m_HumanSkeletonReverseIndexCount = avatarNodes;
        constant->m_HumanSkeletonReverseIndexArray.Set(memory::AllocateArray<int32_t>(allocator, avatarNodes));
        if (avatarNodes != 0)
            ReverseIndexMap(constant->m_HumanSkeletonIndexArray.Get(), humanSkeleton.m_Count, constant->m_HumanSkeletonReverseIndexArray.Get(),
                            avatarNodes);
    }
    else if (rootMotionBoneIndex != -1 && rootMotionSkeleton != nullptr)
    {
        constant->m_RootMotionSkeletonIndexCount = rootMotionSkeleton->m_Count;
        constant->m_RootMotionSkeletonIndexArray.Set(memory::AllocateArray<int32_t>(allocator, rootMotionSkeleton->m_Count));
        if (skeleton != nullptr && rootMotionSkeleton->m_Count != 0)
            MapSkeletonNodes(*rootMotionSkeleton, *skeleton, constant->m_RootMotionSkeletonIndexArray.Get());
        else
            for (uint32_t i = 0; i < rootMotionSkeleton->m_Count; ++i)
                constant->m_RootMotionSkeletonIndexArray[i] = -1;
    }
    return constant;
}

void DestroyAvatarConstant(AvatarConstant* constant, memory::Allocator& allocator)
{
    if (constant == nullptr)
        return;
    allocator.Deallocate(constant->m_HumanSkeletonIndexArray.Get());
    allocator.Deallocate(constant->m_HumanSkeletonReverseIndexArray.Get());
    allocator.Deallocate(constant->m_RootMotionSkeletonIndexArray.Get());
    allocator.Deallocate(constant);
}

void AvatarConstantUpgrade(AvatarConstant& constant, int storedVersion, memory::Allocator& allocator)
{
    const skeleton::Skeleton* avatarSkeleton = constant.m_AvatarSkeleton.Get();
    if (storedVersion <= 1 && constant.m_RootMotionBoneIndex != -1 && avatarSkeleton != nullptr)
    {
        skeleton::Skeleton* rootSkeleton = skeleton::CreateSkeleton(avatarSkeleton->m_Count, avatarSkeleton->m_AxesCount, allocator);
        skeleton::SkeletonCopy(avatarSkeleton, rootSkeleton);
        constant.m_RootMotionSkeleton.Set(rootSkeleton);
        skeleton::SkeletonPose* rootPose = skeleton::CreateSkeletonPose(rootSkeleton, allocator);
        if (!constant.m_AvatarSkeletonPose.IsNull())
            skeleton::SkeletonPoseCopy(constant.m_AvatarSkeletonPose.Get(), rootPose);
        constant.m_RootMotionSkeletonPose.Set(rootPose);
        constant.m_RootMotionSkeletonIndexCount = avatarSkeleton->m_Count;
        constant.m_RootMotionSkeletonIndexArray.Set(memory::AllocateArray<int32_t>(allocator, avatarSkeleton->m_Count));
        for (uint32_t i = 0; i < avatarSkeleton->m_Count; ++i)
            constant.m_RootMotionSkeletonIndexArray[i] = int32_t(i);
    }
    if (storedVersion <= 2 && constant.IsHuman() && avatarSkeleton != nullptr)
    {
        const uint32_t nodes = avatarSkeleton->m_Count;
        constant.m_HumanSkeletonReverseIndexCount = nodes;
        constant.m_HumanSkeletonReverseIndexArray.Set(memory::AllocateArray<int32_t>(allocator, nodes));
        if (nodes != 0 && !constant.m_HumanSkeletonIndexArray.IsNull())
            ReverseIndexMap(constant.m_HumanSkeletonIndexArray.Get(), constant.m_HumanSkeletonIndexCount,
                            constant.m_HumanSkeletonReverseIndexArray.Get(), nodes);
        else
            for (uint32_t i = 0; i < nodes; ++i)
                constant.m_HumanSkeletonReverseIndexArray[i] = -1;
    }
}

namespace
{
bool IndexArrayInRange(const OffsetPtr<int32_t>& array, uint32_t count, uint32_t limit)
{
    if (count != 0 && array.IsNull())
        return false;
    for (uint32_t i = 0; i < count; ++i)
        if (array[i] < -1 || array[i] >= int32_t(limit))
            return false;
    return true;
}

bool PoseFits(const OffsetPtr<skeleton::SkeletonPose>& pose, uint32_t nodes)
{
    return pose.IsNull() || pose->m_Count == 0 || (pose->m_Count == nodes && !pose->m_X.IsNull());
}

// Every number an avatar's evaluation computes with: finite and within a million, so that the
// poses it gives stay finite.
constexpr float kLargestValue = 1e6f;
static_assert(offsetof(skeleton::Axes, m_PreQ) == 0 && offsetof(skeleton::Axes, m_PostQ) == 16 && offsetof(skeleton::Axes, m_Sgn) == 32 &&
                  offsetof(skeleton::Axes, m_Limit) == 48 && sizeof(skeleton::Limit) == 32,
              "the vectors of an axes record lie in a row");
// A NaN fails the comparison and an infinity exceeds the bound, so one comparison checks both. The
// lanes of a vector are combined without branches (one compare over the four where vectorised).
inline bool Plausible(float v) { return std::fabs(v) <= kLargestValue; }
inline bool Plausible(const math::float4& v) { return bool(int(Plausible(v.x)) & int(Plausible(v.y)) & int(Plausible(v.z)) & int(Plausible(v.w))); }
inline bool Plausible(const math::xform& x) { return bool(int(Plausible(x.t)) & int(Plausible(x.q)) & int(Plausible(x.s))); }

// The number tests below run on the bits: shifted left by one (the sign dropped), a float's bits
// order as its magnitude does, unsigned, and a NaN's lie above every finite value's, so the largest
// shifted lane against the bound checks them all. Eight lanes at a time in independent registers;
// damaged data is rare, so there is no early exit. The wider build is used where the processor has
// it (the thread sanitizer's run-time is not ready when the loader runs clone resolvers).
#if defined(__x86_64__) && defined(__linux__) && defined(__GNUC__) && !defined(__clang__) && !defined(__SANITIZE_THREAD__)
#define ZORVO_PLAUSIBLE_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define ZORVO_PLAUSIBLE_CLONES
#endif
typedef uint32_t Bits __attribute__((vector_size(16)));
typedef uint32_t WideBits __attribute__((vector_size(32)));
static_assert(sizeof(float) == sizeof(uint32_t));

// The bound's bits, shifted as the lanes are.
inline uint32_t ShiftedBound()
{
    uint32_t largest;
    std::memcpy(&largest, &kLargestValue, 4);
    return largest << 1;
}
// The largest lane of four vectors.
inline uint32_t LargestLane(const WideBits& first, const WideBits& b, const WideBits& c, const WideBits& d)
{
    WideBits a = first > b ? first : b;
    a = a > c ? a : c;
    a = a > d ? a : d;
    uint32_t largest = 0;
    for (int k = 0; k < 8; ++k)
        largest = a[k] > largest ? a[k] : largest;
    return largest;
}

// Whether every one of count floats (a multiple of four) in a row from data is plausible.
ZORVO_PLAUSIBLE_CLONES bool AllPlausible(const void* data, size_t count)
{
    const unsigned char* bytes = static_cast<const unsigned char*>(data);
    WideBits largest0 = {}, largest1 = {}, largest2 = {}, largest3 = {};
    size_t i = 0;
    for (; i + 32 <= count; i += 32)
    {
        WideBits b0, b1, b2, b3;
        std::memcpy(&b0, bytes + 4 * i, 32);
        std::memcpy(&b1, bytes + 4 * i + 32, 32);
        std::memcpy(&b2, bytes + 4 * i + 64, 32);
        std::memcpy(&b3, bytes + 4 * i + 96, 32);
        b0 <<= 1;
        b1 <<= 1;
        b2 <<= 1;
        b3 <<= 1;
        largest0 = largest0 > b0 ? largest0 : b0;
        largest1 = largest1 > b1 ? largest1 : b1;
        largest2 = largest2 > b2 ? largest2 : b2;
        largest3 = largest3 > b3 ? largest3 : b3;
    }
    for (; i + 8 <= count; i += 8)
    {
        WideBits b;
        std::memcpy(&b, bytes + 4 * i, 32);
        b <<= 1;
        largest0 = largest0 > b ? largest0 : b;
    }
    uint32_t result = LargestLane(largest0, largest1, largest2, largest3);
    if (i + 4 <= count)
    {
        Bits b;
        std::memcpy(&b, bytes + 4 * i, 16);
        b <<= 1;
        for (int k = 0; k < 4; ++k)
            result = b[k] > result ? b[k] : result;
    }
    return result <= ShiftedBound();
}

static_assert(sizeof(math::xform) == 12 * sizeof(float), "a transform is twelve floats in a row");

// A pose's scales are divided by where a global pose is made local again, a scale of zero giving
// zero: any other scale's magnitude is at least a millionth, so that what it divides stays within
// the same million.
constexpr float kSmallestScale = 1.0f / kLargestValue;
inline bool Divisor(float s) { return s == 0 || std::fabs(s) >= kSmallestScale; }
bool ScalesInvertible(const skeleton::SkeletonPose& pose)
{
    bool invertible = true;
    for (uint32_t i = 0; i < pose.m_Count; ++i)
    {
        const math::float4& scale = pose.m_X[i].s;
        invertible &= Divisor(scale.x) && Divisor(scale.y) && Divisor(scale.z);
    }
    return invertible;
}

bool PosePlausible(const OffsetPtr<skeleton::SkeletonPose>& pose)
{
    if (pose.IsNull() || pose->m_X.IsNull())
        return true;
    return AllPlausible(&pose->m_X[0], size_t(pose->m_Count) * 12) && ScalesInvertible(*pose);
}

// An axes record is 24 lanes: the five vectors, the length, then the type and padding, which the
// mask leaves out.
static_assert(sizeof(skeleton::Axes) == 24 * sizeof(float) && offsetof(skeleton::Axes, m_Length) == 20 * sizeof(float),
              "an axes record is five vectors, the length and two words");
ZORVO_PLAUSIBLE_CLONES bool AxesArrayPlausible(const skeleton::Axes* axes, uint32_t count)
{
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(axes);
    const WideBits lastMask = {~0u, ~0u, ~0u, ~0u, ~0u, 0, 0, 0};
    WideBits largest0 = {}, largest1 = {}, largest2 = {};
    for (uint32_t i = 0; i < count; ++i, bytes += sizeof(skeleton::Axes))
    {
        WideBits b0, b1, b2;
        std::memcpy(&b0, bytes, 32);
        std::memcpy(&b1, bytes + 32, 32);
        std::memcpy(&b2, bytes + 64, 32);
        b0 <<= 1;
        b1 <<= 1;
        b2 = (b2 << 1) & lastMask;
        largest0 = largest0 > b0 ? largest0 : b0;
        largest1 = largest1 > b1 ? largest1 : b1;
        largest2 = largest2 > b2 ? largest2 : b2;
    }
    return LargestLane(largest0, largest1, largest2, largest2) <= ShiftedBound();
}

bool AxesPlausible(const OffsetPtr<skeleton::Skeleton>& skeleton)
{
    if (skeleton.IsNull() || skeleton->m_AxesArray.IsNull())
        return true;
    return AxesArrayPlausible(skeleton->m_AxesArray.Get(), skeleton->m_AxesCount);
}

bool HumanPlausible(const human::Human& h)
{
    if (!Plausible(h.m_RootX) || !AxesPlausible(h.m_Skeleton) || !PosePlausible(h.m_SkeletonPose))
        return false;
    const float values[8] = {h.m_Scale, h.m_ArmTwist, h.m_ForeArmTwist, h.m_UpperLegTwist, h.m_LegTwist, h.m_ArmStretch, h.m_LegStretch, h.m_FeetSpacing};
    static_assert(human::kLastBone % 4 == 0, "the bone masses are checked four at a time");
    if (!AllPlausible(values, 8) || !AllPlausible(h.m_HumanBoneMass.data(), human::kLastBone))
        return false;
    for (uint32_t i = 0; i < h.m_HandlesCount; ++i)
        if (!Plausible(h.m_Handles[i].m_X))
            return false;
    for (uint32_t i = 0; i < h.m_ColliderCount; ++i)
    {
        const human::Collider& c = h.m_ColliderArray[i];
        if (!Plausible(c.m_X) || !Plausible(c.m_MinLimitX) || !Plausible(c.m_MaxLimitX) || !Plausible(c.m_MaxLimitY) || !Plausible(c.m_MaxLimitZ))
            return false;
    }
    return true;
}
} // namespace

bool AvatarConstantIsValid(AvatarConstant& constant)
{
    uint32_t avatarNodes = 0;
    if (!constant.m_AvatarSkeleton.IsNull())
    {
        if (!skeleton::SkeletonIsValid(*constant.m_AvatarSkeleton))
            return false;
        avatarNodes = constant.m_AvatarSkeleton->m_Count;
    }
    if (!PoseFits(constant.m_AvatarSkeletonPose, avatarNodes) || !PoseFits(constant.m_DefaultPose, avatarNodes))
        return false;
    if (constant.m_SkeletonNameIDCount != 0 && constant.m_SkeletonNameIDArray.IsNull())
        return false;
    uint32_t humanNodes = 0;
    if (!constant.m_Human.IsNull())
    {
        if (!human::HumanIsValid(*constant.m_Human))
            return false;
        if (!constant.m_Human->m_Skeleton.IsNull())
            humanNodes = constant.m_Human->m_Skeleton->m_Count;
    }
    if (!IndexArrayInRange(constant.m_HumanSkeletonIndexArray, constant.m_HumanSkeletonIndexCount, avatarNodes))
        return false;
    if (!IndexArrayInRange(constant.m_HumanSkeletonReverseIndexArray, constant.m_HumanSkeletonReverseIndexCount, humanNodes))
        return false;
    if (constant.IsHuman() && (constant.m_HumanSkeletonIndexCount != humanNodes || constant.m_HumanSkeletonReverseIndexCount != avatarNodes))
        return false;
    if (constant.m_RootMotionBoneIndex < -1 || constant.m_RootMotionBoneIndex >= int32_t(avatarNodes))
        return false;
    uint32_t rootNodes = 0;
    if (!constant.m_RootMotionSkeleton.IsNull())
    {
        if (!skeleton::SkeletonIsValid(*constant.m_RootMotionSkeleton))
            return false;
        rootNodes = constant.m_RootMotionSkeleton->m_Count;
    }
    if (!PoseFits(constant.m_RootMotionSkeletonPose, rootNodes))
        return false;
    if (!IndexArrayInRange(constant.m_RootMotionSkeletonIndexArray, constant.m_RootMotionSkeletonIndexCount, avatarNodes))
        return false;
    // The numbers.
    if (!AxesPlausible(constant.m_AvatarSkeleton) || !PosePlausible(constant.m_AvatarSkeletonPose) || !PosePlausible(constant.m_DefaultPose) ||
        !AxesPlausible(constant.m_RootMotionSkeleton) || !PosePlausible(constant.m_RootMotionSkeletonPose) || !Plausible(constant.m_RootMotionBoneX))
        return false;
    if (!constant.m_Human.IsNull() && !HumanPlausible(*constant.m_Human))
        return false;
    return true;
}
} // namespace animation
} // namespace animcore
