#include "ScriptingAPI/Bindings/ComponentBindings.h"

#include "Platform/Managed/Exception.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"

#include <gtest/gtest.h>

using namespace ZorvoEngine;
using System::Ref;
using System::String;

namespace
{
std::string ExceptionText(const std::function<void()>& f)
{
    try
    {
        f();
    }
    catch (const System::ManagedException& e)
    {
        return std::string(e.Get()->GetClass()->name) + ": " + e.Get()->get_Message()->ToUtf8();
    }
    return "no exception";
}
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
