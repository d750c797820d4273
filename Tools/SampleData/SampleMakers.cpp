#include "Tools/SampleData/SampleMakers.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "Game/Characters/PoseBytesFormat.h"
#include "Runtime/Animation/Core/AnimationAllocator.h"
#include "Runtime/Animation/Core/ControllerConstant.h"
#include "Runtime/Animation/Core/PropertyNameIDs.h"
#include "Tools/AnimationData/AnimationDataBuilder.h"
#include "Tools/AnimationData/HumanoidRig.h"
#include "Tools/Content/ContentBuild.h"
#include "Tools/Content/RecordFields.h"
#include "Tools/Content/StoredJson.h"
#include "Tools/OcclusionBake/OcclusionBaker.h"
#include "Tools/SampleData/RenderRecords.h"
#include "Tools/SampleData/SampleLightProbes.h"
#include "Tools/SampleData/SampleNavigationDemo.h"
#include "Tools/SampleData/SampleShaders.h"
#include "Tools/SampleData/SampleSkinnedBody.h"
#include "Tools/SampleData/ShadowShaders.h"

namespace SampleMakerParts
{
using Content::Json;

using Content::MakerEntry;

std::vector<uint8_t> Colour(const Json& with)
{
    const std::vector<int> colour = with.value("color", std::vector<int>{255, 255, 255});
    if (colour.size() != 3)
        throw std::invalid_argument("a colour is [r, g, b]");
    return {uint8_t(colour[0]), uint8_t(colour[1]), uint8_t(colour[2])};
}

Json UiSprite(const Json& with)
{
    const std::string name = with.at("name").get<std::string>();
    const uint8_t rim = with.at("rim").get<uint8_t>();
    const int size = with.value("size", 8);
    const std::vector<int> fill = with.value("fill", std::vector<int>{255, 255, 255});
    // Opaque unless it says otherwise (a picture meant to lie faintly behind a text).
    const int alpha = with.value("alpha", 255);
    // A glow fades from its alpha at the centre to nothing at the edge, with no rim; a halo is a glow
    // about a picture it rings, at its alpha just within the edge and clear over the picture.
    const bool halo = with.value("halo", false);
    const bool glow = halo || with.value("glow", false);
    // A line drawing: only its strokes, pixel rectangles [x, y, width, height] (rows from the
    // bottom), are drawn in the fill; the rest is clear, and there is no rim.
    const bool lineDrawing = with.contains("strokes");
    std::vector<std::array<int, 4>> strokes;
    if (lineDrawing)
        for (const Json& stroke : with.at("strokes"))
            strokes.push_back(stroke.get<std::array<int, 4>>());
    if (size < 2 || size > 256 || fill.size() != 3 || alpha < 0 || alpha > 255)
        throw std::invalid_argument("a sprite is 2 to 256 pixels wide and filled with [r, g, b], its alpha 0 to 255");
    SceneRecords::Texture2DRecord texture;
    texture.name = name + "_texture";
    texture.width = texture.height = size;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
        {
            if (lineDrawing)
            {
                const bool drawn = std::any_of(strokes.begin(), strokes.end(), [x, y](const std::array<int, 4>& r) {
                    return x >= r[0] && x < r[0] + r[2] && y >= r[1] && y < r[1] + r[3];
                });
                for (int c = 0; c < 3; ++c)
                    texture.pixels.push_back(uint8_t(fill[size_t(c)]));
                texture.pixels.push_back(drawn ? uint8_t(alpha) : uint8_t(0));
                continue;
            }
            const bool edge = !glow && (x == 0 || y == 0 || x == size - 1 || y == size - 1);
            for (int c = 0; c < 3; ++c)
                texture.pixels.push_back(edge ? uint8_t(rim * fill[size_t(c)] / 255) : uint8_t(fill[size_t(c)]));
            if (!glow)
            {
                texture.pixels.push_back(uint8_t(alpha));
                continue;
            }
            const float half = float(size) * 0.5f;
            const float dx = (float(x) + 0.5f - half) / half, dy = (float(y) + 0.5f - half) / half;
            const float fade = halo ? std::max(0.0f, 1.0f - std::abs(std::sqrt(dx * dx + dy * dy) - 0.85f) / 0.25f)
                                    : std::max(0.0f, 1.0f - (dx * dx + dy * dy));
            texture.pixels.push_back(uint8_t(float(alpha) * fade + 0.5f));
        }
    SceneRecords::SpriteRecord sprite;
    sprite.name = name;
    sprite.SetWholeTexture(0, 0, float(size), float(size), 100);
    Json spriteFields = Content::RecordFields(sprite);
    spriteFields["m_RD"]["texture"] = texture.name;
    return Json::array({Json{{"Texture2D", Content::RecordFields(texture)}}, MakerEntry("Sprite", spriteFields, with)});
}

Json PictureTextures(const Json& with)
{
    constexpr int kSize = 32;
    const std::string name = with.at("name").get<std::string>();
    const std::vector<int> top = with.at("top").get<std::vector<int>>(), bottom = with.at("bottom").get<std::vector<int>>();
    SceneRecords::Texture2DRecord color, alpha;
    color.name = name + "_color";
    alpha.name = name + "_alpha";
    color.width = color.height = alpha.width = alpha.height = kSize;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
        {
            // Rows run from the bottom up.
            const float t = float(y) / float(kSize - 1);
            uint8_t rgb[3];
            for (int c = 0; c < 3; ++c)
                rgb[c] = uint8_t(float(bottom.at(size_t(c))) + (float(top.at(size_t(c))) - float(bottom.at(size_t(c)))) * t + 0.5f);
            color.pixels.insert(color.pixels.end(), {rgb[0], rgb[1], rgb[2], 255});
            const bool rim = x == 0 || y == 0 || x == kSize - 1 || y == kSize - 1;
            const uint8_t a = rim ? 128 : 255;
            alpha.pixels.insert(alpha.pixels.end(), {a, a, a, 255});
        }
    return Json::array({Json{{"Texture2D", Content::RecordFields(color)}}, Json{{"Texture2D", Content::RecordFields(alpha)}}});
}
Json SolidTexture(const Json& with)
{
    const int size = with.value("size", 4);
    if (size < 1 || size > 256)
        throw std::invalid_argument("a texture is 1 to 256 pixels wide");
    const std::vector<uint8_t> colour = Colour(with);
    SceneRecords::Texture2DRecord texture;
    texture.name = with.at("name").get<std::string>();
    texture.width = texture.height = size;
    for (int i = 0; i < size * size; ++i)
        texture.pixels.insert(texture.pixels.end(), {colour[0], colour[1], colour[2], 255});
    return Json::array({MakerEntry("Texture2D", Content::RecordFields(texture), with)});
}

// The sample humanoid's rig; its root is the model's skeleton root, named "Skeleton" (the pose
// finds the bones below it by that name).
struct Humanoid
{
    memory::ChainedAllocator allocator;
    AnimationData::HumanoidRig rig = AnimationData::BuildHumanoidRig(allocator);
    const animcore::skeleton::Skeleton& skeleton = *rig.avatar->m_AvatarSkeleton;
    const animcore::skeleton::SkeletonPose& rest = *rig.avatar->m_DefaultPose;
    std::string NodeName(size_t n) const { return n == 0 ? std::string("Skeleton") : rig.names[n]; }
};

Json HumanoidBody(const Json& with)
{
    const Humanoid humanoid;
    SceneRecords::SkinnedMeshRecord mesh = ZorvoSample::MakeHumanoidBodyMesh(humanoid.skeleton, humanoid.rest);
    mesh.mesh.name = with.at("mesh").get<std::string>();
    Json part = with.value("fields", Json::object());
    part["m_Name"] = with.at("name");
    part["mesh"] = mesh.mesh.name;
    Json indices = Json::array(), names = Json::array(), parents = Json::array();
    for (size_t n = 0; n < humanoid.rig.names.size(); ++n)
    {
        indices.push_back(int32_t(n) + 1);
        names.push_back(humanoid.NodeName(n));
        const int parent = humanoid.skeleton.m_Node[n].m_ParentId;
        parents.push_back(parent >= 0 ? humanoid.NodeName(size_t(parent)) : std::string());
    }
    part["boneIndices"] = indices;
    part["boneNames"] = names;
    part["parentNames"] = parents;
    return Json::array({Json{{"Mesh", Content::RecordFields(mesh)}}, MakerEntry("SkinnedPartAsset", part, with)});
}

Json HumanoidRestPose(const Json& with)
{
    // The bones' rest places (the rig's rest pose holds translations only); no other nodes.
    const Humanoid humanoid;
    const size_t nodeCount = humanoid.rig.names.size();
    std::vector<uint8_t> bytes;
    Game::PoseBytes::PutCount(bytes, int32_t(nodeCount));
    for (size_t n = 0; n < nodeCount; ++n)
    {
        const bool root = humanoid.skeleton.m_Node[n].m_ParentId < 0;
        const auto& t = humanoid.rest.m_X[n].t;
        const Game::PoseBytes::PoseValues values = {root ? 0 : t.x, root ? 0 : t.y, root ? 0 : t.z, 0, 0, 0, 1, 1, 1, 1};
        Game::PoseBytes::PutRecord(bytes, humanoid.NodeName(n), values, 1);
    }
    Game::PoseBytes::PutCount(bytes, 0);
    return Json::array({MakerEntry("SkeletonPoseAsset", Json{{"m_Name", with.at("name")}, {"poseBytes", bytes}}, with)});
}
Json FlagMesh(const Json& with)
{
    // A grid of columns x rows vertices over width x height, hanging down and to the right of its
    // origin (its left edge is where a cloth over it is pinned), facing -z.
    const int columns = with.value("columns", 7), rows = with.value("rows", 5);
    const float width = with.value("width", 1.2f), height = with.value("height", 0.9f);
    if (columns < 2 || rows < 2 || columns * rows > 65535)
        throw std::invalid_argument("a flag has 2 to 65535 vertices, at least 2 a side");
    SceneRecords::MeshRecord mesh;
    mesh.name = with.at("name").get<std::string>();
    std::vector<SceneRecords::MeshRecord::Vertex> vertices;
    std::vector<uint16_t> indices;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
        {
            const float u = float(c) / float(columns - 1), v = float(r) / float(rows - 1);
            vertices.push_back(SceneRecords::MeshRecord::Vertex{{u * width, -v * height, 0}, {0, 0, -1}, {u, 1 - v}});
        }
    for (int r = 0; r + 1 < rows; ++r)
        for (int c = 0; c + 1 < columns; ++c)
        {
            const uint16_t a = uint16_t(r * columns + c), b = uint16_t(a + 1), d = uint16_t(a + columns), e = uint16_t(d + 1);
            indices.insert(indices.end(), {a, b, d, b, e, d});
        }
    mesh.SetTriangles(vertices, indices);
    return Json::array({MakerEntry("Mesh", Content::RecordFields(mesh), with)});
}

// A shader of the sample's own, by its program's name.
Json SampleShader(const Json& with)
{
    const std::pair<const char*, std::string (*)()> programs[] = {
        {"unlit-color", &SampleUnlitColorShaderText},   {"lit-color", &SampleLitColorShaderText},
        {"particle-spot", &SampleParticleShaderText},   {"ui-default", &SampleUIDefaultShaderText},
        {"picture", &SamplePictureShaderText},          {"probe-lit", &SampleProbeLitShaderText},
        {"shadowed-lit", [] { return ShadowedLitShaderText("Sample-ShadowedLit", 1, 1, 1); }}};
    const std::string program = with.at("program").get<std::string>();
    for (const auto& [name, text] : programs)
        if (program == name)
        {
            SceneRecords::ShaderRecord shader;
            shader.name = with.at("name").get<std::string>();
            shader.script = text();
            return Json::array({MakerEntry("Shader", Content::RecordFields(shader), with)});
        }
    throw std::invalid_argument("no sample shader program is called " + program);
}

Json SampleLightProbes(const Json& with)
{
    LightProbesFileRecord probes;
    probes.name = with.at("name").get<std::string>();
    std::string error;
    if (!BakeSampleLightProbes(probes, &error))
        throw std::runtime_error(error);
    return Json::array({MakerEntry("LightProbes", Content::RecordFields(probes), with)});
}

Json SampleYardNavMesh(const Json& with)
{
    NavMeshDataFileRecord data = BuildSampleYardNavMesh(with.at("name").get<std::string>());
    return Json::array({MakerEntry("NavMeshData", Content::RecordFields(data), with)});
}

// A soft round spot: white, alpha and brightness falling off to the rim, clamped at its edges.
Json FlareSpot(const Json& with)
{
    const int size = with.value("size", 32);
    if (size < 2 || size > 256)
        throw std::invalid_argument("a spot is 2 to 256 pixels wide");
    SceneRecords::Texture2DRecord texture;
    texture.name = with.at("name").get<std::string>();
    texture.width = texture.height = size;
    texture.settings.wrapMode = 1;
    const float half = float(size) * 0.5f;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
        {
            const float dx = (float(x) + 0.5f) / half - 1.0f, dy = (float(y) + 0.5f) / half - 1.0f;
            const float t = std::max(0.0f, 1.0f - std::sqrt(dx * dx + dy * dy));
            const uint8_t v = uint8_t(std::lround(t * t * 255.0f));
            texture.pixels.insert(texture.pixels.end(), {v, v, v, v});
        }
    return Json::array({MakerEntry("Texture2D", Content::RecordFields(texture), with)});
}

// The scene settings with occlusion data baked from a scene text (OcclusionBaker.h).
Json OcclusionData(const Json& with)
{
    OcclusionBakeScene scene;
    std::vector<uint8_t> data;
    std::string error;
    if (!ParseOcclusionScene(with.at("scene").get<std::string>(), scene, error) || !BakeOcclusionData(scene, data, error))
        throw std::runtime_error("occlusion data: " + error);
    return Json::array({MakerEntry("SceneSettings", Json{{"m_PVSData", Content::StoredJsonParts::Base64(data.data(), data.size())}}, with)});
}

// An entry of the class with the fields, referred to by the name given.
Json NamedEntry(const char* className, const Json& fields, const std::string& as)
{
    return Json{{className, fields}, {"as", as}};
}

// A controller over the triggered idle-to-move state machine, its states' names and its clips.
Json ControllerFields(SceneRecords::AnimatorControllerRecord<animcore::animation::ControllerConstant>& controller,
                      std::initializer_list<const char*> names, const Json& clips)
{
    for (const char* name : names)
        controller.names[animcore::AnimationNameHash(name)] = name;
    controller.clips.resize(clips.size());
    Json fields = Content::RecordFields(controller);
    fields["m_AnimationClips"] = clips;
    return fields;
}

// The animated quad's legacy clips: "Rise", "Bob" and "Sway" (AnimationData::MakeSampleSceneClips).
Json SampleSceneClips(const Json&)
{
    Json entries = Json::array();
    for (AnimationData::AnimationClipRecord& clip : AnimationData::MakeSampleSceneClips())
        entries.push_back(Json{{"AnimationClip", Content::RecordFields(clip)}});
    return entries;
}

// The three-bone character's clips "Idle" and "Move" over its bones' paths and the controller that
// plays "Idle" until the trigger "Go", then "Move".
Json SampleCharacterController(const Json& with)
{
    memory::ChainedAllocator allocator;
    std::vector<AnimationData::AnimationClipRecord> clips =
        AnimationData::MakeSampleCharacterClips(with.at("upper").get<std::string>(), with.at("lower").get<std::string>(), allocator);
    Json entries = Json::array(), clipNames = Json::array();
    for (AnimationData::AnimationClipRecord& clip : clips)
    {
        entries.push_back(Json{{"AnimationClip", Content::RecordFields(clip)}});
        clipNames.push_back(clip.name);
    }
    SceneRecords::AnimatorControllerRecord<animcore::animation::ControllerConstant> controller;
    controller.name = with.at("name").get<std::string>();
    controller.constant = AnimationData::MakeTriggeredIdleMoveController(allocator, controller.controllerSize);
    entries.push_back(MakerEntry(
        "AnimatorController", ControllerFields(controller, {"Base Layer", "Idle", "Move", "Base Layer.Idle", "Base Layer.Move", "Go"}, clipNames),
        with));
    return entries;
}

// The sample humanoid's avatar (named "avatar" in references), its looping muscle clip "Walk" and a
// controller whose first state plays it (the second is never reached: nothing sets "Go").
Json SampleHumanoidWalker(const Json& with)
{
    memory::ChainedAllocator allocator;
    AnimationData::AvatarRecord avatar = AnimationData::MakeHumanoidAvatar(allocator);
    AnimationData::AnimationClipRecord walk = AnimationData::MakeHumanoidWalkClip(allocator);
    SceneRecords::AnimatorControllerRecord<animcore::animation::ControllerConstant> controller;
    controller.name = with.at("name").get<std::string>();
    controller.constant = AnimationData::MakeTriggeredIdleMoveController(allocator, controller.controllerSize);
    animcore::animation::StateConstant& first = controller.constant->m_StateMachineArray[0].m_StateConstantArray[0];
    first.m_NameID = animcore::AnimationNameHash("Walk");
    first.m_PathID = animcore::AnimationNameHash("Base Layer.Walk");
    first.m_FullPathID = first.m_PathID;
    const std::string avatarName = with.at("avatar").get<std::string>(), walkName = with.at("clip").get<std::string>();
    return Json::array({NamedEntry("Avatar", Content::RecordFields(avatar), avatarName),
                        NamedEntry("AnimationClip", Content::RecordFields(walk), walkName),
                        MakerEntry("AnimatorController",
                                   ControllerFields(controller, {"Base Layer", "Walk", "Move", "Base Layer.Walk", "Base Layer.Move", "Go"},
                                                    Json::array({walkName, walkName})),
                                   with)});
}

// The three-bone character's skinned ribbon.
Json CharacterBodyMesh(const Json& with)
{
    SceneRecords::SkinnedMeshRecord mesh = ZorvoSample::MakeCharacterBodyMesh();
    mesh.mesh.name = with.at("name").get<std::string>();
    return Json::array({MakerEntry("Mesh", Content::RecordFields(mesh), with)});
}

// The sample humanoid's body mesh alone, skinned to its rig's eighteen nodes.
Json HumanoidBodyMesh(const Json& with)
{
    const Humanoid humanoid;
    SceneRecords::SkinnedMeshRecord mesh = ZorvoSample::MakeHumanoidBodyMesh(humanoid.skeleton, humanoid.rest);
    mesh.mesh.name = with.at("name").get<std::string>();
    return Json::array({MakerEntry("Mesh", Content::RecordFields(mesh), with)});
}
} // namespace SampleMakerParts

