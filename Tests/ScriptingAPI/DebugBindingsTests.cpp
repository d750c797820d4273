#include "ScriptingAPI/Bindings/DebugBindings.h"

#include "Platform/Managed/Box.h"
#include "Platform/Managed/Exception.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

using namespace ZorvoEngine;
using System::Ref;
using System::String;

TEST(DebugBindings, LevelsModesAndContext)
{
    Zorvo::GameObject* go = CreateGameObjectWithComponents("Context", "Transform", nullptr);
    Ref<ZorvoEngine::Object> context(static_cast<ZorvoEngine::Object*>(GetScriptingObjectOf(go)));
    LogCapture log;
    Debug::Log(String::New("plain"));
    Debug::LogWarning(String::New("careful"), context);
    Debug::LogError(System::Box(42));
    Debug::Internal_Log(7, String::New("odd level"), nullptr);
    Debug::Internal_Log(-1, String::New("negative level"), nullptr);
    Debug::Log(nullptr);
    const auto entries = log.Entries();
    ASSERT_EQ(entries.size(), 6u);
    const struct { const char* text; int mode; int id; } expected[] = {
        {"plain", 0x4400, 0},
        {"careful", 0x4200, context->GetInstanceID()},
        {"42", 0x4100, 0},
        {"odd level", 0x204000, 0},
        {"negative level", 0x204000, 0},
        {"Null", 0x4400, 0},
    };
    for (size_t i = 0; i < entries.size(); ++i)
    {
        EXPECT_EQ(entries[i].message, expected[i].text);
        EXPECT_EQ(entries[i].mode, expected[i].mode) << expected[i].text;
        EXPECT_EQ(entries[i].instanceID, expected[i].id) << expected[i].text;
    }
    // The context forms of error and warning refuse a null message.
    EXPECT_THROW(Debug::LogError(nullptr, context), System::ManagedException);
    EXPECT_THROW(Debug::LogWarning(nullptr, context), System::ManagedException);
    DestroyObjectChecked(go);
}

TEST(DebugBindings, DrawingAndBreakDoNothing)
{
    LogCapture log;
    Debug::DrawLine(Vector3::get_zero(), Vector3::get_one());
    Debug::DrawDirectionLine(Vector3::get_zero(), Vector3::get_up(), Color::get_red(), 1.0f, false);
    Debug::Break();
    EXPECT_EQ(log.Size(), 0u);
    EXPECT_FALSE(Debug::get_isDebugBuild()); // no build settings loaded
}
