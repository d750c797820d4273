#include "Tests/Support/Physics/PhysicsTestSupport.h"

#include <gtest/gtest.h>

#include "Runtime/Core/ModuleInterfaces.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/ObjectModel/BehaviourManager.h"
#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/ObjectModel/GlobalManagers.h"
#include "Runtime/ObjectModel/MessageHandler.h"
#include "Runtime/ObjectModel/Messages.h"
#include "Runtime/ObjectModel/TagManager.h"
#include "Runtime/Physics/Collider.h"
#include "Runtime/Physics/CollisionReport.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/PhysicsModule.h"
#include "Runtime/Player/PlatformClock.h"
#include "Runtime/Player/PlayerClasses.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Startup/EngineStartup.h"
#include "Runtime/Threads/JobQueue.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Transform/Transform.h"

IMPLEMENT_OBJECT_CLASS(PhysicsMessageRecorder)

namespace
{
double gClock = 0;
double ReadClock() { return gClock; }

std::string NameOf(Zorvo::Component* component)
{
    return component != nullptr && component->GetGameObjectPtr() != nullptr ? component->GetGameObject().GetName() : "";
}

void RecordTrigger(Zorvo::Component& receiver, int messageIndex, MessageData& data)
{
    if (!PhysicsMessageRecorder::recording)
        return;
    PhysicsMessage m;
    m.receiver = NameOf(&receiver);
    m.message = GetMessageHandlerTables().GetMessageName(messageIndex);
    m.other = NameOf(static_cast<Collider*>(data.GetPointer()));
    PhysicsMessageRecorder::Messages().push_back(m);
}

void RecordCollision(Zorvo::Component& receiver, int messageIndex, MessageData& data)
{
    if (!PhysicsMessageRecorder::recording)
        return;
    const CollisionReport& report = *static_cast<const CollisionReport*>(data.GetPointer());
    PhysicsMessage m;
    m.receiver = NameOf(&receiver);
    m.message = GetMessageHandlerTables().GetMessageName(messageIndex);
    m.other = NameOf(report.colliders[1 - report.receiverSide]);
    m.receiverSide = report.receiverSide;
    m.contactCount = report.contactCount;
    m.impulse = report.impulse;
    m.relativeVelocity = report.relativeVelocity;
    PhysicsMessageRecorder::Messages().push_back(m);
}

void RecordVelocity(Zorvo::Component& receiver, int messageIndex, MessageData&)
{
    if (!PhysicsMessageRecorder::recording)
        return;
    PhysicsMessage m;
    m.receiver = NameOf(&receiver);
    m.message = GetMessageHandlerTables().GetMessageName(messageIndex);
    PhysicsMessageRecorder::Messages().push_back(m);
}
void RecordJointBreak(Zorvo::Component& receiver, int messageIndex, MessageData& data)
{
    if (!PhysicsMessageRecorder::recording)
        return;
    PhysicsMessage m;
    m.receiver = NameOf(&receiver);
    m.message = GetMessageHandlerTables().GetMessageName(messageIndex);
    m.value = data.GetFloat();
    PhysicsMessageRecorder::Messages().push_back(m);
}
} // namespace

std::vector<PhysicsMessage>& PhysicsMessageRecorder::Messages()
{
    static std::vector<PhysicsMessage> messages;
    return messages;
}

size_t PhysicsMessageRecorder::Count(const std::string& message, const std::string& receiver, const std::string& other)
{
    size_t n = 0;
    for (const PhysicsMessage& m : Messages())
        n += m.message == message && (receiver.empty() || m.receiver == receiver) && (other.empty() || m.other == other);
    return n;
}

void PhysicsMessageRecorder::InitializeClass()
{
    for (MessageDescriptor* message : {&kOnTriggerEnter, &kOnTriggerStay, &kOnTriggerExit})
        RegisterMessageHandler(kClassID, *message, &RecordTrigger, ClassID_Collider);
    for (MessageDescriptor* message : {&kOnCollisionEnter, &kOnCollisionStay, &kOnCollisionExit})
        RegisterMessageHandler(kClassID, *message, &RecordCollision, kMessageParamCollision);
    RegisterMessageHandler(kClassID, kOnDidVelocityChange, &RecordVelocity, kMessageParamVelocity);
    RegisterMessageHandler(kClassID, kOnJointBreak, &RecordJointBreak, kMessageParamFloat);
    RegisterMessageHandler(kClassID, kOnControllerColliderHit, &RecordVelocity, kMessageParamManagedObject);
}

