// Remote calls from one peer reaching script methods on another: method look-up by the remote-call
// attribute, parameter decoding, the message info, delivery order over several scripts, and the
// state callback of an observed script.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Platform/Managed/Array.h"
#include "Platform/Managed/Runtime.h"
#include "Platform/Net/BitStream.h"
#include "Platform/Net/NetPeer.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Memory/MemoryLabels.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/ScriptingManager.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/NetworkScriptCalls.h"
#include "Runtime/Network/NetworkView.h"
#include "Runtime/Network/StatePacker.h"
#include "Runtime/ObjectModel/DelayedCallManager.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/ObjectModel/GlobalManagers.h"
#include "Runtime/ObjectModel/TagManager.h"
#include "Runtime/Player/PlayerClasses.h"
#include "Runtime/Startup/EngineStartup.h"
#include "Runtime/Transform/Transform.h"
#include "ScriptingAPI/Bindings/InternalCallRegistry.h"
#include "ScriptingAPI/Core/EngineObject.h"
#include "ScriptingAPI/Math/MathTypes.h"
#include "ScriptingAPI/Network/NetworkBindings.h"
#include "Tests/Support/LogCapture.h"

namespace NetRPCScripts
{
using System::Ref;

struct Received
{
    std::string call;
    int32_t power = 0;
    std::string label;
    bool labelNull = false;
    float x = 0;
    double timestamp = 0;
    int32_t sender = 0;
    int32_t viewID = 0;
    std::vector<float> values;
};
std::vector<Received>& Calls()
{
    static std::vector<Received> calls;
    return calls;
}

class Turret : public ZorvoEngine::MonoBehaviour
{
    ZORVO_CLASS(Turret, ZorvoEngine::MonoBehaviour)
public:
    void Fire(int32_t power, Ref<System::String> label, ZorvoEngine::Vector3 at, ZorvoEngine::NetworkMessageInfo info)
    {
        Received r;
        r.call = "Fire";
        r.power = power;
        r.labelNull = label.Get() == nullptr;
        r.label = label.Get() != nullptr ? label->ToUtf8() : "";
        r.x = at.x;
        r.timestamp = info.m_TimeStamp;
        r.sender = info.m_Sender.index;
        r.viewID = info.m_ViewID.b;
        Calls().push_back(r);
    }
    void Gauge(Ref<System::Array<float>> values, bool flag)
    {
        Received r;
        r.call = flag ? "Gauge+" : "Gauge-";
        r.values.assign(values->begin(), values->end());
        Calls().push_back(r);
    }
    void Plain(int32_t)
    {
        Received r;
        r.call = "Plain";
        Calls().push_back(r);
    }
    void OnNetworkInstantiate(ZorvoEngine::NetworkMessageInfo info)
    {
        Received r;
        r.call = "Instantiated";
        r.sender = info.m_Sender.index;
        r.timestamp = info.m_TimeStamp;
        Calls().push_back(r);
    }
    void OnSerializeNetworkView(Ref<ZorvoEngine::BitStream> stream, ZorvoEngine::NetworkMessageInfo info)
    {
        Received r;
        r.call = stream->m_Ptr != nullptr ? "Serialize" : "Serialize without packer";
        r.viewID = info.m_ViewID.b;
        Calls().push_back(r);
    }
};
ZORVO_DEFINE_CLASS_IN(Turret, "Assembly-CSharp.dll", "Net", "Turret")
{
    b.Method<&ThisClass::Fire>("Fire")->attributes.push_back(System::New<ZorvoEngine::RPC>());
    b.Method<&ThisClass::Gauge>("Gauge")->attributes.push_back(System::New<ZorvoEngine::RPC>());
    ZORVO_METHOD(Plain)
    ZORVO_METHOD(OnSerializeNetworkView)
    ZORVO_METHOD(OnNetworkInstantiate)
}
} // namespace NetRPCScripts

namespace
{
using NetRPCScripts::Calls;

class NetRPCEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        LogCapture capture;
        EngineStartup startup;
        startup.registerClasses = {&RegisterTransformClass,      &RegisterTagManagerClass,     &RegisterPlayerClassImplementations,
                                   &RegisterMonoClasses,         &RegisterNetworkManagerClass, &RegisterNetworkViewClass};
        startup.managerContext = false;
        startup.started = {&ZorvoEngine::RegisterAllInternalCalls, [] { InitializeScriptingRuntime(); }};
        StartEngine(startup);
        ::Object* delayed = ProduceObject(ClassID_DelayedCallManager, 0, kMemBaseObject, 0);
        SetManagerInSlot(kDelayedCallManager, delayed);
        ::Object* tags = ProduceObject(ClassID_TagManager, 0, kMemBaseObject, 0);
        tags->ResetToDefaults();
        SetManagerInSlot(kTagManager, tags);
    }
};
::testing::Environment* const gNetRPCEnvironment = ::testing::AddGlobalTestEnvironment(new NetRPCEnvironment());

