// Whole scenes stepped frame by frame: the poses and messages of every frame hashed, identical run
// to run and whatever the number of job workers.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/ObjectModel/Messages.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/PrimitiveColliders.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Threads/JobQueue.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Transform/Transform.h"
#include "Tests/Support/Physics/PhysicsTestSupport.h"

namespace PhysicsTraceTesting
{

// A scene of resting and falling bodies, a child collider on a parent body, a body added and
// removed under standing colliders, kinematic moves by script and by animation, frozen axes, a
// trigger with and one without stay receivers, and interpolated and extrapolated bodies.
uint64_t RunTrace()
{
    StartPhysicsTestEngine();
    // A fresh scene, so that nothing earlier in the process shapes this one.
    ResetPhysicsSceneIfEmpty();
    ResetPhysicsTestClock();
    PhysicsMessageRecorder::Clear();
    std::vector<Zorvo::GameObject*> objects;
    auto make = [&](const char* name, std::initializer_list<int> classes, Vector3f position, Transform* parent = nullptr) -> Zorvo::GameObject& {
        Zorvo::GameObject& go = MakePhysicsObject(name, classes, position, parent);
        if (parent == nullptr)
            objects.push_back(&go);
        return go;
    };
    Zorvo::GameObject& floor = make("Floor", {ClassID_BoxCollider}, Vector3f(0, -0.5f, 0));
    ComponentOf<BoxCollider>(floor).SetSize(Vector3f(40, 1, 40));
    AddRecorder(floor, 0x3);
    Zorvo::GameObject& resting = make("Resting", {ClassID_BoxCollider, ClassID_Rigidbody}, Vector3f(-3, 0.5f, 0));
    AddRecorder(resting, 0x2);
    Zorvo::GameObject& ball = make("Ball", {ClassID_SphereCollider, ClassID_Rigidbody}, Vector3f(0, 4, 0));
    ComponentOf<Rigidbody>(ball).SetInterpolation(kInterpolate);
    AddRecorder(ball, 0x3);
    Zorvo::GameObject& parent = make("Parent", {ClassID_Rigidbody, ClassID_BoxCollider}, Vector3f(3, 3, 0));
    ComponentOf<Rigidbody>(parent).SetInterpolation(kExtrapolate);
    Zorvo::GameObject& child = make("Child", {ClassID_CapsuleCollider}, Vector3f(3.6f, 3, 0), &TransformOf(parent));
    (void)child;
    Zorvo::GameObject& standing = make("Standing", {ClassID_BoxCollider}, Vector3f(6, 0.5f, 0));
    Zorvo::GameObject& script = make("ScriptMover", {ClassID_BoxCollider, ClassID_Rigidbody}, Vector3f(-6, 1, 0));
    ComponentOf<Rigidbody>(script).SetIsKinematic(true);
    Zorvo::GameObject& animated = make("AnimatedMover", {ClassID_BoxCollider, ClassID_Rigidbody}, Vector3f(-6, 1, 3));
    ComponentOf<Rigidbody>(animated).SetIsKinematic(true);
    Zorvo::GameObject& frozen = make("Frozen", {ClassID_SphereCollider, ClassID_Rigidbody}, Vector3f(0, 2, 4));
    ComponentOf<Rigidbody>(frozen).SetConstraints(kFreezePositionX | kFreezePositionZ | kFreezeRotation);
    Zorvo::GameObject& zone = make("Zone", {ClassID_BoxCollider}, Vector3f(0, 2, 0));
    ComponentOf<BoxCollider>(zone).SetIsTrigger(true);
    ComponentOf<BoxCollider>(zone).SetSize(Vector3f(2, 1, 2));
    AddRecorder(zone, 0x200);
    Zorvo::GameObject& quiet = make("QuietZone", {ClassID_BoxCollider}, Vector3f(3, 1.5f, 0));
    ComponentOf<BoxCollider>(quiet).SetIsTrigger(true);
    AddRecorder(quiet, 0);

    TraceHash hash;
    Rigidbody* added = nullptr;
    for (int frame = 0; frame < 120; ++frame)
    {
        if (frame == 30)
            added = static_cast<Rigidbody*>(AddComponent(standing, ClassID_Rigidbody));
        if (frame == 60)
            DestroyObjectChecked(added, true);
        TransformOf(script).SetPosition(Vector3f(-6.0f + 0.05f * float(frame), 1, 0));
        TransformOf(animated).SetPositionWithoutNotification(Vector3f(-6.0f + 0.05f * float(frame), 1, 3));
        animated.SendMessage(kOnTransformChanged, MessageData::Int(0x11));
        AdvancePhysicsFrame(frame % 3 == 0 ? 0.013 : 0.021);
        for (Zorvo::GameObject* go : objects)
        {
            Vector3f p;
            Quaternionf q;
            TransformOf(*go).GetPositionAndRotation(p, q);
            hash.Add(&p, sizeof(p));
            hash.Add(&q, sizeof(q));
        }
        std::vector<std::string> messages;
        for (const PhysicsMessage& m : PhysicsMessageRecorder::Messages())
            messages.push_back(m.receiver + ">" + m.message + ">" + m.other);
        std::sort(messages.begin(), messages.end());
        for (const std::string& m : messages)
            hash.Add(m);
        PhysicsMessageRecorder::Clear();
    }
    for (Zorvo::GameObject* go : objects)
        DestroyPhysicsObject(*go);
    return hash.value;
}

// The trace again with the job queue remade for a number of workers (the step's task goes to it).
uint64_t RunTraceWithWorkers(int workers)
{
    StartPhysicsTestEngine();
    DestroyJobQueue();
    SetProcessorCountOverride(workers + 1);
    CreateJobQueue();
    EXPECT_EQ(GetJobWorkerThreadCount(), workers);
    const uint64_t hash = RunTrace();
    DestroyJobQueue();
    SetProcessorCountOverride(0);
    CreateJobQueue();
    return hash;
}
} // namespace PhysicsTraceTesting
using namespace PhysicsTraceTesting;

