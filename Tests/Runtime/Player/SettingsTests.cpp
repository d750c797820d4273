#include <gtest/gtest.h>

#include <map>
#include <string>

#include "Runtime/Core/CursorState.h"
#include "Runtime/Core/ModuleInterfaces.h"
#include "Runtime/ObjectModel/GlobalManagers.h"
#include "Runtime/Player/BuildSettings.h"
#include "Runtime/Player/PlayerSettings.h"
#include "Runtime/Player/QualitySettings.h"
#include "Runtime/Player/ScreenManager.h"
#include "Runtime/Serialization/SerializedFileLoading.h"
#include "Runtime/Utilities/PlatformSettings.h"
#include "Tests/Support/Player/PlayerTestSupport.h"
#include "Tests/Support/Serialization/TransferTestSupport.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/MemorySettingsStore.h"

namespace
{
using MapStore = MemorySettingsStore;

template<class T>
T* NewManager(int classID)
{
    return static_cast<T*>(CreateGameManagerFromCode(classID));
}

// Old stored layouts, typed like the manager so the tolerant read takes them as its own.
struct OldPlayerSettings
{
    DECLARE_SERIALIZE_NO_PPTR(PlayerSettings)
    std::string bundle = "com.example.old";
    int targetResolution = 1;
    int colorSpace = 5;
    template<class TF>
    void Transfer(TF& transfer)
    {
        transfer.Transfer(bundle, "iPhoneBundleIdentifier");
        transfer.Transfer(targetResolution, "targetResolution");
        transfer.Transfer(colorSpace, "m_ActiveColorSpace");
    }
};

// The type tree is built from a default element, so the stored record version is a global.
int gOldLevelVersion = 2;

struct OldQualityLevel
{
    DECLARE_SERIALIZE_NO_PPTR(QualitySetting)
    int version = gOldLevelVersion;
    std::string name = "Mine";
    int pixelLightCount = 9;
    bool syncToVBL = true;
    template<class TF>
    void Transfer(TF& transfer)
    {
        transfer.SetVersion(version);
        transfer.Transfer(name, "name");
        transfer.Transfer(pixelLightCount, "pixelLightCount");
        if (version <= 1)
            transfer.Transfer(syncToVBL, "syncToVBL");
    }
};

struct OldQualitySettings
{
    DECLARE_SERIALIZE_NO_PPTR(QualitySettings)
    int version = 4;
    int current = 0;
    int defaultMobile = 1;
    std::vector<OldQualityLevel> levels;
    template<class TF>
    void Transfer(TF& transfer)
    {
        transfer.SetVersion(version);
        transfer.Transfer(current, "m_CurrentQuality");
        if (version >= 4)
            transfer.Transfer(levels, "m_QualitySettings");
        transfer.Transfer(defaultMobile, "m_DefaultMobileQuality");
        if (version <= 3)
        {
            const char* names[] = {"Fastest", "Fast", "Simple", "Good", "Beautiful", "Fantastic"};
            for (int i = 0; i < 6; ++i)
            {
                OldQualityLevel level;
                level.pixelLightCount = 10 + i;
                transfer.Transfer(level, names[i]);
            }
        }
    }
};

class SettingsTest : public ::testing::Test
{
protected:
    void SetUp() override { SetPlatformSettingsStore(&store); }
    void TearDown() override
    {
        SetPlatformSettingsStore(nullptr);
        ReleaseScreenManager();
        ClearManagerSlot(kPlayerSettings);
        ClearManagerSlot(kQualitySettings);
        ClearManagerSlot(kBuildSettings);
    }
    MapStore store;
};
}

// ---- Player settings --------------------------------------------------------------------------------

