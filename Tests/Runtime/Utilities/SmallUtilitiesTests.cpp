#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "Runtime/Utilities/CopyBuffer.h"
#include "Runtime/Utilities/PlatformSettings.h"
#include "Runtime/Utilities/UUID.h"
#include "Tests/Support/MemorySettingsStore.h"

namespace
{
using FakeSettingsStore = MemorySettingsStore;

struct StoreScope
{
    explicit StoreScope(PlatformSettingsStore* store) { SetPlatformSettingsStore(store); }
    ~StoreScope() { SetPlatformSettingsStore(nullptr); }
};
}

TEST(BoolSetting, ReadsExactYesAndNo)
{
    FakeSettingsStore store;
    StoreScope scope(&store);
    store.values = {{"on", "yes"}, {"off", "no"}, {"loud", "YES"}, {"junk", "1"}};
    EXPECT_TRUE(GetBoolSetting("on", false));
    EXPECT_FALSE(GetBoolSetting("off", true));
    EXPECT_TRUE(GetBoolSetting("loud", true));
    EXPECT_FALSE(GetBoolSetting("loud", false)) << "the comparison is exact";
    EXPECT_TRUE(GetBoolSetting("junk", true));
    EXPECT_FALSE(GetBoolSetting("missing", false));

    SetBoolSetting("written", true);
    EXPECT_EQ(store.values["written"], "yes");
    SetBoolSetting("written", false);
    EXPECT_EQ(store.values["written"], "no");
}

TEST(BoolSetting, WithoutAStoreReadsTheDefault)
{
    SetBoolSetting("key", false);
    EXPECT_TRUE(GetBoolSetting("key", true));
}

TEST(UUID, TextForms)
{
    const uint32_t words[4] = {0x01234567, 0x89abcdef, 0x0000000a, 0xffffffff};
    EXPECT_EQ(UUIDToString(words), "0123456789abcdef0000000affffffff");

    uint8_t bytes[16];
    for (int i = 0; i < 16; ++i)
        bytes[i] = static_cast<uint8_t>(i * 17);
    EXPECT_EQ(Bytes16ToHexString(bytes), "00112233445566778899aabbccddeeff");
    Clear16Bytes(bytes);
    EXPECT_EQ(Bytes16ToHexString(bytes), std::string(32, '0'));
}

TEST(UUID, GeneratedIdentifiersDiffer)
{
    std::set<std::string> seen;
    for (int i = 0; i < 8; ++i)
    {
        uint8_t bytes[16];
        GenerateUUIDBytes(bytes);
        seen.insert(Bytes16ToHexString(bytes));
    }
    EXPECT_EQ(seen.size(), 8u);
}

TEST(CopyBuffer, StartsEmptyAndKeepsTheLastText)
{
    EXPECT_EQ(GetSystemCopyBuffer(), "");
    SetSystemCopyBuffer("copied");
    EXPECT_EQ(GetSystemCopyBuffer(), "copied");
    SetSystemCopyBuffer("");
}
