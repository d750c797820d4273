#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Memory/MemoryLabels.h"
#include "Runtime/ObjectModel/NamedObject.h"
#include "Runtime/ObjectModel/TagManager.h"
#include "Tests/Support/LogCapture.h"

namespace
{
// The classes of these tests hand in their implementations before the engine classes register.
const bool gTagManagerClassesImplemented = (RegisterTagManagerClass(), RegisterNamedObjectClass(), true);

class TagManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Manager = static_cast<TagManager*>(ProduceObject(ClassID_TagManager, 0, kMemBaseObject, kCreateObjectDefault));
        ASSERT_NE(nullptr, m_Manager);
        m_Manager->ResetToDefaults();
    }
    void TearDown() override { DeleteObject(m_Manager); }
    TagManager* m_Manager = nullptr;
};
}

TEST_F(TagManagerTest, Defaults)
{
    TagManager& t = *m_Manager;
    struct Tag
    {
        int number;
        const char* name;
    } tags[] = {{0, "Untagged"}, {1, "Respawn"}, {2, "Finish"}, {3, "EditorOnly"}, {5, "MainCamera"}, {6, "Player"}, {7, "GameController"}};
    for (const Tag& tag : tags)
    {
        EXPECT_EQ(tag.number, t.StringToTag(tag.name));
        EXPECT_EQ(tag.name, t.TagToString(tag.number));
    }
    EXPECT_EQ(-1, t.StringToTag("Never registered"));
    EXPECT_EQ("", t.TagToString(4));

    EXPECT_EQ(2, t.StringToLayer("Ignore Raycast"));
    EXPECT_EQ(5, t.StringToLayer("UI"));
    EXPECT_EQ("Water", t.LayerToString(4));
    EXPECT_EQ("", t.LayerToString(3));
    EXPECT_EQ(-1, t.StringToLayer("Nothing"));

    ASSERT_EQ(1u, t.GetSortingLayers().size());
    EXPECT_EQ("Default", t.GetSortingLayers()[0].name);
    EXPECT_EQ(0u, t.GetSortingLayers()[0].uniqueID);
    EXPECT_TRUE(t.ClassQueryFlag());
}

TEST_F(TagManagerTest, LayerIndexOutOfBounds)
{
    for (int layer : {32, -1, 1000})
    {
        LogCapture log;
        EXPECT_EQ("", m_Manager->LayerToString(layer));
        std::vector<CapturedLogEntry> entries = log.Entries();
        ASSERT_EQ(1u, entries.size());
        EXPECT_EQ("Layer index out of bounds", entries[0].message);
        EXPECT_EQ(1, entries[0].mode);
        EXPECT_EQ(0, entries[0].instanceID);
    }
}

TEST_F(TagManagerTest, DuplicateRegistrationsKeepTheFirstAndLog)
{
    TagManager& t = *m_Manager;
    LogCapture log;
    t.RegisterDefaultTag(8, "Player");
    t.RegisterDefaultTag(6, "Hero");
    t.RegisterDefaultLayer(9, "Water");
    t.RegisterDefaultLayer(4, "Sea");
    std::vector<CapturedLogEntry> entries = log.Entries();
    ASSERT_EQ(4u, entries.size());
    EXPECT_EQ("Default GameObject Tag: Player already registered", entries[0].message);
    EXPECT_EQ("Default GameObject Tag for name: Hero already registered", entries[1].message);
    EXPECT_EQ("Default GameObject BitMask: Water already registered", entries[2].message);
    EXPECT_EQ("Default GameObject BitMask for name: Sea already registered", entries[3].message);
    for (const CapturedLogEntry& e : entries)
    {
        EXPECT_EQ(4, e.mode);
        EXPECT_EQ(t.GetInstanceID(), e.instanceID);
    }
    EXPECT_EQ(6, t.StringToTag("Player"));
    EXPECT_EQ("Player", t.TagToString(6));
    EXPECT_EQ("Player", t.TagToString(8));
    EXPECT_EQ(4, t.StringToLayer("Water"));
    EXPECT_EQ("Water", t.LayerToString(4));
    EXPECT_EQ("Water", t.LayerToString(9));
}

