// Bundle catalogues and the text cipher of the game's own files.

#include "Game/Assets/PathUtil.h"
#include "Game/Foundation/BundleCatalog.h"
#include "Platform/Managed/Exception.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/TestFolders.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <openssl/evp.h>

namespace Game
{
namespace
{
TEST(TextCipherTest, IsSingleDesCbcWithPadding)
{
    // The classic DES vector: key 13 34 57 79 9B BC DF F1, plain 01 23 45 67 89 AB CD EF.
    ASSERT_TRUE(PathUtil::SetCipherKey(std::string("\x13\x34\x57\x79\x9B\xBC\xDF\xF1", 8)));
    ASSERT_TRUE(PathUtil::SetCipherIv(std::string(8, '\0')));
    const std::string b64 = PathUtil::EncryptText(std::string("\x01\x23\x45\x67\x89\xAB\xCD\xEF", 8));
    unsigned char raw[24];
    ASSERT_EQ(EVP_DecodeBlock(raw, reinterpret_cast<const unsigned char*>(b64.data()), static_cast<int>(b64.size())), 18);
    const unsigned char expect[] = {0x85, 0xE8, 0x13, 0x54, 0x0F, 0x0A, 0xB4, 0x05};
    EXPECT_EQ(std::memcmp(raw, expect, 8), 0);
    EXPECT_EQ(b64.size(), 24u) << "a whole padding block follows eight bytes";

    PathUtil::ResetCipherSettings();
    EXPECT_FALSE(PathUtil::SetCipherKey("short"));
    for (const std::string& text : {std::string(), std::string("a"), std::string("版本 list 1.2.3"), std::string(1000, 'z')})
        EXPECT_EQ(PathUtil::DecryptText(PathUtil::EncryptText(text)), text);
    EXPECT_THROW(PathUtil::DecryptText("not base64!"), System::ManagedException);
    EXPECT_THROW(PathUtil::DecryptText("AAAAAAAAAAA="), System::ManagedException) << "a bad padding";
}

TEST(BundleCatalogTest, SaveLoadAndDuplicates)
{
    const auto folder = std::filesystem::path(NewTestFolder("catalog"));
    std::filesystem::remove_all(folder);
    BundleCatalog c;
    c.version = "1.0.7";
    c.Add("hero", {"x", "Roles/hero", "roles.bundle", 12, 4096});
    c.Add("map", {"", "Maps/map", "maps.bundle", 3, 1 << 20});
    {
        LogCapture log;
        c.Add("hero", {"y", "other", "other.bundle", 1, 1});
        EXPECT_EQ(log.Size(), 1u);
    }
    EXPECT_EQ(c.Find("hero")->bundleName, "roles.bundle");

    BundleCatalog::Save(c, (folder / "sub").string(), "catalog.json", false);
    const BundleCatalog back = BundleCatalog::Load((folder / "sub/catalog.json").string());
    EXPECT_EQ(back.version, "1.0.7");
    ASSERT_EQ(back.Entries().size(), 2u);
    EXPECT_EQ(back.Entries()[0].first, "hero");
    EXPECT_EQ(back.Entries()[0].second, c.Entries()[0].second);
    EXPECT_EQ(back.Entries()[1].second.size, 1 << 20);

    BundleCatalog::Save(c, folder.string(), "catalog.txt", true);
    std::ifstream f(folder / "catalog.txt");
    const std::string stored((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    EXPECT_NE(PathUtil::DecryptText(stored).find("\"version\": \"1.0.7\""), std::string::npos);
    EXPECT_THROW(BundleCatalog::Load((folder / "catalog.txt").string()), System::ManagedException);
    EXPECT_THROW(BundleCatalog::Load((folder / "missing.json").string()), System::ManagedException);
    std::filesystem::remove_all(folder);
}
TEST(BundleCatalogTest, WholeNumbersBeyondTheirRangeMakeTheCatalogueBad)
{
    const auto parse = [](const std::string& size) {
        return BundleCatalog::Parse("{\"version\":\"1\",\"entries\":{\"a\":{\"bundleName\":\"a.bundle\",\"size\":" + size + "}}}",
                                    "test");
    };
    EXPECT_EQ(parse("4096").Find("a")->size, 4096);
    EXPECT_EQ(parse("12.75").Find("a")->size, 12) << "a fraction is cut off";
    EXPECT_EQ(parse("-3.5").Find("a")->size, -3);
    for (const char* size : {"5.05556e+44", "-1e19", "9.3e18"})
        EXPECT_THROW(parse(size), System::ManagedException) << size;
}
// Entries come in the order they stand, every one of a large catalogue; a name given twice keeps its
// first entry; entries that are not objects make the catalogue bad.
TEST(BundleCatalogTest, ParseTakesEveryEntryInOrder)
{
    std::string text = "{\"entries\":{";
    for (int i = 9999; i >= 0; --i)
        text += "\"k" + std::to_string(i) + "\":{\"bundleName\":\"b" + std::to_string(i) + "\",\"size\":" + std::to_string(i) + "},";
    text += "\"k5\":{\"bundleName\":\"again\"}},\"version\":\"2\"}";
    LogCapture log;
    const BundleCatalog c = BundleCatalog::Parse(text, "big");
    EXPECT_EQ(c.version, "2");
    ASSERT_EQ(c.Entries().size(), 10000u);
    EXPECT_EQ(c.Entries().front().first, "k9999");
    EXPECT_EQ(c.Entries().back().first, "k0");
    EXPECT_EQ(c.Find("k5")->bundleName, "b5");
    EXPECT_EQ(c.Find("k1234")->size, 1234);
    EXPECT_EQ(log.Size(), 1u) << "the repeated name is reported";
    for (const char* bad : {"{\"entries\":{\"a\":3}}", "{\"entries\":[{\"bundleName\":\"a\"}]}", "{\"entries\":{\"a\":[1]}}"})
        EXPECT_THROW(BundleCatalog::Parse(bad, "bad"), System::ManagedException) << bad;
    EXPECT_TRUE(BundleCatalog::Parse("{\"other\":{\"entries\":{\"a\":1}}}", "nested").Entries().empty());
}
} // namespace
} // namespace Game