TEST_F(SettingsTest, PlayerSettingsDefaultsAndFactoryValues)
{
    PlayerSettings* fromFactory = static_cast<PlayerSettings*>(ProduceObject(ClassID_PlayerSettings, 0, kMemBaseObject, 0));
    EXPECT_EQ(fromFactory->bundleIdentifier, "");
    EXPECT_EQ(fromFactory->defaultScreenWidth, 0);
    EXPECT_TRUE(fromFactory->m_SupportedAspectRatios.others);
    DeleteObject(fromFactory);

    PlayerSettings* settings = NewManager<PlayerSettings>(ClassID_PlayerSettings);
    EXPECT_EQ(settings->bundleIdentifier, "com.Company.ProductName");
    EXPECT_EQ(settings->bundleVersion, "1.0");
    EXPECT_EQ(settings->defaultScreenOrientation, 4);
    EXPECT_EQ(settings->accelerometerFrequency, 60);
    EXPECT_EQ(settings->iosShowActivityIndicatorOnLoading, -1);
    EXPECT_EQ(settings->macFullscreenMode, 2);
    EXPECT_TRUE(settings->wiiUAllowScreenCapture);
    DeleteObject(settings);
}

TEST_F(SettingsTest, TargetResolutionIsRenumberedAfterEveryTransfer)
{
    PlayerSettings* settings = NewManager<PlayerSettings>(ClassID_PlayerSettings);
    const int cases[][2] = {{1, 6}, {2, 0}, {6, 6}, {3, 3}, {0, 0}};
    for (const auto& c : cases)
    {
        settings->targetResolution = c[0];
        dynamic_array<uint8_t> bytes = WriteFields(*settings);
        // The write kind stores the value it found and converts the one in memory afterwards.
        EXPECT_EQ(settings->targetResolution, c[1]);
        PlayerSettings* loaded = NewManager<PlayerSettings>(ClassID_PlayerSettings);
        ReadFields(*loaded, bytes);
        EXPECT_EQ(loaded->targetResolution, c[1]) << c[0];
        DeleteObject(loaded);
    }
    DeleteObject(settings);
}

TEST_F(SettingsTest, PlayerSettingsRoundTripInBothByteOrders)
{
    PlayerSettings* settings = NewManager<PlayerSettings>(ClassID_PlayerSettings);
    settings->productName = "Kingdoms";
    settings->defaultCursor.instanceID = 42;
    settings->cursorHotspot = Vector2f(3.0f, 4.0f);
    settings->preloadedAssets.push_back(PPtr<Object>(7));
    settings->m_SupportedAspectRatios.ratio16x9 = false;
    settings->cloudEnabled = true;
    dynamic_array<uint8_t> bytes = WriteFields(*settings);

    PlayerSettings* loaded = NewManager<PlayerSettings>(ClassID_PlayerSettings);
    ReadFields(*loaded, bytes);
    EXPECT_EQ(loaded->productName, "Kingdoms");
    EXPECT_EQ(loaded->defaultCursor.instanceID, 42);
    EXPECT_EQ(loaded->cursorHotspot.y, 4.0f);
    ASSERT_EQ(loaded->preloadedAssets.size(), 1u);
    EXPECT_EQ(loaded->preloadedAssets[0].GetInstanceID(), 7);
    EXPECT_FALSE(loaded->m_SupportedAspectRatios.ratio16x9);
    EXPECT_TRUE(loaded->m_SupportedAspectRatios.others);
    EXPECT_TRUE(loaded->cloudEnabled);
    EXPECT_EQ(WriteFields(*loaded).size(), bytes.size());
    DeleteObject(loaded);
    DeleteObject(settings);
}

TEST_F(SettingsTest, PlayerSettingsTypeTreeHasVersion7)
{
    PlayerSettings* settings = NewManager<PlayerSettings>(ClassID_PlayerSettings);
    TypeTree tree;
    GenerateTypeTree(*settings, tree, 0);
    EXPECT_EQ(tree.Root().GetNode().m_Version, 7);
    EXPECT_STREQ(tree.Root().Type(), "PlayerSettings");
    DeleteObject(settings);
}

TEST_F(SettingsTest, OldPlayerSettingsReadThroughRenamesAndAreClamped)
{
    OldPlayerSettings old;
    StoredFields stored = StoreFields(old);
    PlayerSettings* settings = NewManager<PlayerSettings>(ClassID_PlayerSettings);
    ReadFieldsTolerant(*settings, stored);
    settings->CheckConsistency();
    EXPECT_EQ(settings->bundleIdentifier, "com.example.old");
    EXPECT_EQ(settings->targetResolution, 6);
    EXPECT_EQ(settings->m_ActiveColorSpace, 1);
    settings->m_RenderingPath = -1;
    settings->CheckConsistency();
    EXPECT_EQ(settings->m_RenderingPath, 0);
    DeleteObject(settings);
}

