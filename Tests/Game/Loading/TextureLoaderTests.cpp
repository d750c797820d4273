// The picture loader over a test asset source: pairs from the package resources (in the first
// routine step) and from the resource store (after the preparation), the image's visibility during
// a load, budgets by memory class, eviction back to the base material, failures and release-all.

#include "Game/Assets/PathUtil.h"
#include "Game/Foundation/BundleCatalog.h"
#include "Game/Loading/AssetMgr.h"
#include "Game/Loading/TextureLoader.h"
#include "Platform/Managed/Box.h"
#include "Platform/Managed/Exception.h"
#include "Platform/Managed/Runtime.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/ObjectModel/Object.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderClasses.h"
#include "ScriptingAPI/Bindings/MaterialBindings.h"
#include "ScriptingAPI/Bindings/ObjectBindings.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Bindings/TextureBindings.h"
#include "ScriptingAPI/Bindings/RectTransformBindings.h"
#include "ScriptingAPI/UI/Graphic.h"
#include "ScriptingAPI/UI/RawImage.h"
#include "Tests/Support/GameBehaviour/BehaviourTestSupport.h"
#include "Tests/Support/GameBehaviour/StubShader.h"
#include "Tests/Support/GameLoading/LoadingTestSource.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/TestFolders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <unistd.h>

using namespace Game;
using System::Ref;
using System::String;
using ZorvoEngine::Material;
using ZorvoEngine::UI::RawImage;

namespace
{
namespace fs = std::filesystem;

const bool gPictureClassesRegistered = BehaviourTest::AddClassRegistration(&RegisterShaderClasses) &&
                                       BehaviourTest::AddClassRegistration(&RegisterRenderTextureClass);

Ref<ZorvoEngine::Shader> PairShader()
{
    return BehaviourTest::StubShader("Game/PicturePairTest", R"(_MainTex ("Colour", 2D) = "white" {} _AlphaTex ("Alpha", 2D) = "white" {})");
}

Ref<ZorvoEngine::Texture> MakeTexture(const std::string& name, int32_t width, int32_t height)
{
    Ref<ZorvoEngine::RenderTexture> rt = System::New<ZorvoEngine::RenderTexture>();
    rt->Ctor(width, height, 0);
    ZorvoEngine::ObjectAPI::set_name(Ref<ZorvoEngine::Object>(rt.Get()), String::New(name));
    return rt;
}

Ref<TexturePair> MakePair(const std::string& name, int32_t width, int32_t height)
{
    Ref<TexturePair> pair = ZorvoEngine::ScriptableObject::CreateInstance<TexturePair>();
    pair->colorTexture = MakeTexture(name + "_color", width, height);
    pair->alphaTexture = MakeTexture(name + "_alpha", width, height);
    return pair;
}

// Serves the base material and pairs by resources path.
class PictureSource : public LoadingTest::Source
{
public:
    Ref<ZorvoEngine::Object> LoadResource(const std::string& path, System::ClassInfo* type) override
    {
        ++loads[path];
        if (path == TextureLoader::kBaseMaterialPath)
            return Ref<ZorvoEngine::Object>(baseMaterial.Get());
        auto it = pairs.find(path);
        return it == pairs.end() ? LoadingTest::Source::LoadResource(path, type) : Ref<ZorvoEngine::Object>(it->second.Get());
    }
    Ref<Material> baseMaterial;
    std::map<std::string, Ref<TexturePair>> pairs;
    std::map<std::string, int> loads;
};

PictureSource& Pictures()
{
    static PictureSource source;
    return source;
}

std::string StorePath(const std::string& name) { return String::Format(String::New(TextureLoader::kDownloadFormat), String::New(name))->ToUtf8(); }
std::string PackagePath(const std::string& name) { return String::Format(String::New(TextureLoader::kBuiltinFormat), String::New(name))->ToUtf8(); }

class TextureLoaderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        root = LoadingTest::NewGameFolders("pictures");
        Pictures().Clear();
        Pictures().pairs.clear();
        Pictures().loads.clear();
        Pictures().usesBundles = false;
        Pictures().baseMaterial = System::New<Material>(PairShader());
        Pictures().baseMaterial->SetTexture(String::New(TextureLoader::kMainTextureProperty),
                                            Ref<ZorvoEngine::Object>(MakeTexture("base_color", 1, 1).Get()));
        AssetSource::Install(&Pictures());
        AssetMgr::ResetForTests();
        BundleManager::SetStatus(0);
        // The preparation's patch list, served by this source.
        LoadingTest::TheSource().Clear();
        LoadingTest::ServeCurrentPatchList();
        for (const auto& [url, served] : LoadingTest::TheSource().served)
            Pictures().served[url] = served;
        TextureLoader::ResetForTests();
        TextureLoader::SetMemoryClassSource(nullptr);
        TextureLoader::SetMaterialPreparation(nullptr);
    }
    void TearDown() override
    {
        BehaviourTest::Frames(2);
        TextureLoader::ResetForTests();
        TextureLoader::SetMemoryClassSource(nullptr);
        TextureLoader::SetMaterialPreparation(nullptr);
        LoadingTest::Uninstall();
        fs::remove_all(root);
    }
    // The packaged catalogue lists the store's pictures (loaded from the resources, no bundles).
    void Store(const std::vector<std::pair<std::string, Ref<TexturePair>>>& pictures)
    {
        BundleCatalog c;
        c.version = "7";
        for (const auto& [name, pair] : pictures)
        {
            const std::string path = StorePath(name);
            c.Add(path, BundleCatalogEntry("", "res/" + path, "pictures", 1, 100));
            Pictures().pairs["res/" + path] = pair;
        }
        LoadingTest::ServePackagedCatalog(Pictures(), c);
        BundleCatalog::Save(c, (root / "persistent").string(), BundleFiles::kCatalogFile, true);
    }
    Ref<RawImage> Image(const std::string& name)
    {
        Ref<ZorvoEngine::GameObject> go = System::New<ZorvoEngine::GameObject>(String::New(name));
        objects.push_back(go);
        return go->AddComponent<RawImage>();
    }
    static bool Active(const Ref<RawImage>& image) { return image->get_gameObject()->get_activeSelf(); }
    static std::string Shown(const Ref<RawImage>& image)
    {
        Ref<ZorvoEngine::Texture> t = image->get_texture();
        return IsDead(t.Get()) ? std::string("<none>") : t->get_name()->ToUtf8();
    }
    static void RunUntil(const std::function<bool()>& done, int frames = 200)
    {
        for (int i = 0; i < frames && !done(); ++i)
            BehaviourTest::Frame();
    }
    fs::path root;
    std::vector<Ref<ZorvoEngine::GameObject>> objects;
};

