#pragma once
// Flat-coloured copies of a figure's character model. GhostTrail keeps a fixed row of ghosts behind
// the figure, posed like it every frame; AfterimageTrail leaves afterimages at the figure's place at
// intervals, each holding still at full colour and then fading out. Both clone the model object (the
// object of the model body), freeze the clone's animator and copy bone placements by bone name from
// the body's skinned renderer's root bone.

#include "Game/Behaviour/GameBehaviour.h"
#include "ScriptingAPI/Math/MathTypes.h"

#include <vector>

namespace ZorvoEngine
{
class GameObject;
class Material;
class SkinnedMeshRenderer;
class Transform;
} // namespace ZorvoEngine

namespace Game
{
class ActorModel;

struct GhostEntry
{
    System::Ref<ZorvoEngine::GameObject> ghost;
    System::Ref<ZorvoEngine::SkinnedMeshRenderer> renderer;
};

// What the trails copy of a figure: its model object and the skinned renderer of its body.
struct FigureBody
{
    System::Ref<ZorvoEngine::GameObject> modelObject;
    System::Ref<ZorvoEngine::SkinnedMeshRenderer> renderer;

    // The loaded model of the figure's avatar (both null when it has none).
    static FigureBody Of(ActorModel* figure);
    // The model object, the renderer and its root bone are all alive.
    bool IsComplete() const;
};

namespace Afterimage
{
constexpr const char16_t* kShaderName = u"Hidden/GhostColor";
constexpr const char16_t* kColourProperty = u"_MultiplyColor";
constexpr const char* kGhostTrailSuffix = "_GhostTrail";
constexpr const char* kAfterimageSuffix = "_Afterimage";
// The live model's attachment that copies lose, and the name piece of the children they hide.
constexpr const char* kDroppedChild = "ShadowPlane";
constexpr const char* kHiddenPiece = "Effect";

// A material of the ghost shader in the colour; null when the shader is missing.
System::Ref<ZorvoEngine::Material> CreateMaterial(ZorvoEngine::Color colour);
void SetColour(const System::Ref<ZorvoEngine::Material>& material, ZorvoEngine::Color colour);
// Child by child of the source bone: the copy's child of the same name takes the world position
// (+ d), the world rotation and the local scale; the two roots are left as they are.
void CopyPose(const System::Ref<ZorvoEngine::Transform>& source, const System::Ref<ZorvoEngine::Transform>& copy,
              ZorvoEngine::Vector3 d);
} // namespace Afterimage

class GhostTrail final : public GameBehaviour
{
    ZORVO_CLASS(GhostTrail, GameBehaviour)

public:
    int32_t count = 2;
    float spacing = 0.5f;
    ZorvoEngine::Color colour{1, 1, 1, 1};
    System::Ref<ActorModel> target;
    std::vector<GhostEntry> ghosts;
    System::Ref<ZorvoEngine::Material> material;
    FigureBody body;

    // A new object (no parent) named after the target's object, carrying the trail.
    static System::Ref<GhostTrail> Create(const System::Ref<ActorModel>& target, int32_t count, float spacing, float r,
                                          float g, float b, float a);
    static System::Ref<GhostTrail> CreateForBody(const System::Ref<ActorModel>& target, const FigureBody& body,
                                                 int32_t count, float spacing, ZorvoEngine::Color colour);

    void Start();
    void LateUpdate();
    void OnDestroy();
    void PlaceGhost(const GhostEntry& entry, ZorvoEngine::Vector3 offset);
};

class AfterimageTrail final : public GameBehaviour
{
    ZORVO_CLASS(AfterimageTrail, GameBehaviour)

public:
    System::Ref<ActorModel> target;
    float interval = 2.0f;
    float hold = 2.0f;
    float fade = 2.0f;
    ZorvoEngine::Color colour{1, 1, 1, 1};
    float timer = 0.0f;
    System::Ref<ZorvoEngine::Material> material;
    std::vector<GhostEntry> free;
    std::vector<GhostEntry> active;
    std::vector<float> ages;
    bool stopped = false;
    FigureBody body;

    // Null unless the target and its model body (object, skinned renderer, root bone) are alive.
    // The first afterimage is spawned at once.
    static System::Ref<AfterimageTrail> Create(const System::Ref<ActorModel>& target, float interval, float hold,
                                               float fade, float r, float g, float b, float a);
    static System::Ref<AfterimageTrail> CreateForBody(const System::Ref<ActorModel>& target, const FigureBody& body,
                                                      float interval, float hold, float fade, ZorvoEngine::Color colour);

    void Restart(float interval, float hold, float fade, float r, float g, float b, float a);
    void Stop() { stopped = true; }
    void Spawn();
    GhostEntry TakeGhost();
    void CreateGhost();
    void PlaceGhost(const GhostEntry& entry, ZorvoEngine::Vector3 offset);
    void ReturnGhost(const GhostEntry& entry);
    // One frame of the given length (Update passes the frame time).
    void Step(float dt);
    void Update();
    void OnDestroy();
};
} // namespace Game
