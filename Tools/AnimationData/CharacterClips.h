#pragma once
// The game characters' rig and clips: eighteen bones (the sample humanoid's, the root named
// "Skeleton", as the game's model assets find it) whose rest places follow a character's shape, and
// the six clips every character has (idle, walk, attack, skill, hit and death) as generic muscle
// clips of the bones' local places and turns, keyed by pose. The clips' lengths follow the shape's
// tempo, and its skill strikes as often as the shape says; each strike is an event "Hit" in the
// clip. The controller plays them from the game's animator values: the move speed, the action id,
// the advance, arrival, hit and death triggers.
#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Math/Vector3.h"
#include "Tools/AnimationData/AnimationDataRecords.h"

namespace memory
{
class Allocator;
class ChainedAllocator;
} // namespace memory
namespace animcore
{
namespace animation
{
struct ControllerConstant;
}
} // namespace animcore

namespace AnimationData
{
// How a character is built: factors on the sample humanoid's proportions, the pace of its clips and
// its skill's form ("sweep", "thrust", "flurry" or "cast") with the number of its strikes. size scales
// the whole figure (rig, body and the clips' moves) uniformly.
struct CharacterShape
{
    float size = 1;
    float height = 1;
    float width = 1;
    float armLength = 1;
    float legLength = 1;
    float tempo = 1;
    std::string skill = "sweep";
    int32_t skillHits = 2;
};

// The rig's bones, in the order of its lists.
enum CharacterBone
{
    kRoot = 0,
    kHips,
    kSpine,
    kChest,
    kNeck,
    kHead,
    kLeftUpperLeg,
    kLeftLowerLeg,
    kLeftFoot,
    kRightUpperLeg,
    kRightLowerLeg,
    kRightFoot,
    kLeftUpperArm,
    kLeftLowerArm,
    kLeftHand,
    kRightUpperArm,
    kRightLowerArm,
    kRightHand,
    kBoneCount
};

struct CharacterRig
{
    std::vector<std::string> names;   // per bone; bone 0 is "Skeleton"
    std::vector<std::string> paths;   // below the model object: "Skeleton", "Skeleton/Hips", ...
    std::vector<int32_t> parents;     // -1 for the root
    std::vector<Vector3f> offsets;    // rest place in the parent's space
    std::vector<Vector3f> positions;  // rest place in the model's space
};
CharacterRig BuildCharacterRig(const CharacterShape& shape);

// The clips' ids: the animator's action id plays attack, skill, hit and death; the game's model
// timing rows are keyed by them.
enum CharacterClipId : int32_t
{
    kCharacterIdle = 0,
    kCharacterAttack = 1,
    kCharacterSkill = 2,
    kCharacterHit = 3,
    kCharacterDeath = 4,
    kCharacterWalk = 5,
    kCharacterClipCount = 6,
};
// The clip's name: "Idle", "Attack", "Skill", "Hit", "Death", "Walk".
const char* CharacterClipName(int32_t id);
// The name of a clip's strike events.
inline constexpr const char* kCharacterHitEvent = "Hit";

// The six clips in id order, named "<prefix><clip name>" (their records come from the allocator).
std::vector<AnimationClipRecord> MakeCharacterClips(const CharacterShape& shape, const std::string& prefix, memory::ChainedAllocator& allocator);

// What a made clip says of itself: its length and the number of its strike events.
struct ClipTiming
{
    int32_t id = 0;
    float length = 0;
    int32_t hits = 0;
};
ClipTiming TimingOfClip(int32_t id, const AnimationClipRecord& clip);

// The controller over the six clips (clip i of the controller's list is clip id i), one layer
// "Base Layer": Idle (default) and Walk by the move speed "FloatA" (walking above 3); from any
// state the action id "ActionId" 1, 2 and 4 plays Attack, Skill or Death (the first two back to
// Idle once the id changes), "TriggerA" a run (the walk, faster, once), "TriggerB" an arrival (the
// walk, once), "TriggerC" the hit (once) and "TriggerD" the death, which stays; "Special" plays the
// skill once. The action states carry the tag "ActionId". The stored size comes back in size; names gets
// every name the constant hashes.
animcore::animation::ControllerConstant* MakeCharacterController(memory::Allocator& allocator, uint32_t& size,
                                                                 std::vector<std::string>& names);
} // namespace AnimationData
