#include "ScriptingAPI/Bindings/ComponentBindings.h"

#include "Platform/Managed/Exception.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/ScriptingManager.h"
#include "Runtime/ObjectModel/ClassIDs.h"
#include "ScriptingAPI/Bindings/ObjectBindings.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Tests/ScriptingAPI/ScriptTestSupport.h"

#include <gtest/gtest.h>

#include <functional>

using namespace ZorvoEngine;
using System::Ref;
using System::String;

namespace
{
using ScriptTestSupport::ExceptionText;
} // namespace

TEST(ComponentBindings, OwnerTransformAndTags)
{
    Zorvo::GameObject* go = CreateGameObjectWithComponents("Owner", "Transform", nullptr);
    Ref<Component> transform = System::As<Component>(Ref<System::Object>(GetScriptingObjectOf(go->GetComponentPtrAtIndex(0))));
    ASSERT_NE(transform.Get(), nullptr);
    EXPECT_EQ(ComponentAPI::get_gameObject(transform).Get(), GetScriptingObjectOf(go));
    EXPECT_EQ(ComponentAPI::get_transform(transform).Get(), transform.Get());

    EXPECT_TRUE(ComponentAPI::CompareTag(transform, String::New("Untagged")));
    EXPECT_FALSE(ComponentAPI::CompareTag(transform, String::New("MainCamera")));
    EXPECT_EQ(ExceptionText([&] { ComponentAPI::CompareTag(transform, nullptr); }),
              "NullReferenceException: Tag: tag name is null.");
    EXPECT_EQ(ExceptionText([&] { ComponentAPI::CompareTag(transform, String::New("Nope")); }),
              "ZorvoException: Tag: Nope is not defined.");

    DestroyObjectChecked(go);
    // A dead receiver raises the null-reference error with no message.
    EXPECT_EQ(ExceptionText([&] { ComponentAPI::get_gameObject(transform); }), "NullReferenceException: ");
}

namespace ScriptAPITestScripts
{
class Sentry : public ZorvoEngine::MonoBehaviour
{
    ZORVO_CLASS(Sentry, ZorvoEngine::MonoBehaviour)
};
ZORVO_DEFINE_CLASS_IN(Sentry, "Assembly-CSharp.dll", "Watch", "Sentry") {}
} // namespace ScriptAPITestScripts

TEST(BehaviourBindings, EnabledAndActiveState)
{
    Zorvo::GameObject* go = CreateGameObjectWithComponents("Post", "Transform", nullptr);
    System::ClassInfo* klass = ScriptAPITestScripts::Sentry::StaticClass();
    ::Object* native = ScriptTestSupport::AddScriptBehaviour(*go, klass);
    ASSERT_NE(native, nullptr);
    go->Activate();
    Ref<ZorvoEngine::Behaviour> b = System::As<ZorvoEngine::Behaviour>(Ref<System::Object>(GetScriptingObjectOf(native)));
    ASSERT_NE(b.Get(), nullptr);

    EXPECT_TRUE(BehaviourAPI::get_enabled(b));
    EXPECT_TRUE(BehaviourAPI::get_isActiveAndEnabled(b));
    BehaviourAPI::set_enabled(b, false);
    EXPECT_FALSE(BehaviourAPI::get_enabled(b));
    EXPECT_FALSE(BehaviourAPI::get_isActiveAndEnabled(b));
    BehaviourAPI::set_enabled(b, true);
    go->SetActive(false);
    EXPECT_TRUE(BehaviourAPI::get_enabled(b));
    EXPECT_FALSE(BehaviourAPI::get_isActiveAndEnabled(b)); // enabled, but its game object is inactive
    EXPECT_EQ(ObjectAPI::ToString(Ref<ZorvoEngine::Object>(b.Get()))->ToUtf8(), "Post (Watch.Sentry)");

    // The GUI-layout flag starts on and follows the script's setting.
    Ref<ZorvoEngine::MonoBehaviour> mb = System::As<ZorvoEngine::MonoBehaviour>(Ref<System::Object>(b.Get()));
    auto* behaviour = static_cast<::MonoBehaviour*>(native);
    EXPECT_TRUE(behaviour->GetUseGUILayout());
    MonoBehaviourAPI::set_useGUILayout(mb, false);
    EXPECT_FALSE(behaviour->GetUseGUILayout());
    MonoBehaviourAPI::set_useGUILayout(mb, true);
    EXPECT_TRUE(behaviour->GetUseGUILayout());

    DestroyObjectChecked(go);
    EXPECT_THROW(BehaviourAPI::get_enabled(b), System::ManagedException);
    EXPECT_EQ(ExceptionText([&] { MonoBehaviourAPI::set_useGUILayout(mb, false); }), "NullReferenceException: ");
}