TEST_F(SettingsTest, AutorotationQueries)
{
    PlayerSettings* settings = static_cast<PlayerSettings*>(InstallManager(kPlayerSettings, ClassID_PlayerSettings));
    settings->allowedAutorotateToPortraitUpsideDown = false;
    settings->allowedAutorotateToLandscapeLeft = false;
    LogCapture capture;
    EXPECT_TRUE(settings->GetAutorotationAllowed(0));
    EXPECT_FALSE(settings->GetAutorotationAllowed(1));
    EXPECT_FALSE(settings->GetAutorotationAllowed(4));
    EXPECT_FALSE(settings->GetAutorotationAllowed(-1));
    EXPECT_EQ(capture.Count("orientation out of range"), 2);
    EXPECT_EQ(capture.Entries()[0].mode, 1);

    SetScreenManager(new ScreenManagerHeadless(320, 480));
    GetScreenManager().ApplyAutorotationSettings();
    EXPECT_EQ(GetScreenManager().GetAllowedOrientations(), uint32_t(kAllowPortrait | kAllowLandscapeRight));
}

TEST_F(SettingsTest, DesiredColorSpaceNeedsLinearCapability)
{
    PlayerSettings* settings = static_cast<PlayerSettings*>(InstallManager(kPlayerSettings, ClassID_PlayerSettings));
    settings->m_ActiveColorSpace = 1;
    SetLinearRenderingCapabilityQuery(nullptr);
    EXPECT_EQ(settings->GetDesiredColorSpace(), 0);
    SetLinearRenderingCapabilityQuery([] { return true; });
    EXPECT_EQ(settings->GetDesiredColorSpace(), 1);
    SetLinearRenderingCapabilityQuery(nullptr);
}

TEST_F(SettingsTest, DefaultCursorIsAppliedOnlyWithATexture)
{
    PlayerSettings* settings = NewManager<PlayerSettings>(ClassID_PlayerSettings);
    DestroyCursorState();
    settings->ApplyDefaultCursor();
    EXPECT_EQ(GetCursorState(), nullptr);
    settings->defaultCursor.instanceID = 1234;
    settings->cursorHotspot = Vector2f(2.0f, 5.0f);
    settings->ApplyDefaultCursor();
    ASSERT_NE(GetCursorState(), nullptr);
    EXPECT_EQ(GetCursorState()->defaultCursorTexture, 1234);
    EXPECT_EQ(GetCursorState()->defaultHotspot.y, 5.0f);
    DestroyCursorState();
    DeleteObject(settings);
}

// ---- Build settings ---------------------------------------------------------------------------------

TEST_F(SettingsTest, LevelNamesAndBuildVersion)
{
    BuildSettings* build = NewManager<BuildSettings>(ClassID_BuildSettings);
    EXPECT_EQ(build->levelNames, std::vector<std::string>{"mainData"});
    EXPECT_EQ(build->scenes, std::vector<std::string>{""});

    build->scenes = {"Scenes/Start.scene", "Scenes/Home.scene", "Scenes/Battle.scene"};
    build->PostLoad(3);
    EXPECT_EQ(build->levelNames, (std::vector<std::string>{"mainData", "level0", "level1"}));

    uint32_t v160 = build->buildVersionNumber;
    build->m_Version = "2.6.1f3";
    build->PostLoad(3);
    uint32_t v261 = build->buildVersionNumber;
    build->m_Version = "5.2.5f1";
    build->PostLoad(3);
    EXPECT_LT(v160, v261);
    EXPECT_LT(v261, build->buildVersionNumber);
    DeleteObject(build);
}

