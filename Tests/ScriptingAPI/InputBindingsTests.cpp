#include "ScriptingAPI/Bindings/InputBindings.h"

#include "Platform/Managed/Exception.h"
#include "Runtime/Input/InputManager.h"

#include <gtest/gtest.h>

#include <functional>

using namespace ZorvoEngine;
using System::String;

namespace
{
std::string ArgumentError(const std::function<void()>& f)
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

TEST(InputBindings, KeyAndButtonRanges)
{
    EXPECT_FALSE(Input::GetKeyInt(0));
    EXPECT_FALSE(Input::GetKeyDownInt(0));
    EXPECT_FALSE(Input::GetKeyInt(569));
    for (int bad : {570, -1})
    {
        EXPECT_EQ(ArgumentError([&] { Input::GetKeyInt(bad); }), "ArgumentException: Invalid KeyCode enum.");
        EXPECT_EQ(ArgumentError([&] { Input::GetKeyDownInt(bad); }), "ArgumentException: Invalid KeyCode enum.");
    }
    EXPECT_FALSE(Input::GetMouseButton(6));
    for (int bad : {7, -1})
    {
        EXPECT_EQ(ArgumentError([&] { Input::GetMouseButton(bad); }), "ArgumentException: Invalid mouse button index.");
        EXPECT_EQ(ArgumentError([&] { Input::GetMouseButtonUp(bad); }), "ArgumentException: Invalid mouse button index.");
    }
}

TEST(InputBindings, PointerAndComposition)
{
    InputManager& input = GetInputManager();
    input.SetMousePosition(12, 34);
    input.SetScrollDelta(0, -3);
    const Vector3 p = Input::get_mousePosition();
    EXPECT_EQ(p.x, 12.0f);
    EXPECT_EQ(p.y, 34.0f);
    EXPECT_EQ(p.z, 0.0f);
    EXPECT_EQ(Input::get_mouseScrollDelta().y, -3.0f);
    EXPECT_FALSE(Input::get_mousePresent());

    input.SetCompositionString("zh");
    EXPECT_EQ(Input::get_compositionString()->ToUtf8(), "zh");
    Input::set_compositionCursorPos(Vector2::Make(5, 6));
    EXPECT_EQ(input.GetCompositionCursorY(), 6.0f);
    Input::set_imeCompositionMode(1);
    EXPECT_EQ(input.GetIMECompositionMode(), 1);
}
