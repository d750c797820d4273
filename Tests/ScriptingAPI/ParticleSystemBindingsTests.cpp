#include "Platform/Managed/Runtime.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/Transform/Transform.h"
#include "ScriptingAPI/Bindings/ParticleSystemBindings.h"
#include "Tests/ScriptingAPI/ScriptTestSupport.h"

#include <gtest/gtest.h>

namespace ParticleBindingsTesting
{
::ParticleSystem& NativeSystem(Zorvo::GameObject& go)
{
    return *static_cast<::ParticleSystem*>(go.GetComponentDerivedFrom(ClassID_ParticleSystem));
}

System::Ref<ZorvoEngine::ParticleSystem> Wrapper(Zorvo::GameObject& go)
{
    return ZorvoEngine::CheckedCast<ZorvoEngine::ParticleSystem>(
        System::Ref<System::Object>(GetScriptingObjectOf(&NativeSystem(go))));
}

Zorvo::GameObject* MakeEffect(const char* name, Zorvo::GameObject* parent, bool withSystem)
{
    Zorvo::GameObject* go = withSystem ? CreateGameObjectWithComponents(name, "Transform", "ParticleSystem", nullptr)
                                       : CreateGameObjectWithComponents(name, "Transform", nullptr);
    if (parent != nullptr)
        static_cast<Transform*>(go->GetTransform())->SetParent(static_cast<Transform*>(parent->GetTransform()));
    if (withSystem)
    {
        NativeSystem(*go).Stop();
        NativeSystem(*go).Clear();
    }
    return go;
}
} // namespace ParticleBindingsTesting
using namespace ParticleBindingsTesting;

TEST(ParticleSystemBindings, PropertiesAndPlayback)
{
    Zorvo::GameObject* go = MakeEffect("Effect", nullptr, true);
    ::ParticleSystem& native = NativeSystem(*go);
    System::Ref<ZorvoEngine::ParticleSystem> system = Wrapper(*go);
    native.GetSettings().startDelay = 0.25f;
    native.GetInitialModule().startLifetime.SetTwoConstants(2.0f, 4.0f);
    EXPECT_EQ(system->get_startDelay(), 0.25f);
    EXPECT_EQ(system->get_startLifetime(), 1.0f) << "the scalar, not a constant";
    system->set_loop(false);
    EXPECT_FALSE(native.GetSettings().looping);
    system->set_playbackSpeed(-2.0f);
    EXPECT_EQ(native.GetSettings().speed, -2.0f) << "stored unchecked";

    system->Play(false);
    EXPECT_TRUE(native.IsPlaying());
    system->Stop(false);
    system->Clear(false);
    EXPECT_FALSE(native.IsPlaying());
    EXPECT_EQ(native.GetParticleCount(), 0u);

    DestroyGameObjectHierarchy(*go);
    for (auto call : {+[](ZorvoEngine::ParticleSystem& s) { s.get_startDelay(); },
                      +[](ZorvoEngine::ParticleSystem& s) { s.get_startLifetime(); },
                      +[](ZorvoEngine::ParticleSystem& s) { s.set_loop(true); },
                      +[](ZorvoEngine::ParticleSystem& s) { s.Play(false); },
                      +[](ZorvoEngine::ParticleSystem& s) { s.Stop(false); },
                      +[](ZorvoEngine::ParticleSystem& s) { s.Clear(false); }})
        EXPECT_EQ(ScriptTestSupport::ExceptionText([&] { call(*system); }), "NullReferenceException: ");
}

TEST(ParticleSystemBindings, WithChildrenStopsAtAChildWithoutASystem)
{
    Zorvo::GameObject* root = MakeEffect("Root", nullptr, true);
    Zorvo::GameObject* first = MakeEffect("First", root, true);
    Zorvo::GameObject* bare = MakeEffect("Bare", root, false);
    Zorvo::GameObject* grandchild = MakeEffect("Grandchild", bare, true);
    Wrapper(*root)->Play();
    EXPECT_TRUE(NativeSystem(*root).IsPlaying());
    EXPECT_TRUE(NativeSystem(*first).IsPlaying());
    EXPECT_FALSE(NativeSystem(*grandchild).IsPlaying()) << "below a child without a system";
    Wrapper(*root)->Stop();
    Wrapper(*root)->Clear();
    EXPECT_FALSE(NativeSystem(*first).IsPlaying());
    DestroyGameObjectHierarchy(*root);
}
