// The game sample's character makers: the textures, bodies and clips of its characters and their
// timing table (GameSampleCharacters.h).

#include "Tools/GameSample/makers/GameSampleCharacters.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "Runtime/Animation/Core/AnimationAllocator.h"
#include "Runtime/Animation/Core/ControllerConstant.h"
#include "Runtime/Animation/Core/PropertyNameIDs.h"
#include "Tools/Content/ContentBuild.h"
#include "Tools/Content/RecordFields.h"
#include "Tools/Content/StoredJson.h"
#include "Tools/GameSample/makers/GameSampleMeshes.h"
#include "Tools/SampleData/SceneRecords.h"
#include "Tools/Tables/TableTool.h"

namespace GameSampleCharacterParts
{
using AnimationData::CharacterRig;
using AnimationData::CharacterShape;
using Content::Json;
using Content::MakerEntry;
using GameSampleMeshes::MeshBuilder;

// The character texture's swatches, four a row from the bottom.
enum Swatch
{
    kSkin,
    kHair,
    kArmour,
    kCloth,
    kTrim,
    kShaft,
    kBlade,
    kBoots,
    kSwatchCount
};
constexpr const char* kSwatchNames[kSwatchCount] = {"skin", "hair", "armour", "cloth", "trim", "shaft", "blade", "boots"};
constexpr int kColumns = 4, kRows = 2, kSwatchPixels = 8;

using enum AnimationData::CharacterBone;

Json CharacterTexture(const Json& with)
{
    const Json& colors = with.at("colors");
    SceneRecords::Texture2DRecord texture;
    texture.name = with.at("name").get<std::string>();
    texture.width = kColumns * kSwatchPixels;
    texture.height = kRows * kSwatchPixels;
    texture.settings.filterMode = 0;
    texture.settings.wrapMode = 1;
    texture.pixels.assign(size_t(texture.width * texture.height * 4), 255);
    for (int s = 0; s < kSwatchCount; ++s)
    {
        if (!colors.contains(kSwatchNames[s]))
            throw std::invalid_argument(std::string("a character's colours name its ") + kSwatchNames[s]);
        const std::vector<int> rgb = colors[kSwatchNames[s]].get<std::vector<int>>();
        if (rgb.size() != 3)
            throw std::invalid_argument(std::string("the colour ") + kSwatchNames[s] + " is [r, g, b]");
        for (int y = 0; y < kSwatchPixels; ++y)
            for (int x = 0; x < kSwatchPixels; ++x)
            {
                uint8_t* p = texture.pixels.data() + size_t((((s / kColumns) * kSwatchPixels + y) * texture.width + (s % kColumns) * kSwatchPixels + x) * 4);
                for (int c = 0; c < 3; ++c)
                    p[c] = uint8_t(std::max(0, std::min(255, rgb[size_t(c)])));
            }
    }
    return Json::array({MakerEntry("Texture2D", Content::RecordFields(texture), with)});
}

void Use(MeshBuilder& mesh, Swatch swatch, int bone)
{
    mesh.Use((float(swatch % kColumns) + 0.5f) / float(kColumns), (float(swatch / kColumns) + 0.5f) / float(kRows), bone);
}

Vector3f Unit(const Vector3f& v)
{
    const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return length > 0 ? v / length : Vector3f(0, 0, 1);
}

// The body at the rig's rest pose (a T-pose facing +z): every part rigid on its bone.
MeshBuilder BuildBody(const CharacterRig& rig, const Json& build, float width)
{
    const float bulk = build.value("bulk", 1.0f), head = build.value("head", 1.0f);
    const std::string headgear = build.value("headgear", std::string()), weapon = build.value("weapon", std::string("spear"));
    const std::string skirt = build.value("skirt", std::string("short"));
    const std::vector<Vector3f>& at = rig.positions;
    MeshBuilder mesh;
    const float hipsY = at[kHips].y, spineY = at[kSpine].y, chestY = at[kChest].y, neckY = at[kNeck].y;
    // Torso.
    Use(mesh, kCloth, kHips);
    mesh.Box(Vector3f(0, hipsY + 0.01f, 0), Vector3f(0.17f * width * bulk, 0.09f, 0.11f * bulk));
    Use(mesh, kCloth, kSpine);
    mesh.Box(Vector3f(0, (spineY + chestY) / 2, 0.01f * bulk), Vector3f(0.155f * width * bulk, (chestY - spineY) / 2 + 0.03f, 0.115f * bulk));
    Use(mesh, kTrim, kSpine);
    mesh.Box(Vector3f(0, spineY - 0.02f, 0.01f * bulk), Vector3f(0.165f * width * bulk, 0.035f, 0.125f * bulk));
    Use(mesh, kArmour, kChest);
    mesh.Box(Vector3f(0, (chestY + neckY) / 2 + 0.01f, 0), Vector3f(0.2f * width * bulk, (neckY - chestY) / 2 + 0.03f, 0.125f * bulk));
    if (build.value("pads", true))
        for (int side : {kLeftUpperArm, kRightUpperArm})
        {
            Use(mesh, kArmour, side);
            mesh.Box(at[side] + Vector3f(side == kLeftUpperArm ? -0.03f : 0.03f, 0.03f, 0), Vector3f(0.1f, 0.055f, 0.1f));
        }
    // Neck and head.
    Use(mesh, kSkin, kNeck);
    mesh.Prism(at[kNeck] - Vector3f(0, 0.02f, 0), at[kHead] + Vector3f(0, 0.02f, 0), 0.05f, 0.05f, 6);
    const float r = 0.11f * head;
    const Vector3f face = at[kHead] + Vector3f(0, r * 1.05f, 0);
    Use(mesh, kSkin, kHead);
    mesh.Sphere(face, r, 6, 10);
    Use(mesh, kHair, kHead);
    mesh.Sphere(face + Vector3f(0, r * 0.12f, -r * 0.22f), r * 1.02f, 5, 10);
    for (float x : {-0.4f, 0.4f})
        mesh.Box(face + Vector3f(x * r, r * 0.1f, r * 0.92f), Vector3f(r * 0.14f, r * 0.08f, r * 0.06f));
    if (headgear == "helmet" || headgear == "crest")
    {
        Use(mesh, kArmour, kHead);
        mesh.Prism(face + Vector3f(0, r * 0.3f, -r * 0.1f), face + Vector3f(0, r * 1.9f, -r * 0.1f), r * 1.12f, 0, 8);
        Use(mesh, kTrim, kHead);
        mesh.Prism(face + Vector3f(0, r * 0.25f, -r * 0.1f), face + Vector3f(0, r * 0.45f, -r * 0.1f), r * 1.16f, r * 1.14f, 8);
        if (headgear == "crest")
        {
            Use(mesh, kCloth, kHead);
            mesh.Box(face + Vector3f(0, r * 2.0f, -r * 0.3f), Vector3f(r * 0.12f, r * 0.45f, r * 0.5f));
        }
    }
    else if (headgear == "hood")
    {
        Use(mesh, kCloth, kHead);
        mesh.Sphere(face + Vector3f(0, r * 0.2f, -r * 0.35f), r * 1.18f, 5, 10, 1.05f);
    }
    else if (headgear == "cap")
    {
        Use(mesh, kTrim, kHead);
        mesh.Box(face + Vector3f(0, r * 1.15f, -r * 0.05f), Vector3f(r * 0.75f, r * 0.3f, r * 0.6f));
        mesh.Box(face + Vector3f(0, r * 1.45f, -r * 0.05f), Vector3f(r * 1.0f, r * 0.06f, r * 0.55f));
    }
    else if (headgear == "band")
    {
        Use(mesh, kTrim, kHead);
        mesh.Prism(face + Vector3f(0, r * 0.2f, 0), face + Vector3f(0, r * 0.45f, 0), r * 1.05f, r * 1.05f, 10);
        Use(mesh, kHair, kHead);
        mesh.Box(face + Vector3f(0, -r * 0.55f, r * 0.75f), Vector3f(r * 0.55f, r * 0.35f, r * 0.25f));
    }
    // Legs and feet.
    for (int upper : {kLeftUpperLeg, kRightUpperLeg})
    {
        const int lower = upper + 1, foot = upper + 2;
        Use(mesh, kCloth, upper);
        mesh.Prism(at[upper] + Vector3f(0, 0.04f, 0), at[lower], 0.085f * bulk, 0.065f * bulk, 7);
        Use(mesh, kBoots, lower);
        mesh.Prism(at[lower], at[foot], 0.065f * bulk, 0.055f, 7);
        Use(mesh, kBoots, foot);
        mesh.Box(Vector3f(at[foot].x, at[foot].y * 0.5f, at[foot].z + 0.05f), Vector3f(0.06f, at[foot].y * 0.5f + 0.01f, 0.12f));
    }
    if (skirt != "none")
    {
        const float down = skirt == "robe" ? hipsY * 0.88f : (skirt == "long" ? hipsY * 0.5f : hipsY * 0.3f);
        Use(mesh, skirt == "robe" ? kCloth : kArmour, kHips);
        mesh.Prism(Vector3f(0, hipsY + 0.06f, 0), Vector3f(0, hipsY - down, 0), 0.19f * width * bulk, (0.22f + down * 0.12f) * width * bulk, 8);
    }
    // Arms and hands.
    for (int upper : {kLeftUpperArm, kRightUpperArm})
    {
        const int lower = upper + 1, hand = upper + 2;
        const float side = upper == kLeftUpperArm ? -1.0f : 1.0f;
        Use(mesh, kCloth, upper);
        mesh.Prism(at[upper], at[lower], 0.06f * bulk, 0.05f * bulk, 6);
        Use(mesh, kArmour, lower);
        mesh.Prism(at[lower], at[hand], 0.052f * bulk, 0.045f, 6);
        Use(mesh, kSkin, hand);
        mesh.Box(at[hand] + Vector3f(side * 0.05f, 0, 0), Vector3f(0.05f, 0.035f, 0.045f));
    }
    // The weapon in the right hand: along the hand's forward at rest, which the clips turn up and
    // forward as the arm comes down.
    const Vector3f grip = at[kRightHand] + Vector3f(0.05f, 0, 0);
    const Vector3f d = Unit(Vector3f(0, 0.25f, 1));
    if (weapon == "spear" || weapon == "glaive")
    {
        Use(mesh, kShaft, kRightHand);
        mesh.Prism(grip - d * 0.55f, grip + d * 1.45f, 0.025f, 0.025f, 6);
        Use(mesh, kBlade, kRightHand);
        if (weapon == "spear")
            mesh.Prism(grip + d * 1.45f, grip + d * 1.8f, 0.05f, 0, 6);
        else
        {
            const Vector3f up = Unit(Vector3f(0, 1, -0.25f));
            const Vector3f axes[3] = {d, up, Vector3f(1, 0, 0)};
            mesh.Box(grip + d * 1.55f + up * 0.06f, axes, Vector3f(0.22f, 0.09f, 0.012f));
        }
        Use(mesh, kTrim, kRightHand);
        mesh.Prism(grip + d * 1.4f, grip + d * 1.47f, 0.04f, 0.04f, 6);
    }
    else if (weapon == "sword")
    {
        Use(mesh, kShaft, kRightHand);
        mesh.Prism(grip - d * 0.1f, grip + d * 0.08f, 0.022f, 0.022f, 6);
        const Vector3f axes[3] = {d, Vector3f(1, 0, 0), Unit(Vector3f(0, 1, -0.25f))};
        Use(mesh, kTrim, kRightHand);
        mesh.Box(grip + d * 0.1f, axes, Vector3f(0.02f, 0.09f, 0.03f));
        Use(mesh, kBlade, kRightHand);
        mesh.Box(grip + d * 0.55f, axes, Vector3f(0.42f, 0.035f, 0.01f));
    }
    else if (weapon == "mace")
    {
        Use(mesh, kShaft, kRightHand);
        mesh.Prism(grip - d * 0.15f, grip + d * 0.65f, 0.028f, 0.028f, 6);
        Use(mesh, kBlade, kRightHand);
        mesh.Sphere(grip + d * 0.75f, 0.12f, 4, 7);
    }
    else if (weapon == "fan")
    {
        Use(mesh, kShaft, kRightHand);
        mesh.Prism(grip - d * 0.05f, grip + d * 0.15f, 0.018f, 0.018f, 5);
        Use(mesh, kBlade, kRightHand);
        mesh.Prism(grip + d * 0.3f - Vector3f(0.01f, 0, 0), grip + d * 0.3f + Vector3f(0.01f, 0, 0), 0.2f, 0.2f, 10);
    }
    else if (weapon != "none")
        throw std::invalid_argument("no weapon is called " + weapon);
    return mesh;
}

// The body is built on the figure's natural size, then scaled whole to its size.
MeshBuilder SizedBody(const CharacterShape& shape, const Json& with)
{
    CharacterShape natural = shape;
    natural.size = 1;
    MeshBuilder body = BuildBody(AnimationData::BuildCharacterRig(natural), with.value("build", Json::object()), shape.width);
    for (GameSampleMeshes::Vertex& vertex : body.vertices)
        vertex.position = vertex.position * shape.size;
    return body;
}

Json CharacterBody(const Json& with)
{
    const CharacterShape shape = CharacterShapeFromJson(with.value("shape", Json::object()));
    const CharacterRig rig = AnimationData::BuildCharacterRig(shape);
    const MeshBuilder body = SizedBody(shape, with);
    std::vector<Matrix4x4f> bindPoses;
    for (const Vector3f& rest : rig.positions)
    {
        Matrix4x4f bindPose(Matrix4x4f::kIdentity);
        bindPose.SetTranslate(Vector3f(-rest.x, -rest.y, -rest.z));
        bindPoses.push_back(bindPose);
    }
    SceneRecords::SkinnedMeshRecord mesh = body.Skinned(with.at("mesh").get<std::string>(), bindPoses);
    Json part = with.value("fields", Json::object());
    part["m_Name"] = with.at("name");
    part["mesh"] = mesh.mesh.name;
    Json indices = Json::array(), names = Json::array(), parents = Json::array();
    for (size_t n = 0; n < rig.names.size(); ++n)
    {
        indices.push_back(int32_t(n) + 1);
        names.push_back(rig.names[n]);
        parents.push_back(rig.parents[n] >= 0 ? rig.names[size_t(rig.parents[n])] : std::string());
    }
    part["boneIndices"] = indices;
    part["boneNames"] = names;
    part["parentNames"] = parents;
    if (!part.contains("bounds"))
    {
        const float h = rig.positions[kHead].y + 0.4f * shape.size;
        part["bounds"] = Json{{"m_Center", {0, h / 2, 0}}, {"m_Extent", {1.2f * shape.size, h / 2 + 0.4f * shape.size, 1.2f * shape.size}}};
    }
    if (!part.contains("atlasRect"))
        part["atlasRect"] = {0, 0, 1, 1};
    return Json::array({Json{{"Mesh", Content::RecordFields(mesh)}}, MakerEntry("SkinnedPartAsset", part, with)});
}

Json CharacterClips(const Json& with)
{
    const std::string name = with.at("name").get<std::string>();
    const CharacterShape shape = CharacterShapeFromJson(with.value("shape", Json::object()));
    memory::ChainedAllocator allocator;
    // Each clip is named as the state that plays it ("Attack"), as the game looks clips up by their
    // state's name (the tapping bout times its sequences by them); the set's name before it is only
    // the name the controller refers to it by, since every set of the bundle has an "Attack".
    std::vector<AnimationData::AnimationClipRecord> clips = AnimationData::MakeCharacterClips(shape, "", allocator);
    Json entries = Json::array();
    Json clipNames = Json::array();
    for (AnimationData::AnimationClipRecord& clip : clips)
    {
        const std::string reference = name + "_" + clip.name;
        entries.push_back(Json{{"AnimationClip", Content::RecordFields(clip)}, {"as", reference}});
        clipNames.push_back(reference);
    }
    SceneRecords::AnimatorControllerRecord<animcore::animation::ControllerConstant> controller;
    controller.name = name + "_Controller";
    std::vector<std::string> names;
    controller.constant = AnimationData::MakeCharacterController(allocator, controller.controllerSize, names);
    for (const std::string& text : names)
        controller.names[animcore::AnimationNameHash(text.c_str())] = text;
    controller.clips.resize(clips.size());
    Json controllerFields = Content::RecordFields(controller);
    controllerFields["m_AnimationClips"] = clipNames;
    entries.push_back(Json{{"AnimatorController", controllerFields}});
    entries.push_back(MakerEntry("AnimatorControllerAsset", Json{{"m_Name", name}, {"controller", controller.name}}, with));
    return entries;
}

Json ModelTimingTable(const Json& with)
{
    Json rows = Json::array();
    for (const Json& model : with.at("models"))
    {
        memory::ChainedAllocator allocator;
        const std::vector<AnimationData::AnimationClipRecord> clips =
            AnimationData::MakeCharacterClips(CharacterShapeFromJson(model.value("shape", Json::object())), "", allocator);
        for (size_t id = 0; id < clips.size(); ++id)
        {
            const AnimationData::ClipTiming timing = AnimationData::TimingOfClip(int32_t(id), clips[id]);
            rows.push_back(Json{{"id", model.at("id")},
                                {"key", timing.id},
                                {"lengthMs", int32_t(std::lround(timing.length * 1000))},
                                {"hits", timing.hits}});
        }
    }
    const System::Ref<System::Array<uint8_t>> table = Tools::TableFileFromJson("ModelTimingEntryRow", rows.dump());
    Json fields = Json{{"m_Name", "ModelTimingEntryRow"}};
    Json entry = MakerEntry("TextAsset", fields, with);
    std::vector<uint8_t> bytes(table->Data(), table->Data() + table->GetLength());
    entry["TextAsset"]["m_Script"] = Json{{"base64", Content::StoredJsonParts::Base64(bytes.data(), bytes.size())}};
    if (!entry.contains("asset"))
        entry["asset"] = "assets/tables/modeltimingentryrow.bytes";
    if (!entry.contains("list"))
        entry["list"] = Json{{"name", "ModelTimingEntryRow"}, {"path", "tables/ModelTimingEntryRow"}};
    return Json::array({entry});
}
} // namespace GameSampleCharacterParts