TEST_F(TextureLoaderTest, TheBudgetFollowsTheMemoryClass)
{
    const std::pair<int32_t, int32_t> cases[] = {{0, TextureLoader::kBudgetLow},  {1, TextureLoader::kBudgetLow},
                                                 {2, TextureLoader::kBudgetMid},  {3, TextureLoader::kBudgetHigh},
                                                 {4, TextureLoader::kBudgetLow}};
    for (auto [memoryClass, budget] : cases)
    {
        TextureLoader::ResetForTests();
        ZorvoEngine::ObjectAPI::DestroyImmediate(Ref<ZorvoEngine::Object>(TextureLoader::GetCache().Get()));
        TextureLoader::SetMemoryClassSource([c = memoryClass] { return c; });
        EXPECT_EQ(TextureLoader::GetCache()->Budget(), budget) << memoryClass;
    }
    EXPECT_EQ(TextureLoader::kBudgetLow, 3145828);
    EXPECT_EQ(TextureLoader::kBudgetMid, 4194404);
    EXPECT_EQ(TextureLoader::kBudgetHigh, 5242980);
}

TEST_F(TextureLoaderTest, PackagePicturesArriveInTheFirstStepStorePicturesAfterThePreparation)
{
    Pictures().pairs[PackagePath("logo")] = MakePair("logo", 64, 32);
    Store({{"hall", MakePair("hall", 128, 64)}});
    int prepared = 0;
    TextureLoader::SetMaterialPreparation([&prepared]() -> Ref<System::IEnumerator> {
        ++prepared;
        return nullptr;
    });

    Ref<RawImage> a = Image("A");
    int doneA = 0;
    TextureLoader::LoadToHiddenImage(String::New("logo"), a, true, [&] { ++doneA; });
    EXPECT_FALSE(Active(a)) << "hidden until the picture arrives";
    RunUntil([&] { return doneA == 1; });
    EXPECT_EQ(doneA, 1);
    EXPECT_TRUE(Active(a));
    EXPECT_EQ(Shown(a), "logo_color");
    Ref<Material> m = a->get_material();
    EXPECT_EQ(m->get_name()->ToUtf8(), "logo_color");
    EXPECT_NE(m.Get(), Pictures().baseMaterial.Get()) << "a copy per display";
    EXPECT_EQ(System::As<ZorvoEngine::Texture>(m->GetTexture(String::New(TextureLoader::kAlphaTextureProperty)))->get_name()->ToUtf8(),
              "logo_alpha");
    EXPECT_EQ(TextureLoader::GetCache()->TotalSize(), 64 * 32);

    Ref<RawImage> b = Image("B");
    int doneB = 0;
    TextureLoader::LoadToImage(String::New("hall"), b, false, [&] { ++doneB; });
    RunUntil([&] { return doneB == 1; });
    EXPECT_EQ(doneB, 1);
    EXPECT_EQ(prepared, 1);
    EXPECT_EQ(Shown(b), "hall_color");
    EXPECT_FALSE(Active(b)) << "the visible flag decides";
    EXPECT_EQ(TextureLoader::Images().size(), 2u);

    // The pair load itself: from the package in its first step, from the store only after waits.
    {
        TexturePairCache::Record record;
        Ref<System::IEnumerator> load = TextureLoader::GetCache()->StartLoad("logo", &record, System::Box<int32_t>(2));
        EXPECT_FALSE(load->MoveNext());
        EXPECT_TRUE(record.loaded);
        TexturePairCache::Record storeRecord;
        Ref<System::IEnumerator> storeLoad = TextureLoader::GetCache()->StartLoad("hall", &storeRecord, System::Box<int32_t>(1));
        EXPECT_TRUE(storeLoad->MoveNext());
        EXPECT_FALSE(storeRecord.loaded);
    }

    // A second display of a cached picture loads nothing more and gets a material of its own.
    const int loadsBefore = Pictures().loads[PackagePath("logo")];
    Ref<RawImage> c = Image("C");
    TextureLoader::LoadToHiddenImage(String::New("logo"), c, true, nullptr);
    RunUntil([&] { return Shown(c) == "logo_color"; });
    EXPECT_EQ(Pictures().loads[PackagePath("logo")], loadsBefore);
    EXPECT_NE(c->get_material().Get(), a->get_material().Get());
    EXPECT_EQ(TextureLoader::Images().size(), 3u);
}

