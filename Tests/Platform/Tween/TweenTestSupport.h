#pragma once
// A float target for the kit's tests and a recorder of callback order.

#include "Platform/Managed/Runtime.h"
#include "Platform/Tween/Tween.h"

#include <gtest/gtest.h>

#include <string>

namespace TweenTesting
{
inline const bool kRuntime = (System::RuntimeInitialize("Tween Test Domain"), true);

struct Value
{
    float v = 0;
    System::Ref<Tweening::Tweener> To(float end, float duration)
    {
        return Tweening::Tweens::ToFloat([this] { return v; }, [this](float x) { v = x; }, end, duration);
    }
};

// Callbacks append their name to a trace.
struct Trace
{
    std::string text;
    System::Ref<Tweening::TweenCallback> Add(std::string name)
    {
        return Tweening::TweenCallback::New([this, name] { text += (text.empty() ? "" : " ") + name; });
    }
};

class KitTest : public ::testing::Test
{
protected:
    void SetUp() override { Tweening::Tweens::ResetForTests(); }
    void TearDown() override { Tweening::Tweens::ResetForTests(); }
    static void Frames(int count, float dt)
    {
        for (int i = 0; i < count; ++i)
            Tweening::Tweens::Update(dt);
    }
};
} // namespace TweenTesting