NetPeer* NetRPCMakePeer() { return new MemoryNetPeer(); }

class NetworkRPCTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetNetPeerFactory(&NetRPCMakePeer);
        server = Make(7501);
        server->BecomeServer(4);
        client = Make(7502);
        client->GetPeer().Connect("127.0.0.1", 7501, "");
        Pump();
        ASSERT_TRUE(client->IsClient());
        Calls().clear();
    }
    void TearDown() override
    {
        for (Zorvo::GameObject* gameObject : objects)
            DestroyObjectChecked(gameObject);
        DeleteObject(client);
        DeleteObject(server);
        SetNetPeerFactory(nullptr);
    }
    NetworkManager* Make(uint16_t port)
    {
        NetworkManager* manager = static_cast<NetworkManager*>(ProduceObject(ClassID_NetworkManager, 0, kMemBaseObject, 0));
        EXPECT_TRUE(manager->GetPeer().Startup(4, port));
        return manager;
    }
    void Pump()
    {
        for (int i = 0; i < 3; ++i)
        {
            server->NetworkUpdate();
            client->NetworkUpdate();
        }
    }
    // A game object on the server with a view (scene ID 5) and the given number of turret scripts.
    NetworkView* MakeTarget(int turrets)
    {
        Zorvo::GameObject* gameObject = CreateGameObjectWithComponents("Tower", "Transform", "NetworkView", nullptr);
        objects.push_back(gameObject);
        for (int i = 0; i < turrets; ++i)
            AddComponentWithType(*gameObject, NetRPCScripts::Turret::StaticClass());
        NetworkView* view = static_cast<NetworkView*>(gameObject->GetComponentExactClassID(ClassID_NetworkView));
        view->SetObserved(gameObject->GetTransform());
        view->SetManager(server);
        view->AssignViewID(NetworkViewID::Scene(0, 5));
        return view;
    }
    // The call header: view ID, mode "server only", then the parameters the caller writes.
    static BitStream Header()
    {
        BitStream stream;
        NetworkViewID::Scene(0, 5).WritePacked(stream);
        const uint8_t mode = 0;
        stream.WriteBitField(&mode, 3);
        return stream;
    }
    void Call(const char* name, const BitStream& payload, uint64_t timestamp = 2500)
    {
        client->GetPeer().RPC(name, &payload, 1, 3, 0, server->GetPeer().GetInternalID(), false, &timestamp);
        Pump();
    }

    NetworkManager* server = nullptr;
    NetworkManager* client = nullptr;
    std::vector<Zorvo::GameObject*> objects;
};

void NetRPCWriteFire(BitStream& stream, int32_t power, const char* label, float x)
{
    StatePacker packer(stream, false);
    packer.SerializeInt(power);
    WriteRPCString(stream, label);
    Vector3f at{x, 0, 0};
    packer.SerializeVector3(at);
}
} // namespace

// A call reaches the first script that has the method, with its parameters and the message info
// (sender's player ID, time stamp in seconds, view ID); a second script with the method gets nothing.
TEST_F(NetworkRPCTest, CallsReachTheFirstScriptWithTheMethod)
{
    MakeTarget(2);
    BitStream payload = Header();
    NetRPCWriteFire(payload, 9, "north", 1.5f);
    Call("Fire", payload);
    ASSERT_EQ(Calls().size(), 1u);
    EXPECT_EQ(Calls()[0].power, 9);
    EXPECT_EQ(Calls()[0].label, "north");
    EXPECT_EQ(Calls()[0].x, 1.5f);
    EXPECT_EQ(Calls()[0].timestamp, 2.5);
    EXPECT_EQ(Calls()[0].sender, 1);
    EXPECT_EQ(Calls()[0].viewID, 5);

    // A text too long to decode arrives as null; what follows still decodes.
    BitStream longText = Header();
    StatePacker packer(longText, false);
    int32_t power = 3;
    packer.SerializeInt(power);
    longText.WriteBigEndian16(5000);
    for (int i = 0; i < 5000; ++i)
        longText.Write(uint8_t('a'));
    Vector3f at{4, 0, 0};
    packer.SerializeVector3(at);
    Calls().clear();
    Call("Fire", longText);
    ASSERT_EQ(Calls().size(), 1u);
    EXPECT_TRUE(Calls()[0].labelNull);
    EXPECT_EQ(Calls()[0].x, 4.0f);
}

