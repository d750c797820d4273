#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "Runtime/Memory/MemoryLabels.h"
#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/ObjectModel/GameManager.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/ObjectModel/GlobalManagers.h"
#include "Runtime/ObjectModel/LoadedObjectQueue.h"
#include "Runtime/ObjectModel/TagManager.h"
#include "Tests/Support/LogCapture.h"

namespace
{
template<int ID>
class TestGlobalManager : public GlobalGameManager
{
public:
    static constexpr int kClassID = ID;
    explicit TestGlobalManager(int memLabel) : GlobalGameManager(memLabel) {}
    int GetClassID() const override { return ID; }
    static Object* ProduceInstance(int memLabel, int) { return ConstructObject<TestGlobalManager>(memLabel); }
    void SetName(const char* name) override { m_Name = name; }
    const char* GetName() const override { return m_Name.c_str(); }
    std::string m_Name;
};

template<int ID>
class TestLevelManager : public LevelGameManager
{
public:
    static constexpr int kClassID = ID;
    explicit TestLevelManager(int memLabel) : LevelGameManager(memLabel) {}
    int GetClassID() const override { return ID; }
    static Object* ProduceInstance(int memLabel, int) { return ConstructObject<TestLevelManager>(memLabel); }
    void SetName(const char* name) override { m_Name = name; }
    const char* GetName() const override { return m_Name.c_str(); }
    std::string m_Name;
};

template<class T>
bool Implement()
{
    SetClassImplementation(T::kClassID, &T::ProduceInstance, int(sizeof(T)));
    return true;
}

// Managers of the preload order, the time manager and two scene managers.
const bool gManagersImplemented = Implement<TestGlobalManager<129>>() && Implement<TestGlobalManager<13>>() &&
                                  Implement<TestGlobalManager<141>>() && Implement<TestGlobalManager<30>>() &&
                                  Implement<TestGlobalManager<47>>() && Implement<TestGlobalManager<300>>() &&
                                  Implement<TestGlobalManager<5>>() && Implement<TestLevelManager<29>>() &&
                                  Implement<TestLevelManager<104>>() && (RegisterTagManagerClass(), true);

// A main data file: a list of objects produced up front, numbered by their run-time IDs.
class FakeManagerFile : public GlobalManagerFileSource
{
public:
    void Lock() override { ++locks; }
    void Unlock() override { --locks; }
    void GetLoadableObjectsAtPath(const std::string& path, std::vector<int64_t>& fileIDs, std::vector<int>& classIDs) override
    {
        requestedPath = path;
        for (size_t i = 0; i < objects.size(); ++i)
        {
            fileIDs.push_back(int64_t(i + 1));
            classIDs.push_back(objects[i]->GetClassID());
        }
    }
    int GetInstanceIDForFileObject(const std::string&, int64_t fileID) override { return objects[size_t(fileID - 1)]->GetInstanceID(); }
    void ReserveLowInstanceIDs() override { ++reservations; }

    Object* Add(int classID)
    {
        Object* o = ProduceObject(classID, 0, kMemBaseObject, kCreateObjectDefault);
        objects.push_back(o);
        return o;
    }

    std::vector<Object*> objects;
    std::string requestedPath;
    int locks = 0;
    int reservations = 0;
};

uint32_t SlotBits(std::initializer_list<int> slots)
{
    uint32_t mask = 0;
    for (int s : slots)
        mask |= 1u << s;
    return mask;
}

class GlobalManagersTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetManagerContextForTests();
        InitializeManagerContext();
        SetGlobalManagerFileSource(&m_File);
    }
    void TearDown() override
    {
        SetGlobalManagerFileSource(nullptr);
        std::vector<Object*> managers;
        FindObjectsOfType(ClassID_GameManager, managers, false);
        for (Object* m : managers)
            DeleteObject(m);
        ResetManagerContextForTests();
    }
    void AddPreloadManagers(bool withInput = true)
    {
        for (int classID : {129, 13, 141, 30, 47, 300})
            if (withInput || classID != 13)
                m_File.Add(classID);
    }
    FakeManagerFile m_File;
};
}

TEST_F(GlobalManagersTest, SlotsAreBoundByClassName)
{
    const ManagerContext& context = GetManagerContext();
    EXPECT_EQ(129, context.m_ManagerClassIDs[kPlayerSettings]);
    EXPECT_EQ(78, context.m_ManagerClassIDs[kTagManager]);
    EXPECT_EQ(5, context.m_ManagerClassIDs[kTimeManager]);
    EXPECT_EQ(29, context.m_ManagerClassIDs[kSceneSettings]);
    EXPECT_EQ(196, context.m_ManagerClassIDs[kNavMeshSettings]);
    for (int i = 0; i < kManagerCount; ++i)
        EXPECT_EQ(NameToClassID(ManagerContext::GetSlotClassName(i)), context.m_ManagerClassIDs[i]) << i;
    EXPECT_TRUE(IsPlayMode());
}

