// Weighted choice and the keyed record store.

#include "Game/Foundation/GameplayHelpers.h"
#include "Game/Foundation/ItemKinds.h"
#include "Platform/Managed/Box.h"
#include "Tests/Support/TestFolders.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace Game
{
namespace
{
struct HelperItem
{
    uint16_t slot;
    uint8_t kind;
    bool operator==(const HelperItem&) const = default;
};

TEST(ItemKindsTest, ItemsOfKindsFollowTheListAndTheBagOrder)
{
    const std::vector<HelperItem> bag = {{1, 3}, {2, 7}, {3, 3}, {4, 9}};
    auto kindOf = [](const HelperItem& i) { return i.kind; };
    struct Case
    {
        std::vector<int32_t> kinds;
        std::vector<uint16_t> slots;
    };
    const Case cases[] = {
        {{}, {}},
        {{7, 3}, {2, 1, 3}},
        {{3, 3}, {1, 3, 1, 3}},      // a kind listed twice contributes twice
        {{5}, {}},
        {{259}, {1, 3}},             // compared as a byte
    };
    for (const Case& c : cases)
    {
        std::vector<uint16_t> slots;
        for (const HelperItem& i : ItemsOfKinds(bag, c.kinds, kindOf))
            slots.push_back(i.slot);
        EXPECT_EQ(slots, c.slots);
    }
}

TEST(ItemKindsTest, KindMatchComparesTheListedKindAtItsIndex)
{
    auto kindOf = [](const HelperItem& i) { return i.kind; };
    auto boxed = std::make_shared<const std::vector<System::Ref<System::Object>>>(
        std::vector<System::Ref<System::Object>>{System::Box(int32_t{9}), nullptr});
    EXPECT_TRUE(MakeItemKindMatch(boxed, 0, kindOf)(HelperItem{1, 9}));
    EXPECT_FALSE(MakeItemKindMatch(boxed, 0, kindOf)(HelperItem{1, 3}));
    // A null element is kind 0.
    EXPECT_TRUE(MakeItemKindMatch(boxed, 1, kindOf)(HelperItem{1, 0}));
    enum class HelperKind : int32_t { A = 3, B = 7 };
    auto kinds = std::make_shared<const std::vector<HelperKind>>(std::vector<HelperKind>{HelperKind::A, HelperKind::B});
    EXPECT_TRUE(MakeItemKindMatch(kinds, 1, kindOf)(HelperItem{2, 7}));
    EXPECT_FALSE(MakeItemKindMatch(kinds, 0, kindOf)(HelperItem{2, 7}));
}

TEST(WeightedPickerTest, RollsMapToPairs)
{
    WeightedPicker<int> p;
    EXPECT_EQ(p.PickWithRoll(1), 0);
    p.Add(0, 55);
    p.Add(3, 15);
    p.Add(2, 15);
    p.Add(1, 15);
    const std::pair<int, int> cases[] = {{1, 0}, {55, 0}, {56, 3}, {70, 3}, {71, 2}, {85, 2}, {86, 1}, {99, 1}};
    for (auto [roll, value] : cases)
        EXPECT_EQ(p.PickWithRoll(roll), value) << roll;
    WeightedPicker<int> half;
    half.Add(7, 50);
    EXPECT_EQ(half.PickWithRoll(50), 7);
    EXPECT_EQ(half.PickWithRoll(51), 0);
}

struct Mark
{
    int32_t id = 0;
    uint16_t value = 0;
    int32_t Key() const { return id; }
    void Read(BinaryBytesReader& r)
    {
        id = r.Read<int32_t>();
        value = r.Read<uint16_t>();
    }
    void Write(BinaryBytesWriter& w) const
    {
        w.Write(id);
        w.Write(value);
    }
};

TEST(RecordStoreTest, SaveReadAndBadFiles)
{
    const auto dir = std::filesystem::path(NewTestFolder("store"));
    std::filesystem::create_directories(dir);
    RecordStore<int32_t, Mark> store;
    ASSERT_TRUE(store.Save((dir / "empty").string()));
    EXPECT_EQ(std::filesystem::file_size(dir / "empty"), 4u);

    EXPECT_TRUE(store.AddIfAbsent({1, 10}));
    EXPECT_FALSE(store.AddIfAbsent({1, 11}));
    store.Put({2, 20});
    store.Put({1, 12});
    ASSERT_TRUE(store.Save((dir / "marks").string()));
    std::ifstream f(dir / "marks", std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    EXPECT_EQ(bytes.size(), 4u + 2 * 6);

    RecordStore<int32_t, Mark> back;
    back.ReadFrom(bytes.data(), bytes.size());
    Mark m;
    ASSERT_TRUE(back.TryGet(1, m));
    EXPECT_EQ(m.value, 12);

    // A cut file, a duplicate key: the store keeps what it had.
    EXPECT_THROW(back.ReadFrom(bytes.data(), bytes.size() - 1), System::ManagedException);
    std::vector<uint8_t> dup = bytes;
    std::memcpy(dup.data() + 10, dup.data() + 4, 4);
    EXPECT_THROW(back.ReadFrom(dup.data(), dup.size()), System::ManagedException);
    EXPECT_EQ(back.Count(), 2u);
    const uint8_t zero[4] = {};
    back.ReadFrom(zero, 4);
    EXPECT_EQ(back.Count(), 0u);
    std::filesystem::remove_all(dir);
}
} // namespace
} // namespace Game