TEST(PhysicsTrace, AFrameByFrameTraceIsTheSameEveryRunAndWithAnyWorkerCount)
{
    const uint64_t first = RunTrace();
    EXPECT_EQ(RunTrace(), first);
    EXPECT_EQ(RunTraceWithWorkers(0), first);
    EXPECT_EQ(RunTraceWithWorkers(8), first);
}

TEST(PhysicsTrace, TheTraceSeesTheBallLandAndTheTriggersWork)
{
    StartPhysicsTestEngine();
    ResetPhysicsSceneIfEmpty();
    PhysicsMessageRecorder::Clear();
    Zorvo::GameObject& floor = MakePhysicsObject("Floor", {ClassID_BoxCollider}, Vector3f(0, -0.5f, 0));
    ComponentOf<BoxCollider>(floor).SetSize(Vector3f(40, 1, 40));
    Zorvo::GameObject& ball = MakePhysicsObject("Ball", {ClassID_SphereCollider, ClassID_Rigidbody}, Vector3f(0, 4, 0));
    AddRecorder(ball, 0x3);
    Zorvo::GameObject& zone = MakePhysicsObject("Zone", {ClassID_BoxCollider}, Vector3f(0, 2, 0));
    ComponentOf<BoxCollider>(zone).SetIsTrigger(true);
    AddRecorder(zone, 0x200);
    StepPhysics(100);
    EXPECT_EQ(PhysicsMessageRecorder::Count("OnTriggerEnter", "Zone", "Ball"), 1u);
    EXPECT_EQ(PhysicsMessageRecorder::Count("OnTriggerExit", "Zone", "Ball"), 1u);
    EXPECT_GE(PhysicsMessageRecorder::Count("OnTriggerStay", "Zone", "Ball"), 1u);
    EXPECT_EQ(PhysicsMessageRecorder::Count("OnCollisionEnter", "Ball", "Floor"), 1u);
    EXPECT_NEAR(TransformOf(ball).GetPosition().y, 0.5f, 0.03f);
    for (Zorvo::GameObject* go : {&floor, &ball, &zone})
        DestroyPhysicsObject(*go);
}
