#include "Tests/Support/UI/UIScene.h"

#include "Runtime/Memory/MemoryLabels.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/ScriptingGlue.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/ObjectModel/ClassIDs.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Sprites/Sprite.h"
#include "Runtime/Text/Font.h"
#include "ScriptingAPI/Bindings/TextGeneratorBindings.h"
#include "Runtime/Textures/Image/TextureFormat.h"
#include "Runtime/Transform/Transform.h"
#include "Tools/SampleData/SampleData.h"

#include <vector>

namespace UITest
{
namespace
{
Ref<GameObject> WrapperOf(Zorvo::GameObject* native)
{
    return ZorvoEngine::CheckedCast<GameObject>(Ref<System::Object>(GetScriptingObjectOf(native)));
}
} // namespace

Ref<GameObject> MakeCanvas(const char* name, int renderMode)
{
    Zorvo::GameObject* native = CreateGameObjectWithComponents(name, "RectTransform", "Canvas", nullptr);
    Ref<GameObject> go = WrapperOf(native);
    go->GetComponent<ZorvoEngine::Canvas>()->set_renderMode(renderMode);
    return go;
}

Ref<GameObject> MakeUIObject(const char* name, const Ref<GameObject>& parent, Rect rect)
{
    Zorvo::GameObject* native = CreateGameObjectWithComponents(name, "RectTransform", "CanvasRenderer", nullptr);
    Ref<GameObject> go = WrapperOf(native);
    Ref<ZorvoEngine::RectTransform> t = RectOf(go);
    if (parent)
        t->SetParent(parent->get_transform(), false);
    t->set_anchorMin(ZorvoEngine::Vector2{0, 0});
    t->set_anchorMax(ZorvoEngine::Vector2{0, 0});
    t->set_pivot(ZorvoEngine::Vector2{0, 0});
    t->set_anchoredPosition(ZorvoEngine::Vector2{rect.m_XMin, rect.m_YMin});
    t->set_sizeDelta(ZorvoEngine::Vector2{rect.m_Width, rect.m_Height});
    return go;
}

Ref<ZorvoEngine::RectTransform> RectOf(const Ref<GameObject>& go)
{
    return ZorvoEngine::CheckedCast<ZorvoEngine::RectTransform>(go->get_transform());
}

Ref<ZorvoEngine::Material> UIMaterial()
{
    static Ref<ZorvoEngine::Material>* material = nullptr;
    if (material == nullptr || !*material)
    {
        auto* shader = static_cast<::Shader*>(ProduceObject(ClassID_Shader, 0, kMemBaseObject, 0));
        shader->SetScript(SampleUIDefaultShaderText());
        shader->SetName("UI/Default");
        Ref<ZorvoEngine::Shader> wrapper =
            ZorvoEngine::CheckedCast<ZorvoEngine::Shader>(Ref<System::Object>(GetScriptingObjectOf(shader)));
        material = new Ref<ZorvoEngine::Material>(System::New<ZorvoEngine::Material>(wrapper));
    }
    return *material;
}

Ref<ZorvoEngine::Sprite> MakeSprite(int textureWidth, int textureHeight, Rect textureRect, ZorvoEngine::Vector4 border,
                                    float (*alphaAt)(int x, int y))
{
    auto* texture = static_cast<::Texture2D*>(ProduceObject(ClassID_Texture2D, 0, kMemBaseObject, kCreateObjectDefault));
    texture->InitTexture(textureWidth, textureHeight, kTexFormatRGBA32, 0);
    for (int y = 0; y < textureHeight; ++y)
        for (int x = 0; x < textureWidth; ++x)
            texture->SetPixel(0, x, y, ColorRGBAf(1, 1, 1, alphaAt != nullptr ? alphaAt(x, y) : 1.0f));
    texture->Apply(false, false);
    auto* sprite = static_cast<::Sprite*>(ProduceObject(ClassID_Sprite, 0, kMemBaseObject, kCreateObjectDefault));
    sprite->SetRect(Rectf(0, 0, textureRect.m_Width, textureRect.m_Height));
    sprite->SetBorder(Vector4f(border.x, border.y, border.z, border.w));
    sprite->SetPixelsToUnits(100.0f);
    SpriteRenderData& rd = sprite->GetRenderData();
    rd.texture = texture;
    rd.textureRect = Rectf(textureRect.m_XMin, textureRect.m_YMin, textureRect.m_Width, textureRect.m_Height);
    rd.textureRectOffset = Vector2f(0, 0);
    return ZorvoEngine::CheckedCast<ZorvoEngine::Sprite>(Ref<System::Object>(GetScriptingObjectOf(sprite)));
}

void DestroyNow(const Ref<GameObject>& go)
{
    if (go)
        DestroyObjectChecked(GetCachedNativePointer(go.Get()));
}

namespace
{
Ref<ZorvoEngine::Font> StaticFontOf(const std::vector<::CharacterInfo>& glyphs, int size, float lineSpacing, float ascent)
{
    auto* font = static_cast<TextRenderingPrivate::Font*>(ProduceObject(ClassID_Font, 0, kMemBaseObject, kCreateObjectDefault));
    font->SetFontSize(size);
    font->SetLineSpacing(lineSpacing);
    font->SetAscent(ascent);
    font->SetCharacterRects(glyphs.data(), glyphs.size());
    return ZorvoEngine::CheckedCast<ZorvoEngine::Font>(Ref<System::Object>(GetScriptingObjectOf(font)));
}
} // namespace

Ref<ZorvoEngine::Font> MakeStaticFont()
{
    std::vector<::CharacterInfo> glyphs(2);
    for (int i = 0; i < 2; ++i)
    {
        glyphs[i].index = 'A' + i;
        glyphs[i].width = 3.0f + float(i);
        glyphs[i].vert = Rectf(0.0f, -1.0f, 2.0f + float(i), -10.0f);
        glyphs[i].uv = Rectf(0.25f * float(i), 0.0f, 0.25f, 0.5f);
    }
    return StaticFontOf(glyphs, 32, 16.0f, 12.0f);
}

Ref<ZorvoEngine::Font> MakeMonoFont()
{
    std::vector<::CharacterInfo> glyphs;
    for (int c = 32; c < 127; ++c)
    {
        ::CharacterInfo g{};
        g.index = c;
        g.width = 10.0f;
        g.vert = Rectf(0.0f, -1.0f, 9.0f, -16.0f);
        g.uv = Rectf(0.0f, 0.0f, 0.1f, 0.1f);
        glyphs.push_back(g);
    }
    return StaticFontOf(glyphs, 20, 20.0f, 16.0f);
}
} // namespace UITest