Content::Json SampleHumanoidValues()
{
    const SampleMakerParts::Humanoid humanoid;
    const size_t count = humanoid.rig.names.size();
    std::vector<Content::Json> nodes(count);
    Content::Json bones = Content::Json::array();
    for (size_t n = 0; n < count; ++n)
    {
        // The root is the root of the bones' tree.
        const std::string name = n == 0 ? std::string("/") : humanoid.rig.names[n];
        bones.push_back(name);
        if (n == 0)
            continue;
        const auto& at = humanoid.rest.m_X[n].t;
        nodes[n] = Content::Json{{"name", name}, {"transform", {{"m_LocalPosition", {at.x, at.y, at.z}}}}};
    }
    // Children after their parents in the rig: each node goes under its parent once its own children are in.
    for (size_t n = count; n-- > 1;)
    {
        const size_t parent = size_t(humanoid.skeleton.m_Node[n].m_ParentId);
        Content::Json& children = nodes[parent]["children"];
        if (children.is_null())
            children = Content::Json::array();
        children.insert(children.begin(), nodes[n]);
    }
    return Content::Json{{"humanoidNodes", nodes[0].value("children", Content::Json::array())}, {"humanoidBones", bones}};
}

void AddSampleMakers(Content::ContentMakers& makers)
{
    makers.objects["ui-sprite"] = &SampleMakerParts::UiSprite;
    makers.objects["picture-textures"] = &SampleMakerParts::PictureTextures;
    makers.objects["solid-texture"] = &SampleMakerParts::SolidTexture;
    makers.objects["humanoid-body"] = &SampleMakerParts::HumanoidBody;
    makers.objects["humanoid-rest-pose"] = &SampleMakerParts::HumanoidRestPose;
    makers.objects["flag-mesh"] = &SampleMakerParts::FlagMesh;
    makers.objects["sample-shader"] = &SampleMakerParts::SampleShader;
    makers.objects["sample-light-probes"] = &SampleMakerParts::SampleLightProbes;
    makers.objects["sample-yard-navmesh"] = &SampleMakerParts::SampleYardNavMesh;
    makers.objects["occlusion-data"] = &SampleMakerParts::OcclusionData;
    makers.objects["flare-spot"] = &SampleMakerParts::FlareSpot;
    makers.objects["sample-scene-clips"] = &SampleMakerParts::SampleSceneClips;
    makers.objects["sample-character-controller"] = &SampleMakerParts::SampleCharacterController;
    makers.objects["sample-humanoid-walker"] = &SampleMakerParts::SampleHumanoidWalker;
    makers.objects["character-body-mesh"] = &SampleMakerParts::CharacterBodyMesh;
    makers.objects["humanoid-body-mesh"] = &SampleMakerParts::HumanoidBodyMesh;
}
