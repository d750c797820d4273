#pragma once
// What the animator hands to the animation events it fires: the state information of the layer and
// the clip that carries the event.
#include <cstdint>

// Nine 32-bit words, copied as a whole into the script event.
struct AnimatorStateInfo
{
    int32_t nameHash = 0;
    int32_t pathHash = 0;
    int32_t fullPathHash = 0;
    float normalizedTime = 0;
    float length = 0;
    float speed = 0;
    float speedMultiplier = 0;
    int32_t tagHash = 0;
    int32_t loop = 0;
};
static_assert(sizeof(AnimatorStateInfo) == 36, "nine 32-bit words");

struct AnimatorClipInfo
{
    int32_t clipInstanceID = 0;
    float weight = 0;
};
