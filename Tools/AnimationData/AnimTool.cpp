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
#include "Tools/SampleData/SceneRecords.h"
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
    const std::string path = folder + "/clips.assets";
    std::vector<uint8_t> bytes = writer.Finish();
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    if (!out)
    {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        return 1;
    }
    std::printf("%s: %zu clips, controller %s with %zu clips\n", path.c_str(), clips.size(), controller.name.c_str(), characterClips.size());
    return 0;
}

std::vector<AnimationClip*> LoadClips(const std::string& file)
{
    PersistentManager& pm = GetPersistentManager();
    std::vector<int> ids;
    pm.InsertPathName(file, true);
    pm.LoadFileCompletely(file, nullptr, ids, kLoadFileDefault);
    pm.LoadAndIntegrateAllPending();
    const std::string error = pm.GetLoadErrorMessage(file);
    if (!error.empty())
        std::printf("error: %s\n", error.c_str());
    std::vector<AnimationClip*> clips;
    for (int id : ids)
        if (AnimationClip* clip = dynamic_object_cast<AnimationClip>(DerefInstanceID(id)))
            clips.push_back(clip);
    return clips;
}

void PrintLogFor(const char* what)
{
    for (const std::string& line : gLogLines)
        std::printf("  %s: %s\n", what, line.c_str());
    gLogLines.clear();
}

int Dump(const std::string& file, const std::vector<float>& times)
{
    std::vector<AnimationClip*> clips = LoadClips(file);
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
                        data.m_ConstantClip.m_DataCount, clip->GetBindingConstant().genericBindings.size());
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
    std::vector<AnimationClip*> clips = LoadClips(file);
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
    PersistentManager& pm = GetPersistentManager();
    std::vector<int> ids;
    pm.InsertPathName(file, true);
    pm.LoadFileCompletely(file, nullptr, ids, kLoadFileDefault);
    pm.LoadAndIntegrateAllPending();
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

int Usage()
{
    std::fprintf(stderr, "usage: anim-tool write-samples <folder>\n"
                         "       anim-tool dump <file> [--at t,t,...]\n"
                         "       anim-tool play <file> --clip NAME [--frames N]\n"
                         "       anim-tool run <file> --controller NAME [--set PARAM@FRAME ...] [--frames N]\n");
    return 2;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc < 3)
        return Usage();
    const std::string command = argv[1];
    if (command == "write-samples" && argc == 3)
        return WriteSamples(argv[2]);
    if (command == "dump")
    {
        std::vector<float> times;
        for (int i = 3; i < argc; ++i)
        {
            if (std::strcmp(argv[i], "--at") == 0 && i + 1 < argc)
                times = ParseTimes(argv[++i]);
            else
                return Usage();
        }
        StartAnimationEngine(false);
        return Dump(argv[2], times);
    }
    if (command == "play")
    {
        std::string clip;
        int frames = 30;
        for (int i = 3; i < argc; ++i)
        {
            if (std::strcmp(argv[i], "--clip") == 0 && i + 1 < argc)
                clip = argv[++i];
            else if (std::strcmp(argv[i], "--frames") == 0 && i + 1 < argc)
                frames = std::max(0, std::atoi(argv[++i]));
            else
                return Usage();
        }
        if (clip.empty())
            return Usage();
        StartAnimationEngine(true);
        return Play(argv[2], clip, frames);
    }
    if (command == "run" && argc >= 3)
    {
        std::string controller;
        std::vector<ParameterSet> sets;
        int frames = 30;
        for (int i = 3; i < argc; ++i)
        {
            if (std::strcmp(argv[i], "--controller") == 0 && i + 1 < argc)
                controller = argv[++i];
            else if (std::strcmp(argv[i], "--frames") == 0 && i + 1 < argc)
                frames = std::max(0, std::atoi(argv[++i]));
            else if (std::strcmp(argv[i], "--set") == 0 && i + 1 < argc)
            {
                const std::string text = argv[++i];
                const size_t at = text.rfind('@');
                if (at == std::string::npos || at == 0)
                    return Usage();
                sets.push_back({text.substr(0, at), std::atoi(text.c_str() + at + 1)});
            }
            else
                return Usage();
        }
        if (controller.empty())
            return Usage();
        StartAnimationEngine(false);
        return Run(argv[2], controller, sets, frames);
    }
    return Usage();
}
