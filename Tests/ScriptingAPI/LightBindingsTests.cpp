#include "ScriptingAPI/Bindings/LightBindings.h"

#include "Runtime/Lighting/Light.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/ScriptingGlue.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"

#include <gtest/gtest.h>

TEST(LightBindings, ScriptSettersChangeTheEngineLight)
{
    Zorvo::GameObject* go = CreateGameObjectWithComponents("Sun", "Transform", "Light", nullptr);
    ASSERT_NE(go, nullptr);
    auto* native = static_cast<::Light*>(go->GetComponentExactClassID(ClassID_Light));
    System::Ref<ZorvoEngine::Light> light =
        ZorvoEngine::CheckedCast<ZorvoEngine::Light>(System::Ref<System::Object>(GetScriptingObjectOf(native)));
    ASSERT_TRUE(light.Get() != nullptr);

    light->set_type(1);
    light->set_color(ZorvoEngine::Color{1.0f, 0.5f, 0.25f, 1.0f});
    light->set_intensity(2.0f);
    light->set_bounceIntensity(0.5f);
    light->set_shadows(2);
    light->set_shadowStrength(0.75f);
    EXPECT_EQ(native->GetType(), kLightDirectional);
    EXPECT_EQ(native->GetColor().g, 0.5f);
    EXPECT_EQ(native->GetColor().b, 0.25f);
    EXPECT_EQ(native->GetIntensity(), 2.0f);
    EXPECT_EQ(native->GetBounceIntensity(), 0.5f);
    EXPECT_EQ(native->GetShadowType(), 2);
    EXPECT_EQ(native->GetShadowStrength(), 0.75f);
    DestroyGameObjectHierarchy(*go);
}