TEST_F(GlobalManagersTest, PreloadFillsTheSixSettingsSlots)
{
    AddPreloadManagers();
    EXPECT_EQ("", PreloadGlobalManagers("mainData"));
    EXPECT_EQ("mainData", m_File.requestedPath);
    EXPECT_EQ(0, m_File.locks);
    for (int slot : {0, 1, 10, 6, 11, 18})
    {
        ASSERT_TRUE(HasManagerInSlot(slot)) << slot;
        EXPECT_EQ(GetManagerContext().m_ManagerClassIDs[slot], GetManagerFromSlot(slot)->GetClassID());
    }
    EXPECT_FALSE(HasManagerInSlot(kTimeManager));
}

TEST_F(GlobalManagersTest, PreloadFailsWithoutAnInputManager)
{
    AddPreloadManagers(false);
    EXPECT_EQ("Could..... not preload global game manager #1   i=1", PreloadGlobalManagers("mainData"));
    EXPECT_TRUE(HasManagerInSlot(kPlayerSettings));
}

TEST_F(GlobalManagersTest, FullLoadCreatesAMissingManagerFromCode)
{
    AddPreloadManagers();
    uint32_t mask = SlotBits({0, 1, 10, 6, 11, 18, 7});
    LogCapture log;
    EXPECT_EQ("", PlayerLoadGlobalManagers("mainData", mask));
    EXPECT_EQ("Loading manager failed, creating from code 5\n", log.ConsoleText());
    ASSERT_TRUE(HasManagerInSlot(kTimeManager));
    EXPECT_EQ(5, GetManagerFromSlot(kTimeManager)->GetClassID());
    EXPECT_STREQ("TimeManager", GetManagerFromSlot(kTimeManager)->GetName());
    EXPECT_EQ(1, m_File.reservations);
}

TEST_F(GlobalManagersTest, VerificationReportsMissingAndDuplicateManagers)
{
    Object* tags = m_File.Add(ClassID_TagManager);
    static_cast<TagManager*>(tags)->ResetToDefaults();
    EXPECT_EQ("", PlayerLoadGlobalManagers("mainData", SlotBits({kTagManager})));
    EXPECT_EQ(tags, GetManagerFromSlot(kTagManager));
    EXPECT_EQ(tags, GetTagManagerPtr());
    EXPECT_FALSE(HasManagerInSlot(kPlayerSettings));

    // a second TagManager somewhere in memory, and a slot whose class has no implementation here
    Object* second = ProduceObject(ClassID_TagManager, 0, kMemBaseObject, kCreateObjectDefault);
    (void)second;
    LogCapture log;
    EXPECT_EQ("PlayerLoadGlobalManagers:  Too many instances of TagManager Missing AudioManager\n",
              PlayerLoadGlobalManagers("mainData", SlotBits({kTagManager, kAudioManager})));
    EXPECT_FALSE(HasManagerInSlot(kTagManager));
    EXPECT_EQ(1, m_File.reservations);
}

TEST_F(GlobalManagersTest, SceneLoadRebindsAndCreatesMissingSceneManagers)
{
    AddPreloadManagers();
    PlayerLoadGlobalManagers("mainData", SlotBits({0, 1, 10, 6, 11, 18}));

    Object* scene = ProduceObject(29, 0, kMemBaseObject, kCreateObjectDefault);
    LoadedObjectQueue queue;
    queue.Add(*scene);
    LogCapture log;
    ReassignManagerSlots(queue);
    EXPECT_EQ(scene, GetManagerFromSlot(kSceneSettings));
    ASSERT_TRUE(HasManagerInSlot(kRenderSettings));
    EXPECT_STREQ("RenderSettings", GetManagerFromSlot(kRenderSettings)->GetName());
    EXPECT_EQ(m_File.objects[0], GetManagerFromSlot(kPlayerSettings));
    EXPECT_TRUE(queue.GetPriority(0).empty());

    dynamic_array<int> ids(kMemTempAlloc);
    CollectLevelManagerIDs(ids);
    ASSERT_EQ(2u, ids.size());
    EXPECT_EQ(scene->GetInstanceID(), ids[0]);

    // two scene settings: the lowest address wins, with an error
    Object* other = ProduceObject(29, 0, kMemBaseObject, kCreateObjectDefault);
    LoadedObjectQueue empty;
    ReassignManagerSlots(empty);
    EXPECT_EQ(scene < other ? scene : other, GetManagerFromSlot(kSceneSettings));
    EXPECT_TRUE(log.Contains("Multiple managers are loaded of type: SceneSettings"));

    DestroyLevelManagers();
    EXPECT_FALSE(HasManagerInSlot(kSceneSettings));
    EXPECT_FALSE(HasManagerInSlot(kRenderSettings));
    EXPECT_TRUE(HasManagerInSlot(kPlayerSettings));
}
