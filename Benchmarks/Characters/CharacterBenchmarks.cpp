// Character layer figures, each beside its plain reference in one run: model assembly and release
// against bare transform work, the pose byte reader against a plain length-prefixed reader, the
// skinned combine against copying its output bytes, the rectangle packer against stb_rect_pack, and
// one frame of 50 followers against the bare transform reads and writes of that frame.

#include "Benchmarks/Support/BenchmarkMain.h"
#include "Benchmarks/Characters/Followers.h"
#include "Game/Characters/ActorModel.h"
#include "Game/Characters/CharacterModel.h"
#include "Game/Characters/InstancePool.h"
#include "Game/Characters/ModelAssets.h"
#include "Game/Records/FeatureRecords.h"
#include "Game/Scene/FollowerManager.h"
#include "Game/Utilities/MaxRectsBin.h"
#include "Game/Utilities/SkinnedMeshCombiner.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Renderers/Renderer.h"
#include "Runtime/Shaders/ShaderClasses.h"
#include "ScriptingAPI/Bindings/MaterialBindings.h"
#include "ScriptingAPI/Bindings/RendererBindings.h"
#include "ScriptingAPI/Bindings/TextureBindings.h"
#include "ScriptingAPI/Core/Transform.h"
#include "Tests/Support/GameBehaviour/BehaviourTestSupport.h"

#include <benchmark/benchmark.h>

#define STB_RECT_PACK_IMPLEMENTATION
#include <stb/stb_rect_pack.h>

#include <cstring>
#include <random>

namespace
{
using System::Array;
using System::Ref;
using System::String;
using ZorvoEngine::GameObject;

void CharacterBenchStart()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    BehaviourTest::AddClassRegistration(&RegisterMeshClass);
    BehaviourTest::AddClassRegistration(&RegisterShaderClasses);
    BehaviourTest::AddClassRegistration(&RegisterRendererClasses);
    BehaviourTest::AddClassRegistration(&RegisterRenderTextureClass);
    BehaviourTest::StartEngine();
}

// ---- Model assembly ------------------------------------------------------------------------------

constexpr int kBones = 40;

void BM_ModelAssembleRelease40Bones(benchmark::State& state)
{
    CharacterBenchStart();
    Ref<GameObject> poolRoot = System::New<GameObject>(String::New("BonePool"));
    Game::InstancePool bones(System::New<GameObject>(String::New("Bone")), poolRoot->get_transform(), ZorvoEngine::Vector3{},
                             ZorvoEngine::Quaternion{0, 0, 0, 1});
    Ref<GameObject> root = Game::CharacterModel::CreateTemplate();
    root->SetActive(true);
    Ref<Game::CharacterModel> model = root->GetComponent<Game::CharacterModel>();
    Ref<Game::SkinnedPartAsset> part = ZorvoEngine::ScriptableObject::CreateInstance<Game::SkinnedPartAsset>();
    part->mesh = System::New<ZorvoEngine::Mesh>();
    part->boneNames = Game::NameList::New();
    part->parentNames = Game::NameList::New();
    part->boneIndices = Game::IntList::New();
    for (int i = 0; i < kBones; ++i)
    {
        part->boneNames->Add(String::New("Bone" + std::to_string(i)));
        part->parentNames->Add(String::New(i == 0 ? std::string() : "Bone" + std::to_string((i - 1) / 2)));
        part->boneIndices->Add(i + 1);
    }
    part->effectNode = String::New("");
    Ref<ZorvoEngine::RenderTexture> texture = System::New<ZorvoEngine::RenderTexture>();
    texture->Ctor(4, 4, 0);
    Ref<Game::AnimatorControllerAsset> animator = ZorvoEngine::ScriptableObject::CreateInstance<Game::AnimatorControllerAsset>();
    Ref<ZorvoEngine::Material> material = System::New<ZorvoEngine::Material>(Ref<ZorvoEngine::Shader>());
    Ref<Game::EffectDisplayInfo> info = Game::EffectDisplayInfo::CreateEmpty();
    for (auto _ : state)
    {
        model->Assemble(bones, part, texture, animator, material, info);
        for (int32_t i = 0; i < model->bones->get_Count(); ++i)
            bones.Release((*model->bones)[i]);
        model->OnDespawn();
    }
}
BENCHMARK(BM_ModelAssembleRelease40Bones)->Unit(benchmark::kMicrosecond);

