#pragma once
// The animator's state and clip information as script code sees them: plain value records filled by
// the native side and handed to animation events.
#include <cstdint>

#include "Platform/Managed/ClassInfo.h"
#include "Platform/Managed/String.h"

namespace ZorvoEngine
{
// The animator's ID of a name: the CRC-32 of its UTF-8 bytes as a signed integer; null and empty give 0.
int32_t AnimatorNameHash(const System::Ref<System::String>& name);

struct AnimatorStateInfo
{
    ZORVO_VALUE_TYPE(AnimatorStateInfo)
    int32_t m_Name;
    int32_t m_Path;
    int32_t m_FullPath;
    float m_NormalizedTime;
    float m_Length;
    float m_Speed;
    float m_SpeedMultiplier;
    int32_t m_Tag;
    int32_t m_Loop;

    bool MatchesName(const System::Ref<System::String>& name) const;
    bool MatchesTag(const System::Ref<System::String>& tag) const;
    int32_t get_fullPathHash() const { return m_FullPath; }
    int32_t get_nameHash() const { return m_Path; }
    int32_t get_shortNameHash() const { return m_Name; }
    float get_normalizedTime() const { return m_NormalizedTime; }
    float get_length() const { return m_Length; }
    float get_speed() const { return m_Speed; }
    float get_speedMultiplier() const { return m_SpeedMultiplier; }
    int32_t get_tagHash() const { return m_Tag; }
    bool get_loop() const { return m_Loop != 0; }
};
static_assert(sizeof(AnimatorStateInfo) == 36, "nine 32-bit words");

struct AnimatorClipInfo
{
    ZORVO_VALUE_TYPE(AnimatorClipInfo)
    int32_t m_ClipInstanceID;
    float m_Weight;

    float get_weight() const { return m_Weight; }
};
static_assert(sizeof(AnimatorClipInfo) == 8, "two 32-bit words");
} // namespace ZorvoEngine