// Arrays of values arrive whole; parameters that do not decode, a method without the attribute and a
// method nobody has are each refused with their message.
TEST_F(NetworkRPCTest, ArraysAndRefusals)
{
    MakeTarget(1);
    BitStream gauge = Header();
    {
        StatePacker packer(gauge, false);
        int32_t count = 2;
        packer.SerializeInt(count);
        const float values[2] = {0.25f, 8.0f};
        packer.SerializeBytes(reinterpret_cast<uint8_t*>(const_cast<float*>(values)), sizeof(values));
        bool flag = true;
        packer.SerializeBool(flag);
    }
    Call("Gauge", gauge);
    ASSERT_EQ(Calls().size(), 1u);
    EXPECT_EQ(Calls()[0].call, "Gauge+");
    EXPECT_EQ(Calls()[0].values, (std::vector<float>{0.25f, 8.0f}));

    struct Case
    {
        const char* name;
        std::vector<int32_t> ints; // written after the header as 32-bit integers
        const char* message;
    };
    RegisterScriptRPCName("Plain");
    RegisterScriptRPCName("Missing");
    const Case cases[] = {
        {"Gauge", {1000}, "Failed to invoke arriving RPC method because the parameters didn't match the function declaration. 'Gauge' of 'Turret'."},
        {"Gauge", {-1}, "Failed to invoke arriving RPC method because the parameters didn't match the function declaration. 'Gauge' of 'Turret'."},
        {"Fire", {}, "Failed to invoke arriving RPC method because the parameters didn't match the function declaration. 'Fire' of 'Turret'."},
        {"Plain", {1},
         "RPC call failed because the function 'Plain' in 'Turret' does not have the RPC attribute. You need to add the RPC attribute in front "
         "of the function declaration"},
        {"Missing", {}, "RPC call failed because the function 'Missing' does not exist in any script attached to'Tower'"},
    };
    for (const Case& c : cases)
    {
        BitStream payload = Header();
        StatePacker packer(payload, false);
        for (int32_t value : c.ints)
            packer.SerializeInt(value);
        LogCapture log;
        Calls().clear();
        Call(c.name, payload);
        EXPECT_TRUE(log.Contains(c.message)) << c.name;
        EXPECT_TRUE(Calls().empty()) << c.name;
    }
}

// A view observing a script hands its state pass to the script's callback with a live stream.
TEST_F(NetworkRPCTest, ObservedScriptsSerializeThemselves)
{
    NetworkView* view = MakeTarget(1);
    Zorvo::GameObject* gameObject = view->GetGameObjectPtr();
    view->SetObserved(gameObject->GetComponentExactClassID(ClassID_MonoBehaviour));
    BitStream stream;
    std::vector<uint8_t> record;
    const std::vector<uint8_t> previous;
    EXPECT_FALSE(view->PackState(stream, &record, &previous, 128)); // the script writes nothing
    ASSERT_EQ(Calls().size(), 1u);
    EXPECT_EQ(Calls()[0].call, "Serialize");
    EXPECT_EQ(Calls()[0].viewID, 5);
}

// A network instantiation calls "OnNetworkInstantiate" on the copy's scripts with the sender and time.
TEST_F(NetworkRPCTest, InstantiatedCopiesHearOfIt)
{
    NetworkView* prefabView = MakeTarget(1);
    Zorvo::GameObject* prefab = prefabView->GetGameObjectPtr();
    AssetGUID guid;
    guid.data[1] = 5;
    NetworkManager::AssetToPrefab table;
    table[guid] = PPtr<Zorvo::GameObject>(prefab);
    server->SetAssetToPrefab(table);
    BitStream payload;
    StatePacker packer(payload, false);
    int32_t value = 0;
    packer.SerializeInt(value); // group
    for (uint32_t word : guid.data)
    {
        value = int32_t(word);
        packer.SerializeInt(value);
    }
    uint8_t index = 255;
    packer.SerializeByte(index);
    Vector3f position;
    Quaternionf rotation;
    packer.SerializeVector3(position);
    packer.SerializeQuaternion(rotation);
    value = 1;
    packer.SerializeInt(value);
    NetworkViewID id = NetworkViewID::Allocated(9);
    packer.SerializeViewID(id);
    Call("__RPCNetworkInstantiate", payload, 4000);
    ASSERT_EQ(Calls().size(), 1u);
    EXPECT_EQ(Calls()[0].call, "Instantiated");
    EXPECT_EQ(Calls()[0].sender, 1);
    EXPECT_EQ(Calls()[0].timestamp, 4.0);
    for (NetworkView* view : server->GetSyncViews())
        if (view->GetViewID() == NetworkViewID::Allocated(9))
            objects.push_back(view->GetGameObjectPtr());
}
