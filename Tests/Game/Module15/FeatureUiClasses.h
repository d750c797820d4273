#pragma once
// The feature windows' tests run on the reply fixture's engine: it registers the UI's classes too.

#include "Game/Text/GameSprites.h"
#include "ScriptingAPI/Bindings/ObjectBindings.h"
#include "Tests/Support/GameBehaviour/BehaviourTestSupport.h"
#include "Tests/Support/UI/UIScene.h"

#include <map>
#include <string>

// The engine's registrations of the UI's classes (declared as the engine declares them).
void RegisterTexture2DClass();
void RegisterCanvasClasses();
void RegisterMeshClass();
void RegisterRendererClasses();
void RegisterShaderClasses();
void RegisterCameraClass();
void RegisterGUIClasses();
void RegisterFontClass();
void RegisterSpriteClass();
void RegisterRenderTextureClass();

inline const bool gFeatureUiClassesRegistered = [] {
    for (void (*registration)() : {&RegisterTexture2DClass, &RegisterCanvasClasses, &RegisterMeshClass, &RegisterRendererClasses,
                                   &RegisterShaderClasses, &RegisterCameraClass, &RegisterGUIClasses, &RegisterFontClass,
                                   &RegisterSpriteClass, &RegisterRenderTextureClass})
        BehaviourTest::AddClassRegistration(registration);
    return true;
}();

namespace Game
{
// Sprites made on demand, one per name, named as asked.
class FeatureTestSprites final : public ISpriteSource
{
public:
    System::Ref<System::Object> GetSprite(const System::Ref<System::String>& name) override
    {
        System::Ref<ZorvoEngine::Sprite>& sprite = m_Sprites[name->ToUtf8()];
        if (!sprite)
        {
            sprite = UITest::MakeSprite(4, 4, ZorvoEngine::Rect::Make(0, 0, 4, 4));
            ZorvoEngine::ObjectAPI::set_name(System::Ref<ZorvoEngine::Object>(sprite.Get()), name);
        }
        return sprite;
    }

private:
    std::map<std::string, System::Ref<ZorvoEngine::Sprite>> m_Sprites;
};
} // namespace Game