void StartPhysicsTestEngine(int workers, void (*extraClasses)(), void (*extraStarted)())
{
    static bool started = false;
    if (started)
        return;
    started = true;
    if (workers >= 0)
        SetProcessorCountOverride(workers + 1);
    if (!JobQueueExists())
        CreateJobQueue();
    SetPlatformTimeQuery(&ReadClock);
    EngineStartup startup;
    startup.registerClasses = {
        &RegisterPlayerClassImplementations,
        &RegisterTransformClass,
        &RegisterTagManagerClass,
        &RegisterMeshClass,
        &RegisterPhysicsClasses,
        [] {
            SetClassImplementation(PhysicsMessageRecorder::kClassID, &PhysicsMessageRecorder::ProduceInstance,
                                   int(sizeof(PhysicsMessageRecorder)), &PhysicsMessageRecorder::InitializeClass);
        },
    };
    startup.beforeInitHooks = {&PhysicsModuleStartup};
    startup.started = {[] {
        SetManagerInSlot(kTagManager, CreateGameManagerFromCode(ClassID_TagManager));
        SetManagerInSlot(kTimeManager, CreateGameManagerFromCode(ClassID_TimeManager));
        SetManagerInSlot(kPhysicsManager, CreateGameManagerFromCode(ClassID_PhysicsManager));
        GetPhysicsManager().PostLoad(kPostLoadInactive);
    }};
    if (extraClasses != nullptr)
        startup.registerClasses.push_back(extraClasses);
    if (extraStarted != nullptr)
        startup.started.push_back(extraStarted);
    StartEngine(startup);
}

Zorvo::GameObject& MakePhysicsObject(const char* name, std::initializer_list<int> components, const Vector3f& position,
                                     Transform* parent)
{
    StartPhysicsTestEngine();
    Zorvo::GameObject* go = CreateGameObjectWithComponents(name, "Transform", nullptr);
    Transform& transform = TransformOf(*go);
    if (parent != nullptr)
        transform.SetParent(parent, kTransformWorldPositionStays);
    transform.SetPosition(position);
    for (int classID : components)
        AddComponent(*go, classID);
    return *go;
}

Transform& TransformOf(Zorvo::GameObject& go) { return *static_cast<Transform*>(go.GetTransform()); }

PhysicsMessageRecorder& AddRecorder(Zorvo::GameObject& go, uint32_t supportedMessages)
{
    PhysicsMessageRecorder* existing = static_cast<PhysicsMessageRecorder*>(go.GetComponentExactClassID(PhysicsMessageRecorder::kClassID));
    PhysicsMessageRecorder& recorder =
        existing != nullptr ? *existing : *static_cast<PhysicsMessageRecorder*>(AddComponent(go, PhysicsMessageRecorder::kClassID));
    recorder.supportedMessages = supportedMessages;
    go.UpdateMessageMask();
    return recorder;
}

void DestroyPhysicsObject(Zorvo::GameObject& go) { DestroyObjectChecked(&go); }

double GetPhysicsTestClock() { return gClock; }

void ResetPhysicsTestClock()
{
    gClock = 0;
    GetTimeManager().ResetTime(true);
}

void AdvancePhysicsFrame(double seconds)
{
    gClock += seconds;
    TimeManager& time = GetTimeManager();
    time.Update();
    bool first = true;
    while (time.StepFixedTime())
    {
        if (first)
            GetPhysicsManager().RestorePoses();
        first = false;
        GetFixedBehaviourManager().Update();
        GetPhysicsManager().FixedUpdate();
    }
    GetPhysicsManager().Interpolate();
}

void StepPhysics(int steps)
{
    for (int i = 0; i < steps; ++i)
    {
        GetFixedBehaviourManager().Update();
        GetPhysicsManager().FixedUpdate();
    }
}
