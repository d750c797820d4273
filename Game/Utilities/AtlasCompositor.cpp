#include "Game/Utilities/AtlasCompositor.h"

#include "Platform/Managed/Exception.h"
#include "ScriptingAPI/Bindings/CameraBindings.h"
#include "ScriptingAPI/Bindings/MaterialBindings.h"
#include "ScriptingAPI/Bindings/ObjectBindings.h"
#include "ScriptingAPI/Bindings/RendererBindings.h"
#include "ScriptingAPI/Bindings/TextureBindings.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"

#include <cmath>

namespace Game::UMAUtility
{
using System::Ref;
using System::String;
using ZorvoEngine::Material;

namespace
{
bool IsDead(const System::Object* object) { return object == nullptr || !object->IsAliveForEquality(); }

Ref<String> S(const char16_t* text) { return String::New(std::u16string_view(text)); }

ZorvoEngine::Color ToColor(ZorvoEngine::Color32 c)
{
    return ZorvoEngine::Color{c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f};
}

Ref<Material>& CachedMaterial()
{
    static Ref<Material> material;
    return material;
}

// The entry's texture at an index; an index past the array throws IndexOutOfRangeException.
ZorvoEngine::Texture* TextureAt(const AtlasTextureEntry& entry, int32_t index)
{
    if (entry.textures.Get() == nullptr)
        System::ThrowNullReferenceException();
    if (index < 0 || index >= entry.textures->get_Length())
        System::ThrowIndexOutOfRangeException();
    return (*entry.textures)[index].Get();
}
} // namespace

Ref<Material> AtlasCompositor::CreateQuadMaterial()
{
    Ref<Material>& cached = CachedMaterial();
    if (IsDead(cached.Get()))
    {
        Ref<ZorvoEngine::Shader> shader = ZorvoEngine::Shader::Find(S(kShaderName));
        if (IsDead(shader.Get()))
            return nullptr;
        cached = System::New<Material>(shader);
    }
    return System::New<Material>(cached);
}

void AtlasCompositor::ReleaseQuadMaterialForTests() { CachedMaterial() = nullptr; }

std::vector<std::shared_ptr<AtlasTextureEntry>> AtlasCompositor::SortByArea(
    const std::vector<std::shared_ptr<AtlasTextureEntry>>& entries)
{
    std::vector<std::shared_ptr<AtlasTextureEntry>> sorted = entries;
    for (size_t i = 0; i + 1 < sorted.size(); ++i)
    {
        size_t m = i;
        for (size_t j = i + 1; j < sorted.size(); ++j)
            if (sorted[j]->GetArea() > sorted[m]->GetArea())
                m = j;
        if (m != i)
            std::swap(sorted[i], sorted[m]);
    }
    return sorted;
}

ZorvoEngine::Vector3 AtlasCompositor::QuadPosition(const ZorvoEngine::Rect& r, ZorvoEngine::Vector2 atlasSize)
{
    return ZorvoEngine::Vector3{r.get_x() + (r.get_width() - atlasSize.x) * 0.5f, r.get_y() + (r.get_height() - atlasSize.y) * 0.5f,
                                3.0f};
}

Ref<ZorvoEngine::RenderTexture> AtlasCompositor::Render(const UMAAtlas& atlas, int32_t channel, ZorvoEngine::Camera* camera,
                                                        const Quads& quads)
{
    Ref<ZorvoEngine::RenderTexture> target = System::New<ZorvoEngine::RenderTexture>();
    target->Ctor(static_cast<int32_t>(std::floor(atlas.size.x)), static_cast<int32_t>(std::floor(atlas.size.y)), 0, kRenderFormat,
                 0);
    RenderInto(atlas, channel, camera, quads, target.Get());
    return target;
}

void AtlasCompositor::RenderInto(const UMAAtlas& atlas, int32_t channel, ZorvoEngine::Camera* camera, const Quads& quads,
                                 ZorvoEngine::RenderTexture* target, bool secondFromFirst)
{
    for (size_t i = 0; i < atlas.rects.size(); ++i)
    {
        if (i >= quads.size())
            System::ThrowIndexOutOfRangeException();
        const AtlasRect& placed = atlas.rects[i];
        ZorvoEngine::Transform* quad = quads[i].Get();
        if (quad == nullptr || placed.entry == nullptr)
            System::ThrowNullReferenceException();
        const AtlasTextureEntry& entry = *placed.entry;
        const ZorvoEngine::Rect& r = placed.rect;
        if (channel == 0)
        {
            quad->set_localScale(ZorvoEngine::Vector3{r.get_width(), r.get_height(), 1.0f});
            quad->set_localPosition(QuadPosition(r, atlas.size));
        }
        ZorvoEngine::Texture* texture = TextureAt(entry, channel);
        if (!IsDead(texture))
        {
            texture->set_filterMode(0);
            ZorvoEngine::Texture* first = TextureAt(entry, 0);
            if (!IsDead(first))
                first->set_filterMode(0);
        }
        Ref<ZorvoEngine::Renderer> renderer = quad->get_gameObject()->GetComponent<ZorvoEngine::Renderer>();
        if (IsDead(renderer.Get()))
            System::ThrowNullReferenceException();
        Ref<Material> material = System::As<Material>(renderer->get_sharedMaterial());
        if (IsDead(material.Get()))
            System::ThrowNullReferenceException();
        material->SetColor(S(kScaleOffset), entry.GetScaleOffset());
        material->SetTexture(S(kMainTexture), Ref<ZorvoEngine::Object>(IsDead(texture) ? nullptr : texture));
        if (secondFromFirst)
            material->SetTexture(S(kSecondTexture), Ref<ZorvoEngine::Object>(TextureAt(entry, 0)));
        else if (entry.GetTextureCount() > 1)
            material->SetTexture(S(kSecondTexture), Ref<ZorvoEngine::Object>(TextureAt(entry, 1)));
        material->SetColor(S(kMultiplyColour), ToColor(entry.GetMultiplier(channel)));
        material->SetColor(S(kAddColour), ToColor(entry.GetAdditive(channel)));
        quad->get_gameObject()->SetActive(true);
    }
    if (camera == nullptr || target == nullptr)
        System::ThrowNullReferenceException();
    target->set_filterMode(0);
    Ref<ZorvoEngine::Object> previous = camera->get_targetTexture();
    camera->set_targetTexture(Ref<ZorvoEngine::Object>(target));
    camera->Render();
    camera->set_targetTexture(previous);
    for (size_t i = 0; i < atlas.rects.size(); ++i)
        quads[i]->get_gameObject()->SetActive(false);
    target->set_filterMode(1);
    target->set_wrapMode(1);
}
} // namespace Game::UMAUtility