TEST_F(SettingsTest, HashLookupsBisectTheStoredPairs)
{
    BuildSettings* build = NewManager<BuildSettings>(ClassID_BuildSettings);
    Hash128 a, b, lowWord, highWord;
    a.bytes[0] = 1;
    b.bytes[15] = 9;
    lowWord.bytes[0] = 0xFF;      // word 0 larger
    highWord.bytes[8] = 1;        // word 0 zero, word 1 one
    build->runtimeClassHashes = {{1, a}, {4, b}, {114, a}};
    build->scriptHashes = {{highWord, b}, {lowWord, a}};
    EXPECT_TRUE(build->GetRuntimeClassHash(0).IsZero());
    EXPECT_TRUE(build->GetRuntimeClassHash(3).IsZero());
    EXPECT_TRUE(build->GetRuntimeClassHash(200).IsZero());
    EXPECT_EQ(build->GetRuntimeClassHash(4), b);
    EXPECT_EQ(build->GetScriptHash(highWord), b);
    EXPECT_EQ(build->GetScriptHash(lowWord), a);
    EXPECT_TRUE(highWord < lowWord);

    // Stream form: the hash bytes keep their order in the swapped read.
    dynamic_array<uint8_t> bytes = WriteFields(*build);
    BuildSettings* loaded = NewManager<BuildSettings>(ClassID_BuildSettings);
    ReadFields(*loaded, bytes);
    EXPECT_EQ(loaded->GetRuntimeClassHash(114), a);
    EXPECT_EQ(loaded->m_Version, "1.6.0");
    DeleteObject(loaded);
    DeleteObject(build);
}

// ---- Quality settings ---------------------------------------------------------------------------------

TEST_F(SettingsTest, ConsistencyClampsEveryLevel)
{
    QualitySettings* quality = NewManager<QualitySettings>(ClassID_QualitySettings);
    QualitySetting& level = quality->GetLevels()[0];
    struct Case
    {
        int antiAliasing, expectedAntiAliasing, cascades, expectedCascades, weights, expectedWeights;
    };
    const Case cases[] = {{3, 2, 3, 2, 3, 2}, {5, 4, 0, 1, 9, 4}, {9, 8, 4, 4, 1, 1}, {1, 0, 2, 2, 2, 2}};
    for (const Case& c : cases)
    {
        level.antiAliasing = c.antiAliasing;
        level.shadowCascades = c.cascades;
        level.blendWeights = c.weights;
        level.lodBias = NAN;
        level.vSyncCount = 5;
        quality->CheckConsistency();
        EXPECT_EQ(level.antiAliasing, c.expectedAntiAliasing);
        EXPECT_EQ(level.shadowCascades, c.expectedCascades);
        EXPECT_EQ(level.blendWeights, c.expectedWeights);
        EXPECT_EQ(level.lodBias, 0.0f);
        EXPECT_EQ(level.vSyncCount, 2);
    }
    quality->GetLevels().clear();
    quality->SetCurrentIndexUnchecked(4);
    quality->CheckConsistency();
    ASSERT_EQ(quality->GetLevels().size(), 1u);
    EXPECT_EQ(quality->GetLevels()[0].name, "Good");
    EXPECT_EQ(quality->GetLevels()[0].pixelLightCount, 2);
    EXPECT_EQ(quality->GetQualityLevel(), 0);
    DeleteObject(quality);
}

TEST_F(SettingsTest, PreferenceSelectsTheLevelWithinRange)
{
    QualitySettings* quality = NewManager<QualitySettings>(ClassID_QualitySettings);
    EXPECT_EQ(quality->GetQualityLevel(), 5);
    const std::pair<const char*, int> cases[] = {{"7", 5}, {"-3", 0}, {"2", 2}, {"two", 5}};
    for (const auto& c : cases)
    {
        quality->SetCurrentIndexUnchecked(5);
        store.values["ZorvoGraphicsQuality"] = c.first;
        quality->PostLoad(3);
        EXPECT_EQ(quality->GetQualityLevel(), c.second) << c.first;
    }
    quality->SetQualityLevel(0, false);
    quality->SetQualityLevel(quality->GetQualityLevel() - 1, false);
    EXPECT_EQ(quality->GetQualityLevel(), 0);
    EXPECT_EQ(store.values["ZorvoGraphicsQuality"], "0");
    quality->SetShadowDistance(-5.0f);
    EXPECT_EQ(quality->GetShadowDistance(), 0.0f);
    DeleteObject(quality);
}

