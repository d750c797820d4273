// Weighted choice and the keyed record store.

#include "Game/Foundation/GameplayHelpers.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace Game
{
namespace
{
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
    const auto dir = std::filesystem::temp_directory_path() / ("zorvo-store-" + std::to_string(::getpid()));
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