float CharacterHeadTop(const nlohmann::ordered_json& with)
{
    using namespace GameSampleCharacterParts;
    const MeshBuilder body = SizedBody(CharacterShapeFromJson(with.value("shape", Json::object())), with);
    float top = 0;
    for (const GameSampleMeshes::Vertex& vertex : body.vertices)
        if (vertex.bone == kHead)
            top = std::max(top, vertex.position.y);
    return top;
}

AnimationData::CharacterShape CharacterShapeFromJson(const nlohmann::ordered_json& shape)
{
    AnimationData::CharacterShape out;
    out.size = shape.value("size", out.size);
    out.height = shape.value("height", out.height);
    out.width = shape.value("width", out.width);
    out.armLength = shape.value("armLength", out.armLength);
    out.legLength = shape.value("legLength", out.legLength);
    out.tempo = shape.value("tempo", out.tempo);
    out.skill = shape.value("skill", out.skill);
    out.skillHits = shape.value("skillHits", out.skillHits);
    if (!(out.size > 0.3f && out.size < 3 && out.height > 0.3f && out.height < 3 && out.width > 0.3f && out.width < 3 && out.armLength > 0.3f && out.armLength < 3 &&
          out.legLength > 0.3f && out.legLength < 3 && out.tempo > 0.25f && out.tempo < 4))
        throw std::invalid_argument("a character's size, proportions and tempo lie between a third and three (tempo up to four)");
    if (out.skillHits < 1 || out.skillHits > 6)
        throw std::invalid_argument("a skill strikes one to six times");
    if (out.skill != "sweep" && out.skill != "thrust" && out.skill != "flurry" && out.skill != "cast")
        throw std::invalid_argument("a skill is a sweep, a thrust, a flurry or a cast");
    return out;
}

void AddGameSampleCharacterMakers(Content::ContentMakers& makers)
{
    using namespace GameSampleCharacterParts;
    makers.objects["character-texture"] = &CharacterTexture;
    makers.objects["character-body"] = &CharacterBody;
    makers.objects["character-clips"] = &CharacterClips;
    makers.objects["model-timing-table"] = &ModelTimingTable;
}