TEST_F(SettingsTest, ExpensiveLevelChangeRequestsTheResolutionAgain)
{
    SetScreenManager(new ScreenManagerHeadless(640, 480));
    QualitySettings* quality = NewManager<QualitySettings>(ClassID_QualitySettings);
    quality->SetQualityLevel(3, true);
    GetScreenManager().ApplyQueuedResolution();
    quality->SetQualityLevel(4, true); // anti-aliasing 0 -> 2
    EXPECT_EQ(GetScreenManager().GetRequestedWidth(), 640);
    EXPECT_EQ(GetScreenManager().GetRequestedFullscreen(), 0);
    EXPECT_TRUE(GetScreenManager().ApplyQueuedResolution());
    quality->SetQualityLevel(5, true); // same anti-aliasing and vertical sync
    EXPECT_FALSE(GetScreenManager().ApplyQueuedResolution());
    DeleteObject(quality);
}

TEST_F(SettingsTest, QualityRoundTrip)
{
    QualitySettings* quality = NewManager<QualitySettings>(ClassID_QualitySettings);
    quality->GetLevels()[2].softVegetation = true;
    quality->GetLevels()[2].shadowCascade4Split.z = 0.75f;
    dynamic_array<uint8_t> bytes = WriteFields(*quality);
    QualitySettings* loaded = static_cast<QualitySettings*>(ProduceObject(ClassID_QualitySettings, 0, kMemBaseObject, 0));
    ReadFields<SwappedReadTransfer>(*loaded, bytes); // garbage in the other byte order must not crash
    ReadFields(*loaded, bytes);
    ASSERT_EQ(loaded->GetLevels().size(), 6u);
    EXPECT_TRUE(loaded->GetLevels()[2].softVegetation);
    EXPECT_EQ(loaded->GetLevels()[2].shadowCascade4Split.z, 0.75f);
    EXPECT_EQ(loaded->GetLevels()[5].particleRaycastBudget, 4096);
    EXPECT_EQ(loaded->GetQualityLevel(), 5);
    DeleteObject(loaded);
    DeleteObject(quality);
}

TEST_F(SettingsTest, OldQualityDataIsConverted)
{
    // Version 4 with six levels: the levels get the built-in names, the current index the mobile default.
    OldQualitySettings v4;
    v4.levels.resize(6);
    StoredFields stored = StoreFields(v4);
    QualitySettings* quality = NewManager<QualitySettings>(ClassID_QualitySettings);
    ReadFieldsTolerant(*quality, stored);
    ASSERT_EQ(quality->GetLevels().size(), 6u);
    EXPECT_EQ(quality->GetLevels()[0].name, "Fastest");
    EXPECT_EQ(quality->GetLevels()[5].name, "Fantastic");
    EXPECT_EQ(quality->GetLevels()[0].pixelLightCount, 9);
    EXPECT_EQ(quality->GetQualityLevel(), 1);

    // Five levels keep their names.
    v4.levels.resize(5);
    stored = StoreFields(v4);
    ReadFieldsTolerant(*quality, stored);
    ASSERT_EQ(quality->GetLevels().size(), 5u);
    EXPECT_EQ(quality->GetLevels()[0].name, "Mine");

    // Version 1 records carry the vertical sync as "syncToVBL".
    gOldLevelVersion = 1;
    v4.levels.assign(1, OldQualityLevel{});
    stored = StoreFields(v4);
    gOldLevelVersion = 2;
    ReadFieldsTolerant(*quality, stored);
    EXPECT_EQ(quality->GetLevels()[0].vSyncCount, 1);

    // Version 2: the six named records replace the list, with shadow projection 0.
    OldQualitySettings v2;
    v2.version = 2;
    stored = StoreFields(v2);
    ReadFieldsTolerant(*quality, stored);
    ASSERT_EQ(quality->GetLevels().size(), 6u);
    EXPECT_EQ(quality->GetLevels()[3].pixelLightCount, 13);
    EXPECT_EQ(quality->GetLevels()[3].name, "Mine");
    EXPECT_EQ(quality->GetLevels()[3].shadowProjection, 0);
    EXPECT_EQ(quality->GetLevels()[3].shadowDistance, 40.0f);
    DeleteObject(quality);
}
