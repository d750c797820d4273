#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <set>
#include <unistd.h>

#include "Runtime/Core/CallbackArray.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/ObjectModel/GlobalManagers.h"
#include "Runtime/ObjectModel/Object.h"
#include "Runtime/Player/CachePaths.h"
#include "Runtime/Geometry/VertexWelding.h"
#include "Runtime/Math/PerlinNoise.h"
#include "Runtime/ObjectModel/ObjectLinkList.h"
#include "Runtime/Player/NativePlugins.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/Player/PlayerSettings.h"
#include "Runtime/Player/RuntimeSceneManager.h"
#include "Tests/Support/Player/PlayerTestSupport.h"
#include "Tests/Support/TestFolders.h"

// ---- Noise, welding, link lists, plug-ins and small helpers ---------------------------------------

TEST(SharedRoutines, PerlinNoiseSymmetriesAndPeriod)
{
    EXPECT_EQ(PerlinNoise(0.0f, 0.0f), 0.0f);
    const float points[][2] = {{0.5f, 0.25f}, {3.7f, 12.1f}, {100.3f, 0.9f}};
    for (const auto& p : points)
    {
        EXPECT_EQ(PerlinNoise(-p[0], p[1]), PerlinNoise(p[0], p[1]));
        EXPECT_EQ(PerlinNoise(p[0], -p[1]), PerlinNoise(p[0], p[1]));
        EXPECT_LE(std::fabs(PerlinNoise(p[0], p[1])), 1.0f);
    }
    EXPECT_EQ(PerlinNoise(256.5f, 0.3f), PerlinNoise(0.5f, 0.3f));
    EXPECT_NE(PerlinNoise(0.5f, 0.3f), 0.0f);
}

TEST(SharedRoutines, WeldVertices)
{
    dynamic_array<Vector3f> vertices;
    vertices.push_back(Vector3f(0, 0, 0));
    vertices.push_back(Vector3f(1, 0, 0));
    vertices.push_back(Vector3f(0, 1, 0));
    dynamic_array<uint16_t> indices;
    for (uint16_t i : {0, 1, 2})
        indices.push_back(i);
    EXPECT_FALSE(WeldVertices(vertices, nullptr, indices));
    EXPECT_EQ(vertices.size(), 3u);

    vertices.push_back(Vector3f(1, 0, 0));
    vertices.push_back(Vector3f(0, 0, 0));
    indices.push_back(3);
    indices.push_back(4);
    EXPECT_TRUE(WeldVertices(vertices, nullptr, indices));
    EXPECT_EQ(vertices.size(), 3u);
    EXPECT_EQ(indices[3], 1);
    EXPECT_EQ(indices[4], 0);

    // With attributes: the first float may differ by 0.0000005, the four at bytes 16-31 not at all.
    dynamic_array<Vector3f> pair;
    pair.push_back(Vector3f(2, 2, 2));
    pair.push_back(Vector3f(2, 2, 2));
    dynamic_array<WeldAttributes> attributes;
    WeldAttributes a{};
    a.values[0] = 0.5f;
    a.values[5] = 1.0f;
    WeldAttributes b = a;
    b.values[0] = 0.5000005f;
    attributes.push_back(a);
    attributes.push_back(b);
    dynamic_array<uint16_t> pairIndices;
    pairIndices.push_back(0);
    pairIndices.push_back(1);
    EXPECT_TRUE(WeldVertices(pair, &attributes, pairIndices));
    EXPECT_EQ(pairIndices[1], 0);

    pair.push_back(Vector3f(2, 2, 2));
    WeldAttributes c = a;
    uint32_t bits;
    std::memcpy(&bits, &c.values[5], 4);
    bits ^= 1u;
    std::memcpy(&c.values[5], &bits, 4);
    attributes.push_back(c);
    pairIndices.push_back(1);
    EXPECT_FALSE(WeldVertices(pair, &attributes, pairIndices));
}

