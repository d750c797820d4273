// anim-tool: writes, dumps and plays animation data.
//   anim-tool write-samples <folder>           the sample clips into <folder>/clips.assets
//   anim-tool dump <file> [--at t,t,...]       every clip of a data file, sampled at the times
//   anim-tool play <file> --clip NAME [--frames N]
//                                              plays the clip on a real Animation component, headless,
//                                              printing each frame's transforms and the events fired
//   anim-tool run <file> --controller NAME [--set PARAM@FRAME ...] [--frames N]
//                                              plays the controller on a real Animator, headless,
//                                              setting each trigger (or bool) at its frame and printing
//                                              each frame's state, parameters and transforms
//   anim-tool pose <file> --clip NAME --time T [--ik GOAL=x,y,z ...] -o pose.svg
//                                              the file's humanoid avatar in the humanoid clip's pose at
//                                              time T, its goals (left-foot, right-foot, left-hand,
//                                              right-hand) pulled to the points by IK; prints the bones
//                                              and writes a front and a side view
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationState.h"
#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/AnimatorController.h"
#include "Runtime/Animation/AnimatorControllerPlayable.h"
#include "Runtime/Animation/Avatar.h"
#include "Runtime/Animation/Core/AvatarRuntime.h"
#include "Runtime/Animation/Core/ClipEvaluation.h"
#include "Runtime/Animation/Core/HumanIK.h"
#include "Runtime/Animation/Core/HumanPoseOps.h"
#include "Runtime/Animation/Core/MuscleSpace.h"
#include "Runtime/Animation/Core/Skeleton.h"
#include "Runtime/Animation/Core/ControllerConstant.h"
#include "Runtime/Animation/Core/PropertyNameIDs.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Animation/Core/MuscleClip.h"
#include "Runtime/Animation/Core/AnimationAllocator.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/ScriptingManager.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/ObjectModel/GameManager.h"
#include "Runtime/ObjectModel/GlobalManagers.h"
#include "Runtime/ObjectModel/TagManager.h"
#include "Runtime/Player/PlatformClock.h"
#include "Runtime/Player/PlayerClasses.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Serialization/PersistentManager.h"
#include "Runtime/Startup/EngineStartup.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Utilities/Log.h"
#include "ScriptingAPI/Bindings/AnimationEvent.h"
#include "ScriptingAPI/Bindings/InternalCallRegistry.h"
#include "Tools/AnimationData/AnimationDataBuilder.h"
#include "Tools/CommandLine/ToolCommands.h"
#include "Tools/SampleData/SceneRecords.h"
#include "Tools/SerializedFile/LoadDamage.h"
#include "Tools/SerializedFile/SerializedFileWriter.h"

namespace AnimToolScripts
{
// Receives every event of the played clip: one method record per event name, all calling Receive.
class EventPrinter : public ZorvoEngine::MonoBehaviour
{
    ZORVO_CLASS(EventPrinter, ZorvoEngine::MonoBehaviour)
    void Receive(const System::Ref<ZorvoEngine::AnimationEvent>& e);
};
ZORVO_DEFINE_CLASS_IN(EventPrinter, "Assembly-CSharp.dll", "AnimTool", "EventPrinter")
{
    ZORVO_METHOD(Receive)
}
int gFrame = 0;
void EventPrinter::Receive(const System::Ref<ZorvoEngine::AnimationEvent>& e)
{
    std::printf("frame %d: event %s at %g (string \"%s\", float %g, int %d)\n", gFrame, e->get_functionName()->ToUtf8().c_str(),
                double(e->get_time()), e->get_stringParameter()->ToUtf8().c_str(), double(e->get_floatParameter()), e->get_intParameter());
}
} // namespace AnimToolScripts

