#pragma once
// Turns the four part textures of a dressed model into one atlas texture that matches the
// rectangles the mesh combine gives the combined UVs: an atlas of one rectangle per part texture,
// drawn one frame later by the compositor with pooled quads under the component's camera.

#include "Game/Behaviour/GameBehaviour.h"
#include "Game/Characters/InstancePool.h"
#include "Game/Foundation/ObjectPool.h"
#include "Game/Utilities/AtlasCompositor.h"

#include <array>
#include <memory>
#include <optional>

namespace ZorvoEngine
{
class Camera;
class RenderTexture;
class Texture;
} // namespace ZorvoEngine

namespace Game
{
class AtlasPartSet;

class AtlasLayout : public System::Object
{
    ZORVO_CLASS(AtlasLayout, System::Object)

public:
    int32_t width = 0;
    int32_t height = 0;
    std::array<System::Ref<ZorvoEngine::Texture>, 4> textures;
    std::array<ZorvoEngine::Rect, 4> rects{};

    // Size and the present parts' atlas rectangles; the caller sets the textures.
    void CopyFrom(const AtlasPartSet& set);
};

// Five atlas entries with slot numbers 0-4.
class AtlasJob : public System::Object
{
    ZORVO_CLASS(AtlasJob, System::Object)

public:
    AtlasJob();
    std::array<std::shared_ptr<UMAUtility::AtlasTextureEntry>, 5> slots;
    void Reset();
};

class AtlasRenderer final : public GameBehaviour
{
    ZORVO_CLASS(AtlasRenderer, GameBehaviour)

public:
    System::Ref<ZorvoEngine::Camera> camera;
    // A component on the quad prefab (an object with a renderer whose unit quad is centred on its origin).
    System::Ref<ZorvoEngine::Component> quadTemplate;
    std::unique_ptr<InstancePool> quadPool;
    std::unique_ptr<ObjectPool<AtlasJob>> jobPool;

    // The last renderer that woke up.
    static System::Ref<AtlasRenderer>& Instance();

    void Awake();
    void Start() { InitPools(); }
    void InitPools();
    // The render routine; the caller starts it. The target must exist.
    System::Ref<System::IEnumerator> Render(System::Ref<ZorvoEngine::RenderTexture> target, System::Ref<AtlasLayout> layout);

    static System::Ref<ZorvoEngine::Material> GetMaterial();
    // The compositor's pass with the second texture always the entry's texture 0.
    static void DrawQuads(const UMAUtility::UMAAtlas& atlas, int32_t channel, ZorvoEngine::Camera* camera,
                          const UMAUtility::AtlasCompositor::Quads& quads, ZorvoEngine::RenderTexture* target);
};
} // namespace Game