TEST_F(TagManagerTest, UserTagsAreNumberedInListOrder)
{
    TagManager& t = *m_Manager;
    t.RegisterUserTags({"A", "", "B"});
    EXPECT_EQ(20000, t.StringToTag("A"));
    EXPECT_EQ(20001, t.StringToTag("B"));
    t.RegisterDefaultTag(30001, "TooHigh");
    EXPECT_EQ((std::vector<std::string>{"A", "B"}), t.GetUserTagsForWriting());
}

TEST_F(TagManagerTest, UserLayersFromAFile)
{
    TagManager& t = *m_Manager;
    std::vector<std::string> layers(32);
    layers[3] = "Ignored";
    layers[9] = "Enemies";
    t.RegisterUserLayers(layers);
    EXPECT_EQ("", t.LayerToString(3));
    EXPECT_EQ("Enemies", t.LayerToString(9));
    EXPECT_EQ(9, t.StringToLayer("Enemies"));
    // the first unnamed user layer answers for the empty name
    EXPECT_EQ(8, t.StringToLayer(""));

    // a shorter list registers what it has
    t.ResetToDefaults();
    t.RegisterUserLayers(std::vector<std::string>{"", "", "", "", "", "", "", "", "Short"});
    EXPECT_EQ("Short", t.LayerToString(8));
    EXPECT_EQ(32u, t.GetLayerNames().size());
}

TEST_F(TagManagerTest, SortingLayerValues)
{
    TagManager& t = *m_Manager;
    t.SetSortingLayersFromFile({SortingLayerEntry("Back", 5), SortingLayerEntry("Default", 0), SortingLayerEntry("Front", 9)});
    EXPECT_EQ(1, t.GetDefaultSortingLayerIndex());
    EXPECT_EQ(-1, t.GetSortingLayerValue(5));
    EXPECT_EQ(0, t.GetSortingLayerValue(0));
    EXPECT_EQ(1, t.GetSortingLayerValue(9));
    EXPECT_EQ(0, t.GetSortingLayerValue(7));
    EXPECT_EQ(9u, t.GetSortingLayerUniqueIDFromName("Front"));
    EXPECT_EQ(0u, t.GetSortingLayerUniqueIDFromName(""));
    EXPECT_EQ(0u, t.GetSortingLayerUniqueIDFromName("Missing"));
    EXPECT_TRUE(t.IsSortingLayerUniqueIDValid(0));
    EXPECT_TRUE(t.IsSortingLayerUniqueIDValid(5));
    EXPECT_FALSE(t.IsSortingLayerUniqueIDValid(7));

    // without a default entry one is put in front
    t.SetSortingLayersFromFile({SortingLayerEntry("Back", 5), SortingLayerEntry("Front", 9)});
    ASSERT_EQ(3u, t.GetSortingLayers().size());
    EXPECT_EQ("Default", t.GetSortingLayers()[0].name);
    EXPECT_EQ(0, t.GetDefaultSortingLayerIndex());
    EXPECT_EQ(1, t.GetSortingLayerValue(5));
    EXPECT_EQ(2, t.GetSortingLayerValue(9));
}

TEST(NamedObject, SetNameKeepsAnEqualName)
{
    NamedObject object(kMemBaseObject);
    EXPECT_STREQ("", object.GetName());
    object.SetName("A rather long asset name");
    const char* text = object.GetInternedName().c_str();
    EXPECT_STREQ("A rather long asset name", object.GetName());
    object.SetName("A rather long asset name");
    EXPECT_EQ(text, object.GetInternedName().c_str());
    object.SetName("Other");
    EXPECT_STREQ("Other", object.GetName());
}