TEST_F(TextureLoaderTest, AnImageShowingThatPictureStaysVisibleWhileItLoads)
{
    Store({{"pic_a", MakePair("pic_a", 4, 4)}, {"pic_b", MakePair("pic_b", 4, 4)}, {"pic_c", MakePair("pic_c", 4, 4)}});
    struct Case
    {
        const char* shown;
        const char* load;
        bool visibleDuringLoad;
    };
    const Case cases[] = {{"pic_a_color", "pic_a", true}, {"pic_a_color", "pic_b", false}, {nullptr, "pic_c", false}};
    for (const Case& c : cases)
    {
        Ref<RawImage> image = Image("I");
        if (c.shown)
            image->set_texture(MakeTexture(c.shown, 4, 4));
        image->get_gameObject()->SetActive(true);
        TextureLoader::LoadToImage(String::New(c.load), image, true, nullptr);
        EXPECT_EQ(Active(image), c.visibleDuringLoad) << c.load;
        RunUntil([&] { return Shown(image) == std::string(c.load) + "_color"; });
        EXPECT_TRUE(Active(image)) << c.load;
    }
}

TEST_F(TextureLoaderTest, AnEvictedPictureSendsItsImagesBackToTheBaseMaterial)
{
    // 1 pixel over the low budget once both are cached.
    const int32_t side = 1024;
    Pictures().pairs[PackagePath("big")] = MakePair("big", side, 3 * side);
    Pictures().pairs[PackagePath("small")] = MakePair("small", 11, 10);
    Ref<RawImage> other = Image("4");
    TextureLoader::LoadToHiddenImage(String::New("small"), other, true, nullptr);
    RunUntil([&] { return Shown(other) == "small_color"; });
    // Three images load the big picture at once: one load, shared.
    std::vector<Ref<RawImage>> images = {Image("1"), Image("2"), Image("3")};
    for (const Ref<RawImage>& image : images)
        TextureLoader::LoadToHiddenImage(String::New("big"), image, true, nullptr);
    RunUntil([&] { return Shown(images[0]) == "big_color" && Shown(images[1]) == "big_color" && Shown(images[2]) == "big_color"; });
    for (const Ref<RawImage>& image : images)
        EXPECT_EQ(Shown(image), "big_color");
    EXPECT_EQ(Pictures().loads[PackagePath("big")], 1);
    Ref<TextureLoader> cache = TextureLoader::GetCache();
    ASSERT_GT(cache->TotalSize(), cache->Budget());
    // The cache trims every 30 updates, from the front of the unheld pictures (the last let go).
    for (int i = 0; i < TextureLoader::kTrimInterval; ++i)
        cache->Update();
    EXPECT_EQ(cache->Find("big"), nullptr);
    for (const Ref<RawImage>& image : images)
    {
        EXPECT_EQ(image->get_material().Get(), Pictures().baseMaterial.Get());
        EXPECT_EQ(Shown(image), "base_color");
    }
    EXPECT_EQ(Shown(other), "small_color") << "images of other pictures keep theirs";
    EXPECT_EQ(TextureLoader::Images().size(), 4u) << "images stay listed";

    // Release-all empties the cache and the list, then unloads unused assets.
    const int unloadsBefore = Pictures().unloadUnused;
    CoroutineHandle all = CoroutineMgr::Start(TextureLoader::CreateReleaseAllRoutine());
    RunUntil([&] { return !all.IsRunning(); });
    EXPECT_EQ(cache->Count(), 0);
    EXPECT_TRUE(TextureLoader::Images().empty());
    EXPECT_EQ(Pictures().unloadUnused, unloadsBefore + 1);
}