void BM_BareTransformWork40Bones(benchmark::State& state)
{
    CharacterBenchStart();
    Ref<GameObject> parent = System::New<GameObject>(String::New("Model"));
    std::vector<Ref<ZorvoEngine::Transform>> transforms;
    for (int i = 0; i < kBones; ++i)
        transforms.push_back(System::New<GameObject>(String::New("Bone"))->get_transform());
    Ref<ZorvoEngine::Transform> p = parent->get_transform();
    for (auto _ : state)
        for (const Ref<ZorvoEngine::Transform>& t : transforms)
        {
            t->SetParent(p);
            t->set_localPosition(ZorvoEngine::Vector3{0, 0, 0});
            t->set_localEulerAngles(ZorvoEngine::Vector3{0, 0, 0});
            t->set_localScale(ZorvoEngine::Vector3{1, 1, 1});
        }
}
BENCHMARK(BM_BareTransformWork40Bones)->Unit(benchmark::kMicrosecond);

// The transform work an assembly and its release cannot skip: each bone taken from the pool's root
// (activated), put under the model with its three local values, and given back (deactivated, under
// the root again). The reference above parents to the same object every time, which the transform
// answers without work after the first cycle.
void BM_PooledTransformWork40Bones(benchmark::State& state)
{
    CharacterBenchStart();
    Ref<GameObject> parent = System::New<GameObject>(String::New("Model"));
    Ref<GameObject> poolRoot = System::New<GameObject>(String::New("BonePool"));
    std::vector<Ref<GameObject>> bones;
    for (int i = 0; i < kBones; ++i)
    {
        bones.push_back(System::New<GameObject>(String::New("Bone")));
        bones.back()->get_transform()->SetParent(poolRoot->get_transform());
        bones.back()->SetActive(false);
    }
    Ref<ZorvoEngine::Transform> p = parent->get_transform();
    Ref<ZorvoEngine::Transform> r = poolRoot->get_transform();
    for (auto _ : state)
    {
        for (const Ref<GameObject>& bone : bones)
        {
            bone->SetActive(true);
            Ref<ZorvoEngine::Transform> t = bone->get_transform();
            t->SetParent(p);
            t->set_localPosition(ZorvoEngine::Vector3{0, 0, 0});
            t->set_localEulerAngles(ZorvoEngine::Vector3{0, 0, 0});
            t->set_localScale(ZorvoEngine::Vector3{1, 1, 1});
        }
        for (const Ref<GameObject>& bone : bones)
        {
            bone->get_transform()->SetParent(r);
            bone->SetActive(false);
        }
    }
}
BENCHMARK(BM_PooledTransformWork40Bones)->Unit(benchmark::kMicrosecond);

// ---- Pose bytes ------------------------------------------------------------------------------------

std::vector<uint8_t> CharacterBenchPoseBytes()
{
    CharacterBenchStart();
    std::vector<ZorvoEngine::SkeletonBone> records;
    for (int i = 0; i < 300; ++i)
        records.push_back(ZorvoEngine::SkeletonBone{String::New("Bip001 Bone " + std::to_string(i)), {1, 2, 3}, {0, 0, 0, 1}, {1, 1, 1}, 1});
    std::vector<uint8_t> bytes;
    Game::PoseBytes::Write(records, {}, bytes);
    return bytes;
}

void BM_PoseDeserialize300(benchmark::State& state)
{
    const std::vector<uint8_t> bytes = CharacterBenchPoseBytes();
    for (auto _ : state)
    {
        std::vector<ZorvoEngine::SkeletonBone> s, n;
        std::string error;
        benchmark::DoNotOptimize(Game::PoseBytes::Read(bytes.data(), bytes.size(), s, n, error));
        benchmark::DoNotOptimize(s.data());
    }
}
BENCHMARK(BM_PoseDeserialize300)->Unit(benchmark::kMicrosecond);

