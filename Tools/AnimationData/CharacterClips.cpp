#include "Tools/AnimationData/CharacterClips.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "Runtime/Animation/Core/AnimationAllocator.h"
#include "Runtime/Animation/Core/MuscleClip.h"
#include "Runtime/Animation/Core/StateMachine.h"
#include "Runtime/Animation/Core/ValueArray.h"
#include "Runtime/Math/Quaternion.h"
#include "Tools/AnimationData/AnimationDataBuilder.h"

namespace AnimationData
{
namespace
{
// A pose: Euler angles in degrees (about z, then x, then y) of the bones it turns, the hips' shift
// from their rest place and the whole body's turn (a fall).
struct Pose
{
    std::map<int, Vector3f> turns;
    Vector3f hips{0, 0, 0};
    Vector3f body{0, 0, 0};
    Pose& Turn(int bone, float x, float y, float z)
    {
        turns[bone] = Vector3f(x, y, z);
        return *this;
    }
};

struct Key
{
    float time;
    Pose pose;
};

// Standing at ease: arms down beside the body, the weapon hand bent forward, knees soft.
Pose Stand()
{
    Pose p;
    p.Turn(kLeftUpperArm, 4, 0, 74).Turn(kRightUpperArm, -6, 0, -74);
    p.Turn(kLeftLowerArm, 0, 20, 0).Turn(kRightLowerArm, 0, -55, 0);
    p.Turn(kLeftUpperLeg, -3, 0, 2).Turn(kRightUpperLeg, -3, 0, -2);
    p.Turn(kLeftLowerLeg, 6, 0, 0).Turn(kRightLowerLeg, 6, 0, 0);
    p.Turn(kLeftFoot, -3, 0, 0).Turn(kRightFoot, -3, 0, 0);
    return p;
}

// The pose with the given turns laid over it.
Pose Over(Pose base, const Pose& changes)
{
    for (const auto& [bone, turn] : changes.turns)
        base.turns[bone] = turn;
    base.hips = changes.hips;
    base.body = changes.body;
    return base;
}

// The weapon arm raised behind the head, the body turned back.
Pose WindUp(float depth)
{
    Pose p;
    p.Turn(kRightUpperArm, -150 * depth, 0, -60).Turn(kRightLowerArm, 0, -70, 0);
    p.Turn(kChest, -4, -22 * depth, 0).Turn(kSpine, -4, -8 * depth, 0);
    p.Turn(kLeftUpperArm, -30, 0, 60).Turn(kLeftLowerArm, 0, 50, 0);
    p.Turn(kLeftUpperLeg, -18, 0, 4).Turn(kLeftLowerLeg, 18, 0, 0).Turn(kRightUpperLeg, 12, 0, -4).Turn(kRightLowerLeg, 10, 0, 0);
    p.hips = Vector3f(0, -0.04f, 0);
    return p;
}

// The strike: the weapon arm thrown forward and down, the body turned after it, a step forward.
Pose Strike(float reach)
{
    Pose p;
    p.Turn(kRightUpperArm, -70 - 20 * reach, 0, -50).Turn(kRightLowerArm, 0, -10, 0);
    p.Turn(kChest, 10, 24 * reach, 0).Turn(kSpine, 8, 10 * reach, 0).Turn(kHead, -6, -10, 0);
    p.Turn(kLeftUpperArm, 30, 0, 60).Turn(kLeftLowerArm, 0, 40, 0);
    p.Turn(kLeftUpperLeg, -34, 0, 4).Turn(kLeftLowerLeg, 34, 0, 0).Turn(kRightUpperLeg, 22, 0, -4).Turn(kRightLowerLeg, 8, 0, 0);
    p.hips = Vector3f(0, -0.1f, 0.12f * reach);
    return p;
}

// Both arms raised over the head (a spell called down).
Pose Raise()
{
    Pose p;
    p.Turn(kLeftUpperArm, -165, 0, 20).Turn(kRightUpperArm, -165, 0, -20);
    p.Turn(kLeftLowerArm, 0, 15, 0).Turn(kRightLowerArm, 0, -15, 0);
    p.Turn(kChest, -12, 0, 0).Turn(kHead, -15, 0, 0);
    p.hips = Vector3f(0, 0.04f, 0);
    return p;
}

// Both arms thrust forward (the spell let go).
Pose Release()
{
    Pose p;
    p.Turn(kLeftUpperArm, -85, 0, 30).Turn(kRightUpperArm, -85, 0, -30);
    p.Turn(kLeftLowerArm, 0, 5, 0).Turn(kRightLowerArm, 0, -5, 0);
    p.Turn(kChest, 10, 0, 0).Turn(kLeftUpperLeg, -25, 0, 2).Turn(kLeftLowerLeg, 25, 0, 0).Turn(kRightUpperLeg, 15, 0, -2);
    p.hips = Vector3f(0, -0.06f, 0.08f);
    return p;
}

std::vector<Key> IdleKeys(float t)
{
    Pose in = Stand(), out = Stand();
    out.Turn(kChest, -3, 0, 0).Turn(kHead, 2, 0, 0).Turn(kLeftUpperArm, 4, 0, 71).Turn(kRightUpperArm, -6, 0, -71);
    out.hips = Vector3f(0, -0.012f, 0);
    return {{0, in}, {t * 0.5f, out}, {t, in}};
}

std::vector<Key> WalkKeys(float t)
{
    auto step = [](float leg, float liftLeft, float liftRight, float bob) {
        Pose p = Stand();
        p.Turn(kLeftUpperLeg, -leg, 0, 2).Turn(kRightUpperLeg, leg, 0, -2);
        p.Turn(kLeftLowerLeg, liftLeft, 0, 0).Turn(kRightLowerLeg, liftRight, 0, 0);
        p.Turn(kLeftUpperArm, leg * 0.8f, 0, 74).Turn(kRightUpperArm, -leg * 0.8f - 6, 0, -74);
        p.Turn(kSpine, 4, leg * 0.2f, 0).Turn(kChest, 2, -leg * 0.3f, 0);
        p.hips = Vector3f(0, bob, 0);
        return p;
    };
    return {{0, step(26, 8, 12, -0.03f)},
            {t * 0.25f, step(0, 6, 48, 0.01f)},
            {t * 0.5f, step(-26, 12, 8, -0.03f)},
            {t * 0.75f, step(0, 48, 6, 0.01f)},
            {t, step(26, 8, 12, -0.03f)}};
}

std::vector<Key> AttackKeys(float t, std::vector<float>& hits)
{
    const Pose stand = Stand();
    hits = {t * 0.5f};
    return {{0, stand}, {t * 0.3f, Over(stand, WindUp(1))}, {t * 0.5f, Over(stand, Strike(1))}, {t * 0.7f, Over(stand, Strike(0.8f))},
            {t, stand}};
}

std::vector<Key> SkillKeys(const CharacterShape& shape, float t, std::vector<float>& hits)
{
    const Pose stand = Stand();
    const int32_t n = std::max(1, shape.skillHits);
    std::vector<Key> keys = {{0, stand}};
    if (shape.skill == "cast")
    {
        // Raised for the first third, then let go once per strike.
        keys.push_back({t * 0.3f, Over(stand, Raise())});
        keys.push_back({t * 0.45f, Over(stand, Raise())});
        for (int32_t i = 0; i < n; ++i)
        {
            const float at = t * (0.55f + 0.3f * float(i) / float(n));
            keys.push_back({at, Over(stand, Release())});
            hits.push_back(at);
            if (i + 1 < n)
                keys.push_back({at + t * 0.15f / float(n), Over(stand, Raise())});
        }
    }
    else
    {
        // A wind-up and a strike per hit between a third and four fifths of the clip; a sweep
        // turns the body round with each, a thrust lunges deeper, a flurry strikes short and fast.
        const float depth = shape.skill == "flurry" ? 0.6f : 1.0f;
        const float reach = shape.skill == "thrust" ? 1.6f : 1.0f;
        const float first = t * 0.3f, last = t * 0.78f;
        const float span = n > 1 ? (last - first) / float(n - 1) : 0.0f;
        for (int32_t i = 0; i < n; ++i)
        {
            const float at = first + span * float(i);
            Pose wind = Over(stand, WindUp(depth));
            Pose strike = Over(stand, Strike(reach));
            if (shape.skill == "sweep")
            {
                const float side = i % 2 == 0 ? 1.0f : -1.0f;
                wind.Turn(kChest, -4, -40 * side, 0);
                strike.Turn(kChest, 8, 40 * side, 0).Turn(kRightUpperArm, -90, 30 * side, -40);
            }
            const float lead = n > 1 ? std::min(span * 0.5f, t * 0.15f) : t * 0.15f;
            keys.push_back({at - lead, wind});
            keys.push_back({at, strike});
            hits.push_back(at);
        }
    }
    keys.push_back({t, stand});
    return keys;
}

std::vector<Key> HitKeys(float t)
{
    const Pose stand = Stand();
    Pose recoil = stand;
    recoil.Turn(kSpine, -16, 0, 0).Turn(kChest, -10, 6, 0).Turn(kHead, -18, 0, 0);
    recoil.Turn(kLeftUpperArm, -30, 0, 50).Turn(kRightUpperArm, -20, 0, -55);
    recoil.Turn(kLeftUpperLeg, 8, 0, 2).Turn(kRightUpperLeg, -10, 0, -2).Turn(kRightLowerLeg, 20, 0, 0);
    recoil.hips = Vector3f(0, -0.03f, -0.12f);
    return {{0, stand}, {t * 0.2f, recoil}, {t * 0.5f, Over(stand, Pose{{}, {0, -0.01f, -0.05f}, {}})}, {t, stand}};
}

std::vector<Key> DeathKeys(float t, float hipsHeight)
{
    const Pose stand = Stand();
    Pose kneel = stand;
    kneel.Turn(kLeftUpperLeg, -50, 0, 4).Turn(kRightUpperLeg, -40, 0, -4).Turn(kLeftLowerLeg, 80, 0, 0).Turn(kRightLowerLeg, 70, 0, 0);
    kneel.Turn(kSpine, 18, 0, 0).Turn(kChest, 10, 0, 0).Turn(kHead, 15, 0, 0);
    kneel.hips = Vector3f(0, -hipsHeight * 0.3f, 0.05f);
    Pose down = stand;
    down.Turn(kLeftUpperArm, -40, 0, 80).Turn(kRightUpperArm, -40, 0, -80).Turn(kHead, -20, 20, 0);
    down.Turn(kLeftUpperLeg, -10, 0, 6).Turn(kRightUpperLeg, -20, 0, -6).Turn(kLeftLowerLeg, 20, 0, 0).Turn(kRightLowerLeg, 30, 0, 0);
    down.hips = Vector3f(0, -hipsHeight * 0.82f, -0.1f);
    down.body = Vector3f(-86, 0, 0);
    Pose fall = Over(kneel, Pose{{}, {0, -hipsHeight * 0.5f, -0.05f}, {-40, 0, 0}});
    return {{0, stand}, {t * 0.3f, kneel}, {t * 0.6f, fall}, {t * 0.85f, down}, {t, down}};
}

Quaternionf Rotation(const Vector3f& degrees)
{
    constexpr float kRadians = 3.14159265f / 180.0f;
    return EulerToQuaternion(Vector3f(degrees.x * kRadians, degrees.y * kRadians, degrees.z * kRadians));
}

AnimationClipRecord ClipFromKeys(const std::string& name, const CharacterRig& rig, float size, const std::vector<Key>& keys, bool loop,
                                 const std::vector<float>& hits, memory::ChainedAllocator& allocator)
{
    AnimationClipRecord clip;
    clip.name = name;
    clip.sampleRate = 30;
    std::vector<float> times;
    for (const Key& key : keys)
        times.push_back(key.time);
    for (size_t bone = 0; bone < rig.names.size(); ++bone)
    {
        std::vector<Quaternionf> turns;
        std::vector<Vector3f> places;
        for (const Key& key : keys)
        {
            const auto it = key.pose.turns.find(int(bone));
            Vector3f degrees = it != key.pose.turns.end() ? it->second : Vector3f(0, 0, 0);
            if (bone == kRoot)
                degrees = key.pose.body;
            turns.push_back(Rotation(degrees));
            places.push_back(bone == kHips ? rig.offsets[bone] + key.pose.hips * size : rig.offsets[bone]);
        }
        clip.positionCurves.push_back(MakeVector3Curve(rig.paths[bone], times, places));
        clip.rotationCurves.push_back(MakeRotationCurve(rig.paths[bone], times, turns));
    }
    for (size_t i = 0; i < hits.size(); ++i)
        clip.events.push_back(MakeEvent(hits[i], kCharacterHitEvent, name, 0, int32_t(i)));
    BuildMuscleClip(clip, kStreamedForm, allocator);
    clip.muscleClip->m_LoopTime = loop;
    clip.wrapMode = loop ? 2 : 0;
    return clip;
}
} // namespace

CharacterRig BuildCharacterRig(const CharacterShape& shape)
{
    const float h = shape.height, w = shape.width, a = shape.armLength * shape.height, l = shape.legLength * shape.height;
    struct Node
    {
        const char* name;
        int parent;
        Vector3f offset;
    };
    const Node nodes[kBoneCount] = {
        {"Skeleton", -1, {0, 0, 0}},
        {"Hips", kRoot, {0, 0.95f * l + 0.06f, 0}},
        {"Spine", kHips, {0, 0.15f * h, 0}},
        {"Chest", kSpine, {0, 0.2f * h, 0}},
        {"Neck", kChest, {0, 0.25f * h, 0}},
        {"Head", kNeck, {0, 0.1f * h, 0}},
        {"LeftUpperLeg", kHips, {-0.1f * w, -0.05f * l, 0}},
        {"LeftLowerLeg", kLeftUpperLeg, {0, -0.45f * l, 0.02f}},
        {"LeftFoot", kLeftLowerLeg, {0, -0.45f * l, -0.02f}},
        {"RightUpperLeg", kHips, {0.1f * w, -0.05f * l, 0}},
        {"RightLowerLeg", kRightUpperLeg, {0, -0.45f * l, 0.02f}},
        {"RightFoot", kRightLowerLeg, {0, -0.45f * l, -0.02f}},
        {"LeftUpperArm", kChest, {-0.2f * w, 0.2f * h, 0}},
        {"LeftLowerArm", kLeftUpperArm, {-0.28f * a, 0, -0.02f}},
        {"LeftHand", kLeftLowerArm, {-0.25f * a, 0, 0.02f}},
        {"RightUpperArm", kChest, {0.2f * w, 0.2f * h, 0}},
        {"RightLowerArm", kRightUpperArm, {0.28f * a, 0, -0.02f}},
        {"RightHand", kRightLowerArm, {0.25f * a, 0, 0.02f}},
    };
    CharacterRig rig;
    for (int i = 0; i < kBoneCount; ++i)
    {
        rig.names.push_back(nodes[i].name);
        rig.parents.push_back(nodes[i].parent);
        const Vector3f offset = nodes[i].offset * shape.size;
        rig.offsets.push_back(offset);
        rig.paths.push_back(nodes[i].parent < 0 ? std::string(nodes[i].name) : rig.paths[size_t(nodes[i].parent)] + "/" + nodes[i].name);
        rig.positions.push_back(nodes[i].parent < 0 ? offset : rig.positions[size_t(nodes[i].parent)] + offset);
    }
    return rig;
}

const char* CharacterClipName(int32_t id)
{
    static const char* const kNames[kCharacterClipCount] = {"Idle", "Attack", "Skill", "Hit", "Death", "Walk"};
    return id >= 0 && id < kCharacterClipCount ? kNames[id] : "";
}

std::vector<AnimationClipRecord> MakeCharacterClips(const CharacterShape& shape, const std::string& prefix, memory::ChainedAllocator& allocator)
{
    const CharacterRig rig = BuildCharacterRig(shape);
    const float pace = std::max(0.25f, shape.tempo);
    std::vector<AnimationClipRecord> clips;
    for (int32_t id = 0; id < kCharacterClipCount; ++id)
    {
        std::vector<float> hits;
        std::vector<Key> keys;
        bool loop = false;
        switch (id)
        {
        case kCharacterIdle: keys = IdleKeys(2.0f * pace), loop = true; break;
        case kCharacterAttack: keys = AttackKeys(0.8f * pace, hits); break;
        case kCharacterSkill: keys = SkillKeys(shape, (0.9f + 0.3f * float(std::max(1, shape.skillHits))) * pace, hits); break;
        case kCharacterHit: keys = HitKeys(0.5f * pace); break;
        case kCharacterDeath: keys = DeathKeys(1.2f * pace, rig.offsets[kHips].y / shape.size); break;
        default: keys = WalkKeys(0.8f * pace), loop = true; break;
        }
        clips.push_back(ClipFromKeys(prefix + CharacterClipName(id), rig, shape.size, keys, loop, hits, allocator));
    }
    return clips;
}

ClipTiming TimingOfClip(int32_t id, const AnimationClipRecord& clip)
{
    ClipTiming timing;
    timing.id = id;
    if (clip.muscleClip != nullptr)
        timing.length = clip.muscleClip->m_StopTime - clip.muscleClip->m_StartTime;
    timing.hits = int32_t(std::count_if(clip.events.begin(), clip.events.end(),
                                        [](const AnimationEvent& e) { return e.functionName == kCharacterHitEvent; }));
    return timing;
}

animcore::animation::ControllerConstant* MakeCharacterController(memory::Allocator& allocator, uint32_t& size, std::vector<std::string>& names)
{
    using namespace animcore;
    using namespace animcore::animation;
    constexpr uint32_t kIdle = 0, kWalk = 1, kRun = 2, kArrive = 3, kAttack = 4, kSkill = 5, kHit = 6, kDeath = 7, kSpecial = 8;
    constexpr float kWalkSpeed = 3;
    const char* const kAction = "ActionId";
    auto actionState = [&](const char* name, uint32_t clip, int32_t action) {
        ControllerState state{name, clip, false, 1, kAction, {}};
        state.transitions.push_back({kIdle, {{kConditionModeNotEqual, kAction, float(action)}}, 0.1f, false, 1});
        return state;
    };
    auto onceState = [&](const char* name, uint32_t clip, float speed) {
        ControllerState state{name, clip, false, speed, "", {}};
        state.transitions.push_back({kIdle, {}, 0.1f, true, 1});
        return state;
    };
    // The poses a window's model takes when asked for one by "Variant" (1 to 6): each plays an action
    // once and holds its end, until another pose is asked for.
    constexpr uint32_t kFirstPose = 9, kPoseCount = 6;
    std::vector<ControllerState> states(kFirstPose + kPoseCount);
    states[kIdle] = {"Idle", kCharacterIdle, true, 1, "", {{kWalk, {{kConditionModeGreater, "FloatA", kWalkSpeed}}, 0.1f, false, 1}}};
    states[kWalk] = {"Walk", kCharacterWalk, true, 1, "", {{kIdle, {{kConditionModeLess, "FloatA", kWalkSpeed}}, 0.1f, false, 1}}};
    states[kRun] = onceState("Run", kCharacterWalk, 1.5f);
    states[kArrive] = onceState("Arrive", kCharacterWalk, 1);
    states[kAttack] = actionState("Attack", kCharacterAttack, kCharacterAttack);
    states[kSkill] = actionState("Skill", kCharacterSkill, kCharacterSkill);
    states[kHit] = onceState("Hit", kCharacterHit, 1);
    states[kDeath] = {"Death", kCharacterDeath, false, 1, kAction, {}};
    states[kSpecial] = onceState("Special", kCharacterSkill, 1);
    const uint32_t kPoseClips[3] = {kCharacterAttack, kCharacterSkill, kCharacterHit};
    for (uint32_t k = 0; k < kPoseCount; ++k)
        states[kFirstPose + k] = {"Pose" + std::to_string(k + 1), kPoseClips[k % 3], false, 1, "", {}};
    std::vector<StateTransition> anyState = {
        {kDeath, {{kConditionModeIf, "TriggerD", 0}}, 0.1f, false, 1},
        {kDeath, {{kConditionModeEquals, kAction, float(kCharacterDeath)}}, 0.1f, false, 1},
        {kAttack, {{kConditionModeEquals, kAction, float(kCharacterAttack)}}, 0.05f, false, 1},
        {kSkill, {{kConditionModeEquals, kAction, float(kCharacterSkill)}}, 0.05f, false, 1},
        {kHit, {{kConditionModeIf, "TriggerC", 0}}, 0.05f, false, 1},
        {kRun, {{kConditionModeIf, "TriggerA", 0}}, 0.1f, false, 1},
        {kArrive, {{kConditionModeIf, "TriggerB", 0}}, 0.1f, false, 1},
    };
    for (uint32_t k = 0; k < kPoseCount; ++k)
        anyState.push_back({kFirstPose + k, {{kConditionModeEquals, "Variant", float(k + 1)}}, 0.1f, false, 1});
    const std::vector<ControllerParameter> parameters = {
        {"FloatA", kFloatType},    {"FloatB", kFloatType},    {"TriggerA", kTriggerType}, {"TriggerB", kTriggerType},
        {"TriggerC", kTriggerType}, {"TriggerD", kTriggerType}, {"Flag", kBoolType},       {"Variant", kInt32Type},
        {"Toggle", kInt32Type},    {kAction, kInt32Type},     {"ActionDone", kBoolType},
    };
    names = {"Base Layer"};
    for (const ControllerState& state : states)
    {
        names.push_back(state.name);
        names.push_back("Base Layer." + state.name);
    }
    for (const ControllerParameter& parameter : parameters)
        names.push_back(parameter.name);
    return MakeStatesController(allocator, states, anyState, parameters, size);
}
} // namespace AnimationData