// Each display gets its own copy of the base material, and a copy no image shows any more goes at
// once: a window that loads its pictures on every opening keeps one copy an image, however often.
TEST_F(TextureLoaderTest, ACopyThatNoImageShowsAnyMoreIsDestroyed)
{
    Pictures().pairs[PackagePath("logo")] = MakePair("logo", 4, 4);
    Pictures().pairs[PackagePath("hall")] = MakePair("hall", 4, 4);
    Store({{"far", MakePair("far", 4, 4)}});
    auto materials = [] {
        std::vector<::Object*> found;
        FindObjectsOfType(ClassID_Material, found, false);
        return found.size();
    };
    Ref<RawImage> image = Image("A");
    Ref<RawImage> other = Image("B");
    for (const Ref<RawImage>& each : {image, other})
        TextureLoader::LoadToHiddenImage(String::New("logo"), each, true, nullptr);
    RunUntil([&] { return Shown(image) == "logo_color" && Shown(other) == "logo_color"; });
    BehaviourTest::Frames(1);
    const size_t shown = materials();

    // The same picture again and another one: each load replaces the image's copy, which goes.
    for (const char* name : {"logo", "hall", "logo"})
    {
        const Ref<Material> replaced = image->get_material();
        TextureLoader::LoadToHiddenImage(String::New(name), image, true, nullptr);
        RunUntil([&] { return image->get_material().Get() != replaced.Get(); });
        BehaviourTest::Frames(1);
        EXPECT_TRUE(IsDead(replaced.Get())) << name;
        EXPECT_EQ(Shown(image), std::string(name) + "_color");
        EXPECT_FALSE(IsDead(other->get_material().Get())) << "the other image keeps its own copy";
        EXPECT_EQ(materials(), shown) << name;
    }

    // An image gone before its picture arrived (a store picture comes after a few frames): the copy
    // made for it goes too.
    Ref<RawImage> gone = Image("C");
    int done = 0;
    TextureLoader::LoadToImage(String::New("far"), gone, true, [&] { ++done; });
    ASSERT_EQ(done, 0);
    ZorvoEngine::ObjectAPI::DestroyImmediate(Ref<ZorvoEngine::Object>(gone->get_gameObject().Get()));
    RunUntil([&] { return done == 1; });
    ASSERT_EQ(done, 1);
    BehaviourTest::Frames(1);
    EXPECT_EQ(materials(), shown);

    // A material the loader did not build stays, whatever replaces it.
    const Ref<Material> own = System::New<Material>(PairShader());
    other->set_material(own);
    TextureLoader::LoadToHiddenImage(String::New("hall"), other, true, nullptr);
    RunUntil([&] { return Shown(other) == "hall_color" && other->get_material().Get() != own.Get(); });
    BehaviourTest::Frames(1);
    EXPECT_FALSE(IsDead(own.Get()));
}

