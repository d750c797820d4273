#include "ScriptingAPI/Bindings/ObjectBindings.h"

#include "Platform/Managed/Exception.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/ScriptingGlue.h"
#include "Runtime/ObjectModel/DelayedCallManager.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/Player/RuntimeSceneManager.h"

#include <gtest/gtest.h>

#include <algorithm>

using ZorvoEngine::ObjectAPI;
using System::Ref;
using System::String;

namespace
{
Ref<ZorvoEngine::Object> WrapperOf(::Object* native)
{
    return Ref<ZorvoEngine::Object>(static_cast<ZorvoEngine::Object*>(GetScriptingObjectOf(native)));
}

Ref<ZorvoEngine::Object> NewGameObject(const char* name)
{
    Zorvo::GameObject* go = CreateGameObjectWithComponents(name, "Transform", nullptr);
    return WrapperOf(go);
}

void RunDelayedCalls()
{
    GetDelayedCallManager()->Update(0xFFFF);
}
} // namespace

TEST(EngineObjects, IdentityLivenessAndText)
{
    Ref<ZorvoEngine::Object> a = NewGameObject("Hero");
    Ref<ZorvoEngine::Object> b = NewGameObject("Villain");
    Ref<ZorvoEngine::Object> none;
    EXPECT_TRUE(ObjectAPI::IdentityEquals(none, none));
    EXPECT_FALSE(ObjectAPI::IdentityEquals(none, a));
    EXPECT_FALSE(ObjectAPI::IdentityEquals(a, b));
    EXPECT_TRUE(ObjectAPI::IsTrue(a));
    EXPECT_FALSE(ObjectAPI::IsTrue(none));
    EXPECT_THROW(ObjectAPI::HasNativeObject(none), System::ManagedException);
    EXPECT_EQ(ObjectAPI::ToString(a)->ToUtf8(), "Hero (ZorvoEngine.GameObject)");
    ObjectAPI::set_name(a, String::New("Guan Yu"));
    EXPECT_EQ(ObjectAPI::ToString(a)->ToUtf8(), "Guan Yu (ZorvoEngine.GameObject)");
    ObjectAPI::set_name(a, Ref<String>());
    EXPECT_EQ(ObjectAPI::ToString(a)->ToUtf8(), " (ZorvoEngine.GameObject)");
    EXPECT_FALSE(ObjectAPI::Equals(a, String::New("text")));

    ObjectAPI::DestroyImmediate(a);
    ObjectAPI::DestroyImmediate(b);
    // Dead wrappers: instance ID and hash 0, equal to null and to each other, text "null".
    EXPECT_EQ(a.Get()->GetInstanceID(), 0);
    EXPECT_EQ(ObjectAPI::GetHashCode(a), 0);
    EXPECT_TRUE(ObjectAPI::IdentityEquals(a, none));
    EXPECT_TRUE(ObjectAPI::IdentityEquals(a, b));
    EXPECT_FALSE(ObjectAPI::IsTrue(a));
    EXPECT_TRUE(ObjectAPI::Equals(a, String::New("text")));
    EXPECT_EQ(ObjectAPI::ToString(a)->ToUtf8(), "null");
    EXPECT_THROW(ObjectAPI::set_name(a, String::New("x")), System::ManagedException);

    // Destroying what is gone, or null, does nothing.
    ObjectAPI::Destroy(a);
    ObjectAPI::Destroy(none);
    ObjectAPI::DontDestroyOnLoad(none);
}

TEST(EngineObjects, DestroyIsDeferred)
{
    Ref<ZorvoEngine::Object> a = NewGameObject("Deferred");
    ObjectAPI::Destroy(a);
    EXPECT_TRUE(ObjectAPI::IsTrue(a)); // still live until the delayed call runs
    RunDelayedCalls();
    EXPECT_FALSE(ObjectAPI::IsTrue(a));

    Ref<ZorvoEngine::Object> b = NewGameObject("Deferred too");
    ObjectAPI::DestroyObject(b, 0.0f);
    EXPECT_TRUE(ObjectAPI::IsTrue(b));
    RunDelayedCalls();
    EXPECT_FALSE(ObjectAPI::IsTrue(b));
}

TEST(EngineObjects, DontDestroyOnLoadAppendsEachCall)
{
    Ref<ZorvoEngine::Object> a = NewGameObject("Kept");
    const int id = a->GetInstanceID();
    ObjectAPI::DontDestroyOnLoad(a);
    ObjectAPI::DontDestroyOnLoad(a);
    const auto& ids = GetSceneManager().GetDontDestroyOnLoadIDs();
    EXPECT_EQ(std::count(ids.begin(), ids.end(), id), 2);
    ObjectAPI::DestroyImmediate(a);
}

TEST(EngineObjects, InstantiateNamesClones)
{
    Ref<ZorvoEngine::Object> a = NewGameObject("Unit");
    Ref<ZorvoEngine::Object> clone = ObjectAPI::Instantiate(a);
    ASSERT_NE(clone.Get(), nullptr);
    EXPECT_NE(clone.Get(), a.Get());
    EXPECT_EQ(ObjectAPI::ToString(clone)->ToUtf8(), "Unit(Clone) (ZorvoEngine.GameObject)");
    Ref<ZorvoEngine::Object> again =
        ObjectAPI::Instantiate(clone, ZorvoEngine::Vector3::Make(1, 2, 3), ZorvoEngine::Quaternion::get_identity());
    EXPECT_EQ(ObjectAPI::ToString(again)->ToUtf8(), "Unit(Clone)(Clone) (ZorvoEngine.GameObject)");

    try
    {
        ObjectAPI::Instantiate(Ref<ZorvoEngine::Object>());
        ADD_FAILURE();
    }
    catch (const System::ManagedException& e)
    {
        EXPECT_EQ(e.Get()->GetClass(), System::ArgumentException::StaticClass());
        EXPECT_EQ(e.Get()->get_Message()->ToUtf8(), "The Object you want to instantiate is null.");
    }
    ObjectAPI::DestroyImmediate(again);
    ObjectAPI::DestroyImmediate(clone);
    // A dead source passes the argument check and fails in the native call.
    try
    {
        ObjectAPI::Instantiate(clone);
        ADD_FAILURE();
    }
    catch (const System::ManagedException& e)
    {
        EXPECT_EQ(e.Get()->GetClass(), System::NullReferenceException::StaticClass());
    }
    ObjectAPI::DestroyImmediate(a);
}