TEST(SharedRoutines, SmallHelpers)
{
    std::string text = "Resources/Zorvo_Builtin_EXTRA-\xC3\x84";
    ToLowerInPlace(text);
    EXPECT_EQ(text, "resources/zorvo_builtin_extra-\xC3\x84");
    EXPECT_EQ(ReciprocalOrOne(4.0f), 0.25f);
    EXPECT_EQ(ReciprocalOrOne(0.00001f), 1.0f);
    EXPECT_EQ(ReciprocalOrOne(-2.0f), 1.0f);
    EXPECT_EQ(GetNativePluginCount(), 0);
    void** definitions = nullptr;
    EXPECT_EQ(GetNativePluginAudioEffects(0, &definitions), 0);
    InvokePluginRenderEvents(1);
}

TEST(SharedRoutines, LinkListsKeepMirrorsThroughRemovals)
{
    ObjectLinkList a, b, c;
    ObjectLinkNode n1, n2, n3;
    a.AddNode(n1);
    a.AddList(b);
    a.AddNode(n2);
    a.AddList(c);
    EXPECT_EQ(a.GetCount(), 4);
    EXPECT_EQ(b.GetCount(), 1);
    n1.Clear(); // the last entry (list c) moves into index 0
    EXPECT_EQ(a.GetCount(), 3);
    EXPECT_FALSE(n1.IsLinked());
    c.Clear(); // removes its mirror from a
    EXPECT_EQ(a.GetCount(), 2);
    b.AddNode(n3);
    a.AddNode(n3); // a node belongs to one list at a time
    EXPECT_EQ(b.GetCount(), 1);
    a.Clear();
    EXPECT_FALSE(n2.IsLinked());
    EXPECT_FALSE(n3.IsLinked());
    EXPECT_EQ(b.GetCount(), 0);
}

// ---- Download cache names ---------------------------------------------------------------------------------------

namespace
{
std::string gLibrary;
std::string LibraryFolder() { return gLibrary; }

void WriteFile(const std::string& path, size_t size) { std::ofstream(path, std::ios::binary) << std::string(size, 'x'); }
}

TEST(CachePaths, FoldersAndSizes)
{
    if (GetFileSystemPointer() == nullptr)
        CreateFileSystem();
    SetLibraryDirectoryQuery(nullptr);
    EXPECT_EQ(GetCacheFolder(), "");
    gLibrary = NewTestFolder("zorvo-cache");
    SetLibraryDirectoryQuery(&LibraryFolder);
    EXPECT_EQ(GetCacheFolder(), gLibrary + "/ZorvoCache");
    EXPECT_EQ(GetCachePath("", 0), gLibrary + "/ZorvoCache");
    std::string bundles = GetCachePath("bundles/a", kCachePathCreate);
    ASSERT_EQ(bundles, gLibrary + "/ZorvoCache/bundles/a");
    WriteFile(gLibrary + "/ZorvoCache/ten", 10);
    WriteFile(gLibrary + "/ZorvoCache/twenty", 20);
    WriteFile(bundles + "/five", 5);
    EXPECT_EQ(GetFolderSizeRecursive(GetCacheFolder()), 35);
    EXPECT_EQ(GetFolderSizeRecursive(gLibrary + "/missing"), 0);
    EXPECT_EQ(GetFolderSizeRecursive(gLibrary + "/ZorvoCache/ten"), 0);

    EXPECT_TRUE(MoveFileIntoCache(gLibrary + "/ZorvoCache/ten", bundles + "/ten"));
    EXPECT_FALSE(MoveFileIntoCache(gLibrary + "/ZorvoCache/none", bundles + "/none"));
    EXPECT_EQ(GetFolderSizeRecursive(bundles), 15);
    SetLibraryDirectoryQuery(nullptr);
    DeletePathRecursive(gLibrary);
}