// The same records read by a reader that trusts its input: one-byte lengths, names into managed
// strings, the fixed fields copied.
void BM_PlainLengthPrefixedReader300(benchmark::State& state)
{
    const std::vector<uint8_t> bytes = CharacterBenchPoseBytes();
    for (auto _ : state)
    {
        const uint8_t* p = bytes.data();
        int32_t count;
        std::memcpy(&count, p, 4);
        p += 4;
        std::vector<ZorvoEngine::SkeletonBone> s;
        for (int32_t i = 0; i < count; ++i)
        {
            ZorvoEngine::SkeletonBone r{};
            const uint8_t length = *p++;
            r.name = String::New(std::string_view(reinterpret_cast<const char*>(p), length));
            p += length;
            std::memcpy(&r.position, p, 40);
            std::memcpy(&r.transformModified, p + 40, 4);
            p += 44;
            s.push_back(std::move(r));
        }
        benchmark::DoNotOptimize(s.data());
    }
}
BENCHMARK(BM_PlainLengthPrefixedReader300)->Unit(benchmark::kMicrosecond);

// ---- Skinned combine ---------------------------------------------------------------------------

constexpr int kParts = 8, kPartVertices = 4000, kSharedBones = 60;

struct CombineBenchInput
{
    std::vector<Game::UMAUtility::CombineSource> sources;
    size_t outputBytes = 0;
};

CombineBenchInput& CombineInput()
{
    static CombineBenchInput input;
    if (!input.sources.empty())
        return input;
    CharacterBenchStart();
    Ref<Array<Ref<ZorvoEngine::Transform>>> bones = Array<Ref<ZorvoEngine::Transform>>::New(kSharedBones);
    Ref<Array<ZorvoEngine::Matrix4x4>> poses = Array<ZorvoEngine::Matrix4x4>::New(kSharedBones);
    for (int b = 0; b < kSharedBones; ++b)
    {
        (*bones)[b] = System::New<GameObject>(String::New("Bone" + std::to_string(b)))->get_transform();
        (*poses)[b] = ZorvoEngine::Matrix4x4::get_identity();
    }
    std::mt19937 random(7);
    for (int part = 0; part < kParts; ++part)
    {
        auto vertices = Array<ZorvoEngine::Vector3>::New(kPartVertices);
        auto normals = Array<ZorvoEngine::Vector3>::New(kPartVertices);
        auto uv = Array<ZorvoEngine::Vector2>::New(kPartVertices);
        auto weights = Array<ZorvoEngine::BoneWeight>::New(kPartVertices);
        auto triangles = Array<int32_t>::New(kPartVertices * 3);
        for (int v = 0; v < kPartVertices; ++v)
        {
            (*vertices)[v] = ZorvoEngine::Vector3{float(v), float(part), 0};
            (*normals)[v] = ZorvoEngine::Vector3{0, 1, 0};
            (*uv)[v] = ZorvoEngine::Vector2{0.5f, 0.5f};
            const int32_t b = static_cast<int32_t>(random() % kSharedBones);
            (*weights)[v] = ZorvoEngine::BoneWeight{0.7f, 0.3f, 0, 0, b, (b + 1) % kSharedBones, 0, 0};
            for (int k = 0; k < 3; ++k)
                (*triangles)[v * 3 + k] = (v + k) % kPartVertices;
        }
        Ref<ZorvoEngine::Mesh> mesh = System::New<ZorvoEngine::Mesh>();
        mesh->set_vertices(vertices);
        mesh->set_normals(normals);
        mesh->set_uv(uv);
        mesh->set_boneWeights(weights);
        mesh->set_bindposes(poses);
        mesh->set_triangles(triangles);
        Game::UMAUtility::CombineSource s;
        s.uvTransform = Game::UMAUtility::UVScaleOffset(0.5f, 0, 0.5f, 0);
        s.uv2Transform = s.uvTransform;
        s.mesh = mesh;
        s.bones = bones;
        input.sources.push_back(s);
    }
    const size_t v = size_t(kParts) * kPartVertices;
    input.outputBytes = v * (sizeof(ZorvoEngine::Vector3) * 2 + sizeof(ZorvoEngine::Vector2) + sizeof(ZorvoEngine::BoneWeight)) +
                        v * 3 * sizeof(int32_t) + kSharedBones * sizeof(ZorvoEngine::Matrix4x4);
    return input;
}

