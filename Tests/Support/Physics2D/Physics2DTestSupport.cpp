#include "Tests/Support/Physics2D/Physics2DTestSupport.h"

#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/ObjectModel/GlobalManagers.h"
#include "Runtime/ObjectModel/MessageHandler.h"
#include "Runtime/ObjectModel/Messages.h"
#include "Runtime/ObjectModel/TagManager.h"
#include "Runtime/Physics2D/Collider2D.h"
#include "Runtime/Physics2D/ContactListener2D.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Physics2D/Physics2DSettings.h"
#include "Runtime/Player/PlatformClock.h"
#include "Runtime/Player/PlayerClasses.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Sprites/Sprite.h"
#include "Runtime/Startup/EngineStartup.h"
#include "Runtime/Transform/Transform.h"

IMPLEMENT_OBJECT_CLASS(Physics2DMessageRecorder)

namespace
{
double gClock2D = 0;
double ReadClock2D() { return gClock2D; }

std::string NameOf2D(Zorvo::Component* component)
{
    return component != nullptr && component->GetGameObjectPtr() != nullptr ? component->GetGameObject().GetName() : "";
}

void Record(Physics2DMessage& m)
{
    Physics2DMessageRecorder::Messages().push_back(m);
    if (Physics2DMessageRecorder::onMessage != nullptr)
        Physics2DMessageRecorder::onMessage(m);
}

void RecordTrigger2D(Zorvo::Component& receiver, int messageIndex, MessageData& data)
{
    Physics2DMessage m;
    m.receiver = NameOf2D(&receiver);
    m.message = GetMessageHandlerTables().GetMessageName(messageIndex);
    m.other = NameOf2D(static_cast<Collider2D*>(data.GetPointer()));
    Record(m);
}

void RecordCollision2D(Zorvo::Component& receiver, int messageIndex, MessageData& data)
{
    const ContactRecord2D& record = *static_cast<const ContactRecord2D*>(data.GetPointer());
    Physics2DMessage m;
    m.receiver = NameOf2D(&receiver);
    m.message = GetMessageHandlerTables().GetMessageName(messageIndex);
    m.perspective = record.perspective;
    m.other = NameOf2D(record.perspective == 1 ? record.colliderB : record.colliderA);
    m.pointCount = record.pointCount;
    m.normal = record.perspective == 1 ? -record.normal : record.normal;
    m.relativeVelocity = record.perspective == 1 ? -record.relativeVelocity : record.relativeVelocity;
    Record(m);
}
} // namespace

std::vector<Physics2DMessage>& Physics2DMessageRecorder::Messages()
{
    static std::vector<Physics2DMessage> messages;
    return messages;
}

size_t Physics2DMessageRecorder::Count(const std::string& message, const std::string& receiver, const std::string& other)
{
    size_t n = 0;
    for (const Physics2DMessage& m : Messages())
        n += m.message == message && (receiver.empty() || m.receiver == receiver) && (other.empty() || m.other == other);
    return n;
}

void Physics2DMessageRecorder::InitializeClass()
{
    for (MessageDescriptor* message : {&kOnTriggerEnter2D, &kOnTriggerStay2D, &kOnTriggerExit2D})
        RegisterMessageHandler(kClassID, *message, &RecordTrigger2D, ClassID_Collider2D);
    for (MessageDescriptor* message : {&kOnCollisionEnter2D, &kOnCollisionStay2D, &kOnCollisionExit2D})
        RegisterMessageHandler(kClassID, *message, &RecordCollision2D, kMessageParamCollision2D);
}

void StartPhysics2DTestEngine(void (*extraClasses)(), void (*extraStarted)())
{
    static bool started = false;
    if (started)
        return;
    started = true;
    SetPlatformTimeQuery(&ReadClock2D);
    EngineStartup startup;
    startup.registerClasses = {
        &RegisterPlayerClassImplementations,
        &RegisterTransformClass,
        &RegisterTagManagerClass,
        &RegisterPhysics2DClasses,
        &RegisterTexture2DClass, // sprites for polygon colliders fitted to a sprite's outline
        &RegisterSpriteClass,
        [] {
            SetClassImplementation(Physics2DMessageRecorder::kClassID, &Physics2DMessageRecorder::ProduceInstance,
                                   int(sizeof(Physics2DMessageRecorder)), &Physics2DMessageRecorder::InitializeClass);
        },
    };
    startup.beforeInitHooks = {&Physics2DModuleStartup};
    startup.started = {[] {
        SetManagerInSlot(kTagManager, CreateGameManagerFromCode(ClassID_TagManager));
        SetManagerInSlot(kTimeManager, CreateGameManagerFromCode(ClassID_TimeManager));
        SetManagerInSlot(kPhysics2DSettings, CreateGameManagerFromCode(ClassID_Physics2DSettings));
        GetPhysics2DSettingsPtr()->PostLoad(kPostLoadInactive);
    }};
    if (extraClasses != nullptr)
        startup.registerClasses.push_back(extraClasses);
    if (extraStarted != nullptr)
        startup.started.push_back(extraStarted);
    StartEngine(startup);
}

Zorvo::GameObject& Make2DObject(const char* name, std::initializer_list<int> components, const Vector3f& position, Transform* parent)
{
    StartPhysics2DTestEngine();
    Zorvo::GameObject* go = CreateGameObjectWithComponents(name, "Transform", nullptr);
    Transform& transform = TransformOf2D(*go);
    if (parent != nullptr)
        transform.SetParent(parent, kTransformWorldPositionStays);
    transform.SetPosition(position);
    for (int classID : components)
        AddComponent(*go, classID);
    return *go;
}

Transform& TransformOf2D(Zorvo::GameObject& go) { return *static_cast<Transform*>(go.GetTransform()); }

Physics2DMessageRecorder& AddRecorder2D(Zorvo::GameObject& go)
{
    auto* existing = static_cast<Physics2DMessageRecorder*>(go.GetComponentExactClassID(Physics2DMessageRecorder::kClassID));
    return existing != nullptr ? *existing : *static_cast<Physics2DMessageRecorder*>(AddComponent(go, Physics2DMessageRecorder::kClassID));
}

void Destroy2DObject(Zorvo::GameObject& go) { DestroyObjectChecked(&go); }

void StepPhysics2D(int steps)
{
    StartPhysics2DTestEngine();
    for (int i = 0; i < steps; ++i)
        GetPhysics2DManagerPtr()->FixedUpdate();
}

void ResetPhysics2DTestClock()
{
    StartPhysics2DTestEngine();
    gClock2D = 0;
    GetTimeManager().ResetTime(true);
}

void AdvancePhysics2DFrame(double seconds)
{
    gClock2D += seconds;
    TimeManager& time = GetTimeManager();
    time.Update();
    while (time.StepFixedTime())
        GetPhysics2DManagerPtr()->FixedUpdate();
    GetPhysics2DManagerPtr()->Interpolate();
}