TEST(CachePaths, CachedFileNames)
{
    Hash128 zero;
    // The key is the file name without its query; a URL ending in '/' gives the empty key.
    EXPECT_EQ(MakeCachedFileName(false, "http://host/path/bundle.dat?version=3", zero),
              MakeCachedFileName(false, "http://other/bundle.dat", zero));
    EXPECT_EQ(MakeCachedFileName(false, "http://host/path/", zero), "da39a3ee5e6b4b0d3255bfef95601890afd80709");
    EXPECT_EQ(MakeCachedFileName(false, "abc", zero), "a9993e364706816aba3e25717850c26c9cd0d89d");
    Hash128 version;
    version.bytes[0] = 0x0a;
    // "abc" + "0a" and thirty zeros.
    std::string withHash = MakeCachedFileName(false, "abc", version);
    EXPECT_EQ(withHash.size(), 40u);
    EXPECT_NE(withHash, MakeCachedFileName(false, "abc", zero));
    EXPECT_EQ(withHash, MakeCachedFileName(false, "abc0a000000000000000000000000000000", zero));

    PlayerSettings* settings = static_cast<PlayerSettings*>(InstallManager(kPlayerSettings, ClassID_PlayerSettings));
    settings->absoluteURL = "http://page/";
    EXPECT_EQ(MakeCachedFileName(true, "abc", zero), "baaf6062eff039f5c946452993e970cda1abab28"); // "abchttp://page/"
    ClearManagerSlot(kPlayerSettings);
}

// ---- Runtime scene manager -----------------------------------------------------------------------------------------

namespace
{
std::vector<int> gUnloadedHandles;
void OnSceneUnloaded(int handle) { gUnloadedHandles.push_back(handle); }
}

TEST(RuntimeSceneManager, HandlesLookupsAndUnloading)
{
    RuntimeSceneManager scenes;
    SceneInfo* first = nullptr;
    SceneInfo* second = nullptr;
    EXPECT_EQ(scenes.LoadSceneAsync("mainData", "sharedassets0.assets", 0, 2, false, &first), nullptr);
    scenes.LoadSceneAsync("level0", "", 1, 2, false, &second);
    EXPECT_EQ(first->handle, 100);
    EXPECT_EQ(second->handle, 101);
    EXPECT_EQ(scenes.FindSceneByHandle(101), second);
    EXPECT_EQ(scenes.FindSceneByHandle(7), nullptr);

    GetGlobalCallbacks()[kCallbackSceneHandle].Register(&OnSceneUnloaded);
    gUnloadedHandles.clear();
    // Never finished loading: no callbacks.
    EXPECT_TRUE(scenes.UnloadScene(*first, true));
    EXPECT_TRUE(gUnloadedHandles.empty());
    scenes.AddLoadingScene(first);
    scenes.FinishLastLoadingScene();
    EXPECT_TRUE(first->loaded);
    std::vector<SceneInfo*> list = {first, second};
    scenes.RemoveLoadedScenes(list);
    EXPECT_EQ(list, std::vector<SceneInfo*>{second});
    EXPECT_EQ(gUnloadedHandles, std::vector<int>{100});
    EXPECT_EQ(scenes.FindSceneByHandle(100), nullptr);
    GetGlobalCallbacks()[kCallbackSceneHandle].Unregister(&OnSceneUnloaded);
}

TEST(RuntimeSceneManager, DestroyedObjectsLeaveTheDontDestroyList)
{
    RuntimeSceneManager scenes;
    Object* kept = CreateGameManagerFromCode(ClassID_TimeManager);
    Object* gone = CreateGameManagerFromCode(ClassID_BuildSettings);
    scenes.AddDontDestroyOnLoad(*gone);
    scenes.AddDontDestroyOnLoad(*kept);
    int keptID = kept->GetInstanceID();
    DeleteObject(gone);
    std::set<int> ids;
    scenes.CollectDontDestroyOnLoad(ids);
    EXPECT_EQ(ids, std::set<int>{keptID});
    EXPECT_EQ(scenes.GetDontDestroyOnLoadIDs(), std::vector<int>{keptID});
    scenes.Reset(5);
    EXPECT_TRUE(scenes.GetDontDestroyOnLoadIDs().empty());
    EXPECT_EQ(scenes.GetActiveSceneHandle(), 5);
    DeleteObject(kept);
}