TEST_F(TextureLoaderTest, MissingPicturesAndBadSourceKindsLoadNothing)
{
    Store({});
    LogCapture log;
    Ref<RawImage> image = Image("I");
    int done = 0;
    TextureLoader::LoadToImage(String::New("nowhere"), image, true, [&] { ++done; });
    TextureLoader::LoadToHiddenImage(String::New("nowhere"), image, true, [&] { ++done; });
    BehaviourTest::Frames(20);
    EXPECT_EQ(done, 0);
    EXPECT_FALSE(Active(image));
    EXPECT_TRUE(TextureLoader::Images().empty()) << "only served images are listed";
    EXPECT_EQ(TextureLoader::GetCache()->Count(), 0);

    // The source kind travels as the load's user data: absent or not positive, nothing loads; an
    // integer of another width is a cast error.
    Ref<TextureLoader> cache = TextureLoader::GetCache();
    for (Ref<System::Object> data : {Ref<System::Object>(), System::Box<int32_t>(0), System::Box<int32_t>(-1)})
    {
        TexturePairCache::Handle h;
        CoroutineMgr::Start(cache->Load("x", TextureLoader::kLoadMode, &h, nullptr, data));
        BehaviourTest::Frames(3);
        ASSERT_NE(h.entry, nullptr);
        EXPECT_FALSE(h.entry->HasAsset());
    }
    TexturePairCache::Record record;
    try
    {
        cache->StartLoad("x", &record, System::Box<int64_t>(2));
        ADD_FAILURE() << "no cast error";
    }
    catch (const std::exception& e)
    {
        EXPECT_NE(std::string(e.what()).find("InvalidCastException"), std::string::npos) << e.what();
    }
}
} // namespace

namespace
{
void CollectLive(System::Object** objects, int32_t count, void* userData)
{
    auto* live = static_cast<std::vector<System::Object*>*>(userData);
    live->insert(live->end(), objects, objects + count);
}
} // namespace

TEST_F(TextureLoaderTest, UnloadingUnusedAssetsKeepsTheBaseMaterialTheLoaderHolds)
{
    // Asset unloading keeps what the scan from the classes' statics reaches: the base material the
    // loader took from the resources is one of them, once the cache is made (a map entry unloads
    // unused assets while the loading window's picture is still to come).
    ASSERT_EQ(TextureLoader::GetCache()->Count(), 0);
    ASSERT_EQ(TextureLoader::GetBaseMaterial().Get(), Pictures().baseMaterial.Get());
    std::vector<System::Object*> live;
    System::LivenessState* state = System::LivenessCalculationBegin(Material::StaticClass(), 1 << 16, &CollectLive, &live);
    System::LivenessCalculationFromStatics(state);
    System::LivenessCalculationEnd(state);
    EXPECT_NE(std::find(live.begin(), live.end(), Pictures().baseMaterial.Get()), live.end());
}
