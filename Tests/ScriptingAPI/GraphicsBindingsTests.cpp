#include "ScriptingAPI/Bindings/GraphicsBindings.h"

#include "Runtime/Camera/GUILayer.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/ScriptingGlue.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

using System::Ref;

TEST(GraphicsBindings, DrawTextureRefusesANullTextureAndHitTestsFindNothingOnAnEmptyLayer)
{
    ZorvoEngine::InternalDrawTextureArguments arguments{};
    arguments.screenRect = ZorvoEngine::Rect{0, 0, 16, 16};
    arguments.sourceRect = ZorvoEngine::Rect{0, 0, 1, 1};
    arguments.color = ZorvoEngine::Color32{255, 255, 255, 255};
    {
        LogCapture log;
        ZorvoEngine::Graphics::DrawTexture(arguments);
        EXPECT_TRUE(log.Contains("DrawGUITexture: texture is null"));
    }

    Zorvo::GameObject* go = CreateGameObjectWithComponents("Layer", "Transform", "GUILayer", nullptr);
    ASSERT_NE(go, nullptr);
    Ref<ZorvoEngine::GUILayer> layer = ZorvoEngine::CheckedCast<ZorvoEngine::GUILayer>(
        Ref<System::Object>(GetScriptingObjectOf(go->GetComponentExactClassID(ClassID_GUILayer))));
    ASSERT_TRUE(layer.Get() != nullptr);
    EXPECT_TRUE(layer->HitTest(ZorvoEngine::Vector3{5, 5, 0}).Get() == nullptr);
    DestroyGameObjectHierarchy(*go);
}