void BM_SkinnedCombine8x4000(benchmark::State& state)
{
    CombineBenchInput& input = CombineInput();
    for (auto _ : state)
    {
        Game::UMAUtility::SkinCombineResult r = Game::UMAUtility::SkinnedMeshCombiner::Combine(input.sources, nullptr);
        benchmark::DoNotOptimize(r.mesh.Get());
        ZorvoEngine::ObjectAPI::DestroyImmediate(Ref<ZorvoEngine::Object>(r.mesh.Get()));
    }
}
BENCHMARK(BM_SkinnedCombine8x4000)->Unit(benchmark::kMicrosecond);

void BM_MemcpyCombineOutput(benchmark::State& state)
{
    const size_t bytes = CombineInput().outputBytes;
    std::vector<uint8_t> from(bytes, 1), to(bytes);
    for (auto _ : state)
    {
        std::memcpy(to.data(), from.data(), bytes);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_MemcpyCombineOutput)->Unit(benchmark::kMicrosecond);

// What the combine cannot avoid through the mesh API: every source array read out of its mesh (each
// read is a copy) and arrays of the combined size written into a new mesh (each write converts
// into the mesh's own storage and bounds), with no combining between.
void BM_MeshApiTraffic8x4000(benchmark::State& state)
{
    CombineBenchInput& input = CombineInput();
    const int32_t v = kParts * kPartVertices;
    auto vertices = Array<ZorvoEngine::Vector3>::New(v);
    auto normals = Array<ZorvoEngine::Vector3>::New(v);
    auto uv = Array<ZorvoEngine::Vector2>::New(v);
    auto weights = Array<ZorvoEngine::BoneWeight>::New(v);
    auto triangles = Array<int32_t>::New(v * 3);
    for (int32_t i = 0; i < v * 3; ++i)
        (*triangles)[i] = i / 3;
    for (int32_t i = 0; i < v; ++i)
        (*weights)[i] = ZorvoEngine::BoneWeight{1, 0, 0, 0, 0, 0, 0, 0};
    auto poses = Array<ZorvoEngine::Matrix4x4>::New(kSharedBones);
    for (auto _ : state)
    {
        for (const Game::UMAUtility::CombineSource& s : input.sources)
        {
            benchmark::DoNotOptimize(s.mesh->get_vertices().Get());
            benchmark::DoNotOptimize(s.mesh->get_normals().Get());
            benchmark::DoNotOptimize(s.mesh->get_tangents().Get());
            benchmark::DoNotOptimize(s.mesh->get_uv().Get());
            benchmark::DoNotOptimize(s.mesh->get_uv2().Get());
            benchmark::DoNotOptimize(s.mesh->get_colors().Get());
            benchmark::DoNotOptimize(s.mesh->get_colors32().Get());
            benchmark::DoNotOptimize(s.mesh->get_boneWeights().Get());
            benchmark::DoNotOptimize(s.mesh->get_bindposes().Get());
            benchmark::DoNotOptimize(s.mesh->GetTriangles(0).Get());
        }
        Ref<ZorvoEngine::Mesh> mesh = System::New<ZorvoEngine::Mesh>();
        mesh->set_vertices(vertices);
        mesh->set_boneWeights(weights);
        mesh->set_bindposes(poses);
        mesh->set_normals(normals);
        mesh->set_uv(uv);
        mesh->SetTriangles(triangles, 0);
        benchmark::DoNotOptimize(mesh.Get());
        ZorvoEngine::ObjectAPI::DestroyImmediate(Ref<ZorvoEngine::Object>(mesh.Get()));
    }
}
BENCHMARK(BM_MeshApiTraffic8x4000)->Unit(benchmark::kMicrosecond);

// ---- Rectangle packing -------------------------------------------------------------------------

std::vector<std::pair<int, int>> PackBenchSizes()
{
    std::mt19937 random(500);
    std::vector<std::pair<int, int>> sizes;
    for (int i = 0; i < 500; ++i)
        sizes.push_back({8 + static_cast<int>(random() % 57), 8 + static_cast<int>(random() % 57)});
    return sizes;
}

void BM_MaxRects500(benchmark::State& state)
{
    const auto sizes = PackBenchSizes();
    float occupancy = 0;
    for (auto _ : state)
    {
        Game::MaxRectsBin bin(2048, 2048, false);
        for (const auto& [w, h] : sizes)
            bin.Insert(w, h, Game::FreeRectHeuristic::BestShortSideFit);
        occupancy = bin.Occupancy();
    }
    state.counters["occupancy"] = occupancy;
}
BENCHMARK(BM_MaxRects500)->Unit(benchmark::kMicrosecond);

void BM_StbRectPack500(benchmark::State& state)
{
    const auto sizes = PackBenchSizes();
    std::vector<stbrp_node> nodes(2048);
    std::vector<stbrp_rect> rects(sizes.size());
    float occupancy = 0;
    for (auto _ : state)
    {
        for (size_t i = 0; i < sizes.size(); ++i)
            rects[i] = stbrp_rect{static_cast<int>(i), sizes[i].first, sizes[i].second, 0, 0, 0};
        stbrp_context context;
        stbrp_init_target(&context, 2048, 2048, nodes.data(), static_cast<int>(nodes.size()));
        stbrp_pack_rects(&context, rects.data(), static_cast<int>(rects.size()));
        uint64_t used = 0;
        for (const stbrp_rect& r : rects)
            if (r.was_packed)
                used += uint64_t(r.w) * uint64_t(r.h);
        occupancy = float(used) / (2048.0f * 2048.0f);
    }
    state.counters["occupancy"] = occupancy;
}
BENCHMARK(BM_StbRectPack500)->Unit(benchmark::kMicrosecond);

// ---- Followers -----------------------------------------------------------------------------------

constexpr int kFollowers = 50;

// 50 followers, each 5 units behind its own owner: every step reads both positions and sets the
// follower's move direction.
void BM_FollowerFrame50(benchmark::State& state)
{
    CharacterBenchStart();
    std::vector<Ref<GameObject>> objects;
    std::vector<Ref<Game::FollowerComponent>> followers;
    for (int i = 0; i < kFollowers; ++i)
    {
        Ref<GameObject> owner = System::New<GameObject>(String::New("Owner"));
        Ref<GameObject> own = System::New<GameObject>(String::New("Follower"));
        owner->get_transform()->set_position({static_cast<float>(i), 0, 5});
        own->get_transform()->set_position({static_cast<float>(i), 0, 0});
        followers.push_back(FollowOwner(owner, own, i));
        objects.push_back(owner);
        objects.push_back(own);
    }
    for (auto _ : state)
        for (const Ref<Game::FollowerComponent>& follower : followers)
            follower->Update();
    for (const Ref<GameObject>& go : objects)
        ZorvoEngine::ObjectAPI::DestroyImmediate(Ref<ZorvoEngine::Object>(go.Get()));
}
BENCHMARK(BM_FollowerFrame50)->Unit(benchmark::kMicrosecond);

// The same frame's transform work alone: two position reads and one write per follower.
void BM_BareFollowerTransforms50(benchmark::State& state)
{
    CharacterBenchStart();
    std::vector<Ref<GameObject>> objects;
    std::vector<std::pair<Ref<ZorvoEngine::Transform>, Ref<ZorvoEngine::Transform>>> pairs;
    for (int i = 0; i < kFollowers; ++i)
    {
        Ref<GameObject> owner = System::New<GameObject>(String::New("Owner"));
        Ref<GameObject> own = System::New<GameObject>(String::New("Follower"));
        owner->get_transform()->set_position({static_cast<float>(i), 0, 5});
        pairs.emplace_back(owner->get_transform(), own->get_transform());
        objects.push_back(owner);
        objects.push_back(own);
    }
    for (auto _ : state)
        for (const auto& [owner, own] : pairs)
        {
            const ZorvoEngine::Vector3 target = owner->get_position();
            const ZorvoEngine::Vector3 at = own->get_position();
            own->set_position(at + (target - at) * 0.0f);
        }
    for (const Ref<GameObject>& go : objects)
        ZorvoEngine::ObjectAPI::DestroyImmediate(Ref<ZorvoEngine::Object>(go.Get()));
}
BENCHMARK(BM_BareFollowerTransforms50)->Unit(benchmark::kMicrosecond);
} // namespace

ZORVO_BENCHMARK_MAIN()
