#include "Game/Characters/AtlasRenderer.h"

#include "Game/Characters/MeshCombiner.h"
#include "Game/Characters/ModelAssets.h"
#include "Game/Foundation/GameClasses.h"
#include "Platform/Managed/ClassInfo.h"
#include "ScriptingAPI/Bindings/CameraBindings.h"
#include "ScriptingAPI/Bindings/MaterialBindings.h"
#include "ScriptingAPI/Bindings/ObjectBindings.h"
#include "ScriptingAPI/Bindings/RendererBindings.h"
#include "ScriptingAPI/Bindings/SpriteBindings.h"
#include "ScriptingAPI/Bindings/TextureBindings.h"

namespace Game
{
GAME_DEFINE_CLASS(AtlasLayout) {}
GAME_DEFINE_CLASS(AtlasJob) {}
GAME_DEFINE_CLASS(AtlasRenderer)
{
    ZORVO_METHOD(Awake);
    ZORVO_METHOD(Start);
}

using System::Ref;
using UMAUtility::AtlasCompositor;
using UMAUtility::AtlasRect;
using UMAUtility::AtlasTextureEntry;
using UMAUtility::UMAAtlas;

void AtlasLayout::CopyFrom(const AtlasPartSet& set)
{
    width = set.atlasWidth;
    height = set.atlasHeight;
    for (int32_t k = 0; k < AtlasPartSet::kSlotCount; ++k)
        if (!IsDead(set.parts[size_t(k)].Get()))
            rects[size_t(k)] = set.parts[size_t(k)]->atlasRect;
}

AtlasJob::AtlasJob()
{
    for (int32_t i = 0; i < 5; ++i)
    {
        slots[size_t(i)] = std::make_shared<AtlasTextureEntry>();
        slots[size_t(i)]->slot = i;
    }
}

void AtlasJob::Reset()
{
    for (auto& slot : slots)
        slot->Clear();
}

Ref<AtlasRenderer>& AtlasRenderer::Instance()
{
    static Ref<AtlasRenderer> instance;
    return instance;
}

void AtlasRenderer::Awake()
{
    Instance() = Ref<AtlasRenderer>(this);
    ZorvoEngine::ObjectAPI::DontDestroyOnLoad(Ref<ZorvoEngine::Object>(CachedGameObject().Get()));
}

void AtlasRenderer::InitPools()
{
    Ref<ZorvoEngine::GameObject> prefab = IsDead(quadTemplate.Get()) ? nullptr : quadTemplate->get_gameObject();
    quadPool = std::make_unique<InstancePool>(prefab, nullptr, ZorvoEngine::Vector3{0, 0, 3}, ZorvoEngine::Quaternion{0, 0, 0, 1});
    jobPool = std::make_unique<ObjectPool<AtlasJob>>(32, 32);
}

Ref<ZorvoEngine::Material> AtlasRenderer::GetMaterial() { return AtlasCompositor::CreateQuadMaterial(); }

void AtlasRenderer::DrawQuads(const UMAAtlas& atlas, int32_t channel, ZorvoEngine::Camera* camera,
                              const AtlasCompositor::Quads& quads, ZorvoEngine::RenderTexture* target)
{
    AtlasCompositor::RenderInto(atlas, channel, camera, quads, target, true);
}

Ref<System::IEnumerator> AtlasRenderer::Render(Ref<ZorvoEngine::RenderTexture> target, Ref<AtlasLayout> layout)
{
    Ref<AtlasRenderer> self(this);
    Ref<AtlasJob> job = jobPool->Get();
    for (int32_t k = 0; k < 4; ++k)
    {
        const Ref<ZorvoEngine::Texture>& texture = layout->textures[size_t(k)];
        if (IsDead(texture.Get()))
            continue;
        AtlasTextureEntry& slot = *job->slots[size_t(k)];
        slot.textures = System::Array<Ref<ZorvoEngine::Texture>>::New(1);
        // Only a plain 2D texture is taken; another kind leaves the element empty.
        if (System::As<ZorvoEngine::Texture2D>(texture).Get() != nullptr)
            (*slot.textures)[0] = texture;
    }
    UMAAtlas atlas(target->get_width(), target->get_height());
    atlas.channelCount = job->slots[0]->GetTextureCount();
    const float sx = float(target->get_width()) / float(layout->width);
    const float sy = float(target->get_height()) / float(layout->height);
    atlas.resolutionScale = ZorvoEngine::Vector2{sx, sy};
    for (int32_t k = 0; k < 5; ++k)
    {
        const std::shared_ptr<AtlasTextureEntry>& slot = job->slots[size_t(k)];
        if (slot->textures.Get() == nullptr)
            continue;
        const ZorvoEngine::Rect r = k < 4 ? layout->rects[size_t(k)] : ZorvoEngine::Rect::Make(0, 0, 0, 0);
        atlas.rects.push_back(AtlasRect{slot, ZorvoEngine::Rect::MinMaxRect(r.get_x() * sx, r.get_y() * sy,
                                                                              (r.get_x() + r.get_width()) * sx,
                                                                              (r.get_y() + r.get_height()) * sy)});
    }
    AtlasCompositor::Quads quads;
    for (size_t i = 0; i < atlas.rects.size(); ++i)
    {
        Ref<ZorvoEngine::GameObject> quad = quadPool->Get();
        Ref<ZorvoEngine::Renderer> renderer = quad->GetComponent<ZorvoEngine::Renderer>();
        if (!IsDead(renderer.Get()) && IsDead(renderer->get_sharedMaterial().Get()))
            renderer->set_sharedMaterial(Ref<ZorvoEngine::Object>(AtlasCompositor::CreateQuadMaterial().Get()));
        quad->get_transform()->set_parent(CachedTransform());
        quad->SetActive(false);
        quads.push_back(quad->get_transform());
    }
    co_yield nullptr;
    if (IsDead(self.Get()))
        co_return;
    camera->set_orthographicSize(atlas.size.y * 0.5f);
    AtlasCompositor::RenderInto(atlas, 0, camera.Get(), quads, target.Get());
    for (const Ref<ZorvoEngine::Transform>& quad : quads)
        quadPool->Release(quad->get_gameObject());
    job->Reset();
    jobPool->Release(job);
}
} // namespace Game