namespace
{
double gVirtualTime = 0;
double ReadVirtualTime() { return gVirtualTime; }

std::vector<std::string> gLogLines;
void CollectLog(const std::string& message, const std::string&, LogType type)
{
    gLogLines.push_back(std::string(type == kLogTypeError ? "error: " : type == kLogTypeWarning ? "warning: " : "") + message);
}

void StartAnimationEngine(bool scripting)
{
    SetPlatformTimeQuery(&ReadVirtualTime);
    EngineStartup startup;
    startup.registerClasses = {&RegisterTransformClass, &RegisterTagManagerClass, &RegisterPlayerClassImplementations, &RegisterMonoClasses,
                               &RegisterAnimationClasses};
    startup.managerContext = false;
    if (scripting)
        startup.started = {&ZorvoEngine::RegisterAllInternalCalls, [] { InitializeScriptingRuntime(); }};
    StartEngine(startup);
    ::Object* tags = ProduceObject(ClassID_TagManager, 0, kMemBaseObject, 0);
    tags->ResetToDefaults();
    SetManagerInSlot(kTagManager, tags);
    SetManagerInSlot(kTimeManager, CreateGameManagerFromCode(ClassID_TimeManager));
    if (GetFileSystemPointer() == nullptr)
        CreateFileSystem();
    CreatePersistentManager();
    SetLogCallback(&CollectLog, false);
}

int WriteSamples(const std::string& folder)
{
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    std::vector<AnimationData::AnimationClipRecord> clips = AnimationData::MakeSampleSceneClips();
    // A compressed copy of Rise, and the muscle clip of a float-curve clip in each of its forms.
    clips.emplace_back();
    clips.back() = AnimationData::MakeSampleSceneClips()[0];
    clips.back().name = "Rise (compressed)";
    clips.back().compressed = true;
    memory::ChainedAllocator allocator;
    const char* forms[3] = {"Muscle (streamed)", "Muscle (dense)", "Muscle (constant)"};
    for (int form = 0; form < 3; ++form)
    {
        clips.emplace_back();
        AnimationData::AnimationClipRecord& muscle = clips.back();
        muscle.name = forms[form];
        muscle.sampleRate = 30;
        muscle.floatCurves.push_back(AnimationData::MakeFloatCurve("", ClassID_Animator, "Speed", {{0, 0}, {0.5f, 2}, {1, 1}}));
        muscle.floatCurves.push_back(AnimationData::MakeFloatCurve("", ClassID_Animator, "Lean", {{0, 1}, {1, -1}}));
        AnimationData::BuildMuscleClip(muscle, AnimationData::MuscleClipForm(form), allocator);
    }
    SerializedFileWriter writer(15, false);
    for (size_t i = 0; i < clips.size(); ++i)
        writer.AddObject(int64_t(i + 1), int16_t(ClassID_AnimationClip), clips[i], ClassID_AnimationClip);
    // The sample character's controller and its two clips.
    std::vector<AnimationData::AnimationClipRecord> characterClips = AnimationData::MakeSampleCharacterClips("Upper", "Upper/Lower", allocator);
    SceneRecords::AnimatorControllerRecord<animcore::animation::ControllerConstant> controller;
    controller.name = "CharacterController";
    controller.constant = AnimationData::MakeTriggeredIdleMoveController(allocator, controller.controllerSize);
    for (const char* name : {"Base Layer", "Idle", "Move", "Base Layer.Idle", "Base Layer.Move", "Go"})
        controller.names[animcore::AnimationNameHash(name)] = name;
    for (size_t i = 0; i < characterClips.size(); ++i)
    {
        const int64_t id = int64_t(clips.size() + 2 + i);
        controller.clips.push_back(SceneRecords::StoredReference<ClassID_AnimationClip>{0, id});
        writer.AddObject(id, int16_t(ClassID_AnimationClip), characterClips[i], ClassID_AnimationClip);
    }
    writer.AddObject(int64_t(clips.size() + 1), int16_t(ClassID_AnimatorController), controller, ClassID_AnimatorController);
    // The sample humanoid and its walk.
    AnimationData::AvatarRecord humanoid = AnimationData::MakeHumanoidAvatar(allocator);
    AnimationData::AnimationClipRecord walk = AnimationData::MakeHumanoidWalkClip(allocator);
    const int64_t humanoidID = int64_t(clips.size() + 2 + characterClips.size());
    writer.AddObject(humanoidID, int16_t(ClassID_Avatar), humanoid, ClassID_Avatar);
    writer.AddObject(humanoidID + 1, int16_t(ClassID_AnimationClip), walk, ClassID_AnimationClip);
    const std::string path = folder + "/clips.assets";
    std::vector<uint8_t> bytes = writer.Finish();
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    if (!out)
    {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        return 1;
    }
    std::printf("%s: %zu clips, controller %s with %zu clips, avatar %s with clip %s\n", path.c_str(), clips.size(), controller.name.c_str(),
                characterClips.size(), humanoid.name.c_str(), walk.name.c_str());
    return 0;
}

void PrintLogFor(const char* what)
{
    for (const std::string& line : gLogLines)
        std::printf("  %s: %s\n", what, line.c_str());
    gLogLines.clear();
}

// Loads a file's objects. A file the engine refused, or whose objects it found damaged, is reported
// beside the engine's own message with what was found wrong, and nothing of it is used.
bool LoadObjects(const std::string& file, std::vector<int>& ids)
{
    PersistentManager& pm = GetPersistentManager();
    pm.InsertPathName(file, true);
    pm.LoadFileCompletely(file, nullptr, ids, kLoadFileDefault);
    pm.LoadAndIntegrateAllPending();
    std::string damage;
    if (const std::string error = pm.GetLoadErrorMessage(file); !error.empty())
    {
        std::printf("error: %s\n", error.c_str());
        damage = pm.GetLoadRejectReason(file);
        if (damage.empty())
            damage = "it cannot be opened as a stored file";
    }
    else
        damage = FoundLoadDamage(gLogLines);
    if (damage.empty())
        return true;
    PrintLogFor(file.c_str());
    std::printf("error: %s is damaged: %s; nothing is taken from it\n", file.c_str(), damage.c_str());
    ids.clear();
    return false;
}

std::vector<AnimationClip*> LoadClips(const std::string& file, bool& loaded)
{
    std::vector<int> ids;
    loaded = LoadObjects(file, ids);
    std::vector<AnimationClip*> clips;
    for (int id : ids)
        if (AnimationClip* clip = dynamic_object_cast<AnimationClip>(DerefInstanceID(id)))
            clips.push_back(clip);
    return clips;
}

int Dump(const std::string& file, const std::vector<float>& times)
{
    bool loaded = false;
    std::vector<AnimationClip*> clips = LoadClips(file, loaded);
    if (!loaded)
        return 1;
    PrintLogFor(file.c_str());
    for (AnimationClip* clip : clips)
    {
        std::pair<float, float> range = clip->GetRange();
        std::printf("clip \"%s\": %s, wrap mode %d, %g samples/s, range %g .. %g, length %g\n", clip->GetName(),
                    clip->IsLegacy() ? "legacy" : "animator", clip->GetWrapMode(), double(clip->GetSampleRate()), double(range.first),
                    double(range.second), double(clip->GetLength()));
        for (QuaternionCurve& c : clip->GetRotationCurves())
        {
            std::printf("  rotation \"%s\": %d keys", c.path.c_str(), c.curve.GetKeyCount());
            for (float t : times)
            {
                Quaternionf q = c.curve.EvaluateClamp(t);
                std::printf("  [%g: %.4f %.4f %.4f %.4f]", double(t), double(q.x), double(q.y), double(q.z), double(q.w));
            }
            std::printf("\n");
        }
        for (auto* group : {&clip->GetPositionCurves(), &clip->GetScaleCurves()})
            for (Vector3Curve& c : *group)
            {
                std::printf("  %s \"%s\": %d keys", group == &clip->GetPositionCurves() ? "position" : "scale", c.path.c_str(),
                            c.curve.GetKeyCount());
                for (float t : times)
                {
                    Vector3f v = c.curve.EvaluateClamp(t);
                    std::printf("  [%g: %.4f %.4f %.4f]", double(t), double(v.x), double(v.y), double(v.z));
                }
                std::printf("\n");
            }
        for (FloatCurve& c : clip->GetFloatCurves())
        {
            std::printf("  float \"%s\" class %d \"%s\": %d keys", c.path.c_str(), c.classID, c.attribute.c_str(), c.curve.GetKeyCount());
            for (float t : times)
                std::printf("  [%g: %.4f]", double(t), double(c.curve.EvaluateClamp(t)));
            std::printf("\n");
        }
        for (const AnimationEvent& e : clip->GetEvents())
            std::printf("  event %s at %g (string \"%s\", float %g, int %d)\n", e.functionName.c_str(), double(e.time), e.data.c_str(),
                        double(e.floatParameter), e.intParameter);
        animcore::animation::ClipMuscleConstant* muscle = clip->GetMuscleClip();
        if (muscle != nullptr && !muscle->m_Clip.IsNull())
        {
            const animcore::animation::Clip& data = *muscle->m_Clip;
            std::printf("  muscle clip: %u bytes, %u streamed, %u dense (%d frames), %u constant curves, %u bindings\n",
                        clip->GetMuscleClipSize(), data.m_StreamedClip.curveCount, data.m_DenseClip.m_CurveCount, data.m_DenseClip.m_FrameCount,
                        data.m_ConstantClip.m_DataCount, unsigned(clip->GetBindingConstant().genericBindings.size()));
            memory::ChainedAllocator scratch;
            const uint32_t count = animcore::animation::ClipCurveCount(data);
            animcore::animation::ClipMemory* memory = animcore::animation::CreateClipMemory(data, count, scratch);
            animcore::animation::ClipOutput* output = animcore::animation::CreateClipOutput(data, scratch);
            for (float t : times)
            {
                animcore::animation::SampleClip(data, t, *memory, *output);
                std::printf("    [%g:", double(t));
                for (uint32_t i = 0; i < output->count; ++i)
                    std::printf(" %.4f", double(output->values[i]));
                std::printf("]\n");
            }
        }
        PrintLogFor(clip->GetName());
    }
    return clips.empty() ? 1 : 0;
}

// A transform below root for every path the clip animates.
void BuildHierarchy(Transform& root, AnimationClip& clip)
{
    std::set<std::string> paths;
    for (QuaternionCurve& c : clip.GetRotationCurves())
        paths.insert(c.path);
    for (Vector3Curve& c : clip.GetPositionCurves())
        paths.insert(c.path);
    for (Vector3Curve& c : clip.GetScaleCurves())
        paths.insert(c.path);
    for (FloatCurve& c : clip.GetFloatCurves())
        paths.insert(c.path);
    for (const std::string& path : paths)
    {
        Transform* parent = &root;
        std::stringstream parts(path);
        std::string part;
        while (std::getline(parts, part, '/'))
        {
            if (part.empty())
                continue;
            Transform* child = parent->FindByPath(part.c_str());
            if (child == nullptr)
            {
                Zorvo::GameObject* go = CreateGameObjectWithComponents(part.c_str(), "Transform", nullptr);
                child = static_cast<Transform*>(go->GetTransform());
                child->SetParent(parent);
            }
            parent = child;
        }
    }
}

void PrintTransforms(Transform& t, const std::string& path)
{
    const Vector3f& p = t.GetLocalPosition();
    const Quaternionf& q = t.GetLocalRotation();
    const Vector3f& s = t.GetLocalScale();
    std::printf("  \"%s\": position %.4f %.4f %.4f rotation %.4f %.4f %.4f %.4f scale %.4f %.4f %.4f\n", path.c_str(), double(p.x), double(p.y),
                double(p.z), double(q.x), double(q.y), double(q.z), double(q.w), double(s.x), double(s.y), double(s.z));
    for (int i = 0; i < t.GetChildrenCount(); ++i)
    {
        Transform& child = t.GetChild(i);
        PrintTransforms(child, path.empty() ? child.GetGameObject().GetName() : path + "/" + child.GetGameObject().GetName());
    }
}

int Play(const std::string& file, const std::string& name, int frames)
{
    bool loaded = false;
    std::vector<AnimationClip*> clips = LoadClips(file, loaded);
    if (!loaded)
        return 1;
    PrintLogFor(file.c_str());
    AnimationClip* clip = nullptr;
    for (AnimationClip* c : clips)
        if (name == c->GetName())
            clip = c;
    if (clip == nullptr)
    {
        std::fprintf(stderr, "no clip named \"%s\" in %s\n", name.c_str(), file.c_str());
        return 1;
    }
    Zorvo::GameObject* go = CreateGameObjectWithComponents("Root", "Transform", "Animation", nullptr);
    Transform& root = *static_cast<Transform*>(go->GetTransform());
    BuildHierarchy(root, *clip);
    // Every event name of the clip reaches the printer.
    System::ClassInfo* klass = AnimToolScripts::EventPrinter::StaticClass();
    const System::MethodDef* receive = klass->FindMethod("Receive");
    std::set<std::string> names;
    for (const AnimationEvent& e : clip->GetEvents())
        names.insert(e.functionName);
    for (const std::string& n : names)
    {
        auto* method = new System::MethodDef(*receive);
        method->name = strdup(n.c_str());
        klass->methods.push_back(method);
    }
    if (FindMonoScriptForClass(klass) == nullptr)
        CreateMonoScriptForClass(klass);
    AddComponent(*go, ClassID_MonoBehaviour, klass);
    go->Activate();
    Animation& animation = *static_cast<Animation*>(go->GetComponentDerivedFrom(ClassID_Animation));
    animation.AddClip(clip, clip->GetName(), INT32_MIN, INT32_MAX, false);
    animation.Play(clip->GetName(), kStopSameLayer);
    const double frameTime = 1.0 / 30.0;
    for (int f = 0; f <= frames; ++f)
    {
        AnimToolScripts::gFrame = f;
        if (f > 0)
        {
            gVirtualTime += frameTime;
            GetTimeManager().Update();
            Animation::UpdateAnimations();
        }
        else
            animation.Sample();
        std::printf("frame %d, time %.4f:\n", f, GetTimeManager().GetCurTime());
        PrintTransforms(root, "");
        PrintLogFor("log");
    }
    return 0;
}

struct ParameterSet
{
    std::string name;
    int frame;
};

int Run(const std::string& file, const std::string& name, const std::vector<ParameterSet>& sets, int frames)
{
    std::vector<int> ids;
    if (!LoadObjects(file, ids))
        return 1;
    PrintLogFor(file.c_str());
    AnimatorController* controller = nullptr;
    for (int id : ids)
        if (AnimatorController* c = dynamic_object_cast<AnimatorController>(DerefInstanceID(id)); c != nullptr && name == c->GetName())
            controller = c;
    if (controller == nullptr || controller->GetControllerConstant() == nullptr)
    {
        std::fprintf(stderr, "no playable controller named \"%s\" in %s\n", name.c_str(), file.c_str());
        return 1;
    }
    // The hierarchy every clip of the controller animates, below the animator's object.
    Zorvo::GameObject* go = CreateGameObjectWithComponents("Root", "Transform", "Animator", nullptr);
    Transform& root = *static_cast<Transform*>(go->GetTransform());
    for (const PPtr<AnimationClip>& reference : controller->GetAnimationClips())
        if (AnimationClip* clip = reference)
            BuildHierarchy(root, *clip);
    Animator& animator = *static_cast<Animator*>(go->GetComponentDerivedFrom(ClassID_Animator));
    animator.SetRuntimeAnimatorController(controller);
    PrintLogFor("bind");
    const animcore::ValueArrayConstant* parameters = controller->GetControllerConstant()->m_Values.Get();
    const double frameTime = 1.0 / 30.0;
    PlayerLoopCallbacks& hooks = GetPlayerLoopCallbacks();
    for (int f = 0; f <= frames; ++f)
    {
        for (const ParameterSet& set : sets)
            if (set.frame == f)
            {
                const uint32_t id = animcore::AnimationNameHash(set.name.c_str());
                int result = animator.SetTrigger(id);
                if (result == kParameterWrongType)
                    result = animator.SetBool(id, true);
                std::printf("frame %d: set %s (result %d)\n", f, set.name.c_str(), result);
            }
        if (f > 0)
        {
            gVirtualTime += frameTime;
            GetTimeManager().Update();
            for (PlayerLoopHook hook : {hooks.directorBeginFrame, hooks.directorStage3, hooks.directorStage4})
                if (hook != nullptr)
                    hook();
        }
        AnimatorStateInfo state;
        animator.GetCurrentStateInfo(0, state);
        std::printf("frame %d: state %s (normalized time %.4f)%s\n", f, controller->StringFromID(uint32_t(state.nameHash)).c_str(),
                    double(state.normalizedTime), animator.IsInTransition(0) ? " in transition" : "");
        for (uint32_t i = 0; parameters != nullptr && i < parameters->m_Count; ++i)
        {
            const uint32_t id = parameters->m_ValueArray[i].m_ID;
            float number = 0;
            bool flag = false;
            int32_t integer = 0;
            std::string value;
            if (animator.GetFloat(id, number) == kParameterSucceeded)
                value = std::to_string(number);
            else if (animator.GetInteger(id, integer) == kParameterSucceeded)
                value = std::to_string(integer);
            else if (animator.GetBool(id, flag) == kParameterSucceeded)
                value = flag ? "true" : "false";
            std::printf("  parameter %s = %s\n", controller->StringFromID(id).c_str(), value.c_str());
        }
        PrintTransforms(root, "");
        PrintLogFor("log");
    }
    return 0;
}

std::vector<float> ParseTimes(const char* text)
{
    std::vector<float> times;
    std::stringstream parts(text);
    std::string part;
    while (std::getline(parts, part, ','))
        if (!part.empty())
            times.push_back(std::strtof(part.c_str(), nullptr));
    return times;
}

struct PoseGoal
{
    int goal; // 0 left foot, 1 right foot, 2 left hand, 3 right hand
    float x, y, z;
};

const char* const kGoalNames[4] = {"left-foot", "right-foot", "left-hand", "right-hand"};

// Writes the bones of a global pose as lines: the front view (x across) beside the side view (z across).
bool WritePoseSvg(const std::string& path, const animcore::skeleton::Skeleton& s, const animcore::skeleton::SkeletonPose& global,
                  const std::vector<PoseGoal>& goals)
{
    std::ofstream out(path);
    const float scale = 160, ground = 360, half = 320;
    auto px = [&](float across, int view) { return half * (float(view) + 0.5f) + across * scale; };
    auto py = [&](float up) { return ground - up * scale; };
    out << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"640\" height=\"400\" viewBox=\"0 0 640 400\">\n"
        << "<rect width=\"640\" height=\"400\" fill=\"white\"/>\n"
        << "<line x1=\"0\" y1=\"" << ground << "\" x2=\"640\" y2=\"" << ground << "\" stroke=\"#bbb\"/>\n"
        << "<text x=\"10\" y=\"20\" font-size=\"14\">front</text><text x=\"330\" y=\"20\" font-size=\"14\">side</text>\n";
    for (int view = 0; view < 2; ++view)
    {
        auto across = [&](const math::float4& p) { return view == 0 ? p.x : p.z; };
        for (uint32_t i = 1; i < s.m_Count; ++i)
        {
            const int32_t parent = s.m_Node[i].m_ParentId;
            if (parent < 0)
                continue;
            const math::float4& a = global.m_X[uint32_t(parent)].t;
            const math::float4& b = global.m_X[i].t;
            out << "<line x1=\"" << px(across(a), view) << "\" y1=\"" << py(a.y) << "\" x2=\"" << px(across(b), view) << "\" y2=\"" << py(b.y)
                << "\" stroke=\"#235\" stroke-width=\"4\" stroke-linecap=\"round\"/>\n";
        }
        for (uint32_t i = 0; i < s.m_Count; ++i)
        {
            const math::float4& p = global.m_X[i].t;
            out << "<circle cx=\"" << px(across(p), view) << "\" cy=\"" << py(p.y) << "\" r=\"4\" fill=\"#c63\"/>\n";
        }
        for (const PoseGoal& g : goals)
        {
            const math::float4 p(g.x, g.y, g.z, 0);
            const float cx = px(across(p), view), cy = py(p.y);
            out << "<path d=\"M" << cx - 6 << " " << cy - 6 << " L" << cx + 6 << " " << cy + 6 << " M" << cx - 6 << " " << cy + 6 << " L" << cx + 6 << " "
                << cy - 6 << "\" stroke=\"red\" stroke-width=\"2\"/>\n";
        }
    }
    out << "</svg>\n";
    return bool(out);
}

int Pose(const std::string& file, const std::string& clipName, float time, const std::vector<PoseGoal>& goals, const std::string& svg)
{
    using namespace animcore;
    using namespace animcore::animation;
    std::vector<int> ids;
    if (!LoadObjects(file, ids))
        return 1;
    PrintLogFor(file.c_str());
    AnimationClip* clip = nullptr;
    Avatar* avatar = nullptr;
    for (int id : ids)
    {
        ::Object* o = DerefInstanceID(id);
        if (AnimationClip* c = dynamic_object_cast<AnimationClip>(o); c != nullptr && clipName == c->GetName())
            clip = c;
        if (Avatar* a = dynamic_object_cast<Avatar>(o); a != nullptr && avatar == nullptr && a->GetAvatarConstant() != nullptr &&
                                                         AvatarConstantIsHuman(*a->GetAvatarConstant()))
            avatar = a;
    }
    if (clip == nullptr || clip->GetMuscleClip() == nullptr || clip->GetMuscleClip()->m_Clip.IsNull())
    {
        std::fprintf(stderr, "no clip named \"%s\" in %s\n", clipName.c_str(), file.c_str());
        return 1;
    }
    if (avatar == nullptr)
    {
        std::fprintf(stderr, "no humanoid avatar in %s\n", file.c_str());
        return 1;
    }
    const ClipMuscleConstant& muscle = *clip->GetMuscleClip();
    const human::Human& h = *avatar->GetAvatarConstant()->m_Human;
    const skeleton::Skeleton& s = *h.m_Skeleton;

    // The clip's human pose at the time.
    memory::ChainedAllocator allocator;
    const uint32_t curves = ClipCurveCount(muscle);
    ClipMemory* clipMemory = CreateClipMemory(*muscle.m_Clip, curves, allocator);
    ClipOutput* sampled = CreateClipOutputOfCount(curves, allocator);
    const float length = muscle.m_StopTime - muscle.m_StartTime;
    ClipInput input;
    input.normalizedTime = input.previousNormalizedTime = length > 0 ? time / length : 0.0f;
    float inCycle = 0, cycles = 0;
    const float clipTime = ComputeClipTime(muscle.m_LoopTime, input.normalizedTime, input.normalizedTime < 0, muscle.m_StartTime, muscle.m_StopTime,
                                           muscle.m_CycleOffset, 1.0f, inCycle, cycles);
    SampleClip(*muscle.m_Clip, clipTime, *clipMemory, *sampled);
    human::HumanPose pose, applied;
    human::HumanPoseInit(pose);
    human::HumanPoseInit(applied);
    MotionOutput motion;
    EvaluateHumanoidClip(muscle, input, sampled->values, sampled->count, motion, pose, *clipMemory);

    // On the skeleton, then the goals by IK.
    skeleton::SkeletonPose* local = skeleton::CreateSkeletonPose(&s, allocator);
    skeleton::SkeletonPose* global = skeleton::CreateSkeletonPose(&s, allocator);
    skeleton::SkeletonPose* scratch = skeleton::CreateSkeletonPose(&s, allocator);
    human::HumanPoseToSkeleton(h, pose, nullptr, math::xform(), applied, *local, *global);
    skeleton::SkeletonPoseLocalToGlobal(s, *local, *global);
    for (human::HumanGoal& g : applied.m_GoalArray)
        g.m_WeightT = g.m_WeightR = g.m_HintWeightT = 0;
    applied.m_LookAtWeight = math::float4(0, 0, 0, 0);
    for (const PoseGoal& g : goals)
    {
        applied.m_GoalArray[g.goal].m_X.t = math::float4(g.x, g.y, g.z, 0);
        applied.m_GoalArray[g.goal].m_WeightT = 1;
    }
    if (!goals.empty())
    {
        human::HumanIK(h, applied, *local, *global, *scratch);
        skeleton::SkeletonPoseLocalToGlobal(s, *local, *global);
    }

    const Avatar::TOSMap& names = avatar->GetTOS();
    std::printf("%s at %g on %s:\n", clip->GetName(), double(time), avatar->GetName());
    for (uint32_t i = 0; i < s.m_Count; ++i)
    {
        const char* name = names.Find(s.m_ID[i]);
        const math::float4& p = global->m_X[i].t;
        std::printf("  %-40s %8.4f %8.4f %8.4f\n", i == 0 ? "(root)" : (name != nullptr ? name : "?"), double(p.x), double(p.y),
                    double(p.z));
    }
    for (const PoseGoal& g : goals)
    {
        const int32_t node = h.m_HumanBoneIndex[uint32_t(human::kGoalBones[g.goal][2])];
        if (node < 0 || uint32_t(node) >= s.m_Count)
            continue;
        const math::float4& p = global->m_X[uint32_t(node)].t;
        const float missed = std::sqrt((p.x - g.x) * (p.x - g.x) + (p.y - g.y) * (p.y - g.y) + (p.z - g.z) * (p.z - g.z));
        std::printf("%s: goal %g,%g,%g missed by %.6f\n", kGoalNames[g.goal], double(g.x), double(g.y), double(g.z), double(missed));
    }
    if (!svg.empty())
    {
        if (!WritePoseSvg(svg, s, *global, goals))
        {
            std::fprintf(stderr, "cannot write %s\n", svg.c_str());
            return 1;
        }
        std::printf("wrote %s\n", svg.c_str());
    }
    return 0;
}

// The command lines: each returns 2 for a line it cannot use.
int DumpCommand(int argc, char** argv)
{
    std::vector<float> times;
    for (int i = 3; i < argc; ++i)
    {
        if (std::strcmp(argv[i], "--at") == 0 && i + 1 < argc)
            times = ParseTimes(argv[++i]);
        else
            return 2;
    }
    StartAnimationEngine(false);
    return Dump(argv[2], times);
}

// The options of play and run after the file: the clip or controller (nameOption), --frames N and, for
// run only (sets not null), --set PARAM@FRAME; false for a line they cannot use.
bool ParsePlayOptions(int argc, char** argv, const char* nameOption, std::string& name, int& frames, std::vector<ParameterSet>* sets)
{
    for (int i = 3; i < argc; ++i)
    {
        if (std::strcmp(argv[i], nameOption) == 0 && i + 1 < argc)
            name = argv[++i];
        else if (std::strcmp(argv[i], "--frames") == 0 && i + 1 < argc)
            frames = std::max(0, std::atoi(argv[++i]));
        else if (sets != nullptr && std::strcmp(argv[i], "--set") == 0 && i + 1 < argc)
        {
            const std::string text = argv[++i];
            const size_t at = text.rfind('@');
            if (at == std::string::npos || at == 0)
                return false;
            sets->push_back({text.substr(0, at), std::atoi(text.c_str() + at + 1)});
        }
        else
            return false;
    }
    return !name.empty();
}

int PlayCommand(int argc, char** argv)
{
    std::string clip;
    int frames = 30;
    if (!ParsePlayOptions(argc, argv, "--clip", clip, frames, nullptr))
        return 2;
    StartAnimationEngine(true);
    return Play(argv[2], clip, frames);
}

int RunCommand(int argc, char** argv)
{
    std::string controller;
    std::vector<ParameterSet> sets;
    int frames = 30;
    if (!ParsePlayOptions(argc, argv, "--controller", controller, frames, &sets))
        return 2;
    StartAnimationEngine(false);
    return Run(argv[2], controller, sets, frames);
}

int PoseCommand(int argc, char** argv)
{
    std::string clip, svg;
    float time = 0;
    std::vector<PoseGoal> goals;
    for (int i = 3; i < argc; ++i)
    {
        if (std::strcmp(argv[i], "--clip") == 0 && i + 1 < argc)
            clip = argv[++i];
        else if (std::strcmp(argv[i], "--time") == 0 && i + 1 < argc)
            time = float(std::atof(argv[++i]));
        else if (std::strcmp(argv[i], "-o") == 0 && i + 1 < argc)
            svg = argv[++i];
        else if (std::strcmp(argv[i], "--ik") == 0 && i + 1 < argc)
        {
            const std::string text = argv[++i];
            const size_t eq = text.find('=');
            PoseGoal g{-1, 0, 0, 0};
            for (int k = 0; k < 4 && eq != std::string::npos; ++k)
                if (text.compare(0, eq, kGoalNames[k]) == 0)
                    g.goal = k;
            if (g.goal < 0 || std::sscanf(text.c_str() + eq + 1, "%f,%f,%f", &g.x, &g.y, &g.z) != 3 || !std::isfinite(g.x + g.y + g.z))
                return 2;
            goals.push_back(g);
        }
        else
            return 2;
    }
    if (clip.empty() || !std::isfinite(time))
        return 2;
    StartAnimationEngine(false);
    return Pose(argv[2], clip, time, goals, svg);
}
} // namespace

int main(int argc, char** argv)
{
    static constexpr ToolCommands::Command kCommands[] = {
        {"write-samples", 3, 3, [](int, char** argv) { return WriteSamples(argv[2]); }, "<folder>"},
        {"dump", 3, 0, DumpCommand, "<file> [--at t,t,...]"},
        {"play", 3, 0, PlayCommand, "<file> --clip NAME [--frames N]"},
        {"run", 3, 0, RunCommand, "<file> --controller NAME [--set PARAM@FRAME ...] [--frames N]"},
        {"pose", 3, 0, PoseCommand, "<file> --clip NAME --time T [--ik GOAL=x,y,z ...] -o pose.svg"},
    };
    return ToolCommands::Run("anim-tool", argc, argv, kCommands);
}
