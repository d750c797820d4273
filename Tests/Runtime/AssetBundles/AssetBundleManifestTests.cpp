#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/AssetBundles/AssetBundleManifest.h"
#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/Serialization/StreamedBinaryTransfer.h"
#include "Tests/Support/Serialization/TransferTestSupport.h"

namespace
{
struct ManifestHolder
{
    AssetBundleManifest* manifest =
        static_cast<AssetBundleManifest*>(ProduceObject(ClassID_AssetBundleManifest, 0, kMemBaseObject, kCreateObjectDefault));
    ~ManifestHolder() { DeleteObject(manifest); }
    AssetBundleManifest* operator->() { return manifest; }
};

std::vector<uint8_t> Bytes(const dynamic_array<uint8_t>& bytes)
{
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}
} // namespace

TEST(AssetBundleManifest, EmptyManifestIsThreeZeroCountsAfterTheName)
{
    ManifestHolder manifest;
    EXPECT_EQ(manifest->GetHideFlags(), 61);
    EXPECT_EQ(manifest->GetClassID(), 290);
    EXPECT_EQ(Bytes(WriteFields(*manifest.manifest)), std::vector<uint8_t>(16, 0));
}

TEST(AssetBundleManifest, TablesReadBackInStoredOrderAndHashBytesAreNeverSwapped)
{
    ManifestHolder manifest;
    manifest->SetName("m");
    manifest->m_AssetBundleNames.push_back({1, "ui"});
    manifest->m_AssetBundlesWithVariant.push_back(1);
    AssetBundleInfo info;
    for (int i = 0; i < 16; ++i)
        info.AssetBundleHash.bytes[i] = uint8_t(i + 1);
    info.AssetBundleDependencies.push_back(0);
    // Index 7 has no name: read without complaint.
    manifest->m_AssetBundleInfos.push_back({7, info});
    manifest->m_AssetBundleInfos.push_back({3, AssetBundleInfo()});

    dynamic_array<uint8_t> bytes = WriteFields(*manifest.manifest);
    std::vector<uint8_t> expected = {1, 0, 0, 0, 'm', 0, 0, 0,           // name
                                     1, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 'u', 'i', 0, 0, // names
                                     1, 0, 0, 0, 1, 0, 0, 0,             // variants
                                     2, 0, 0, 0, 7, 0, 0, 0};
    for (int i = 0; i < 16; ++i)
        expected.push_back(uint8_t(i + 1));
    for (uint8_t b : {1, 0, 0, 0, 0, 0, 0, 0, 3, 0, 0, 0})
        expected.push_back(b);
    expected.resize(expected.size() + 16 + 4, 0);
    EXPECT_EQ(Bytes(bytes), expected);

    ManifestHolder read;
    ReadFields(*read.manifest, bytes);
    ASSERT_EQ(read->m_AssetBundleInfos.size(), 2u);
    EXPECT_EQ(read->m_AssetBundleInfos[0].first, 7);
    EXPECT_EQ(read->m_AssetBundleInfos[1].first, 3);
    EXPECT_EQ(read->m_AssetBundleInfos[0].second.AssetBundleHash.bytes[15], 16);
    EXPECT_EQ(read->m_AssetBundleNames[0].second, "ui");

    // The other byte order: counts reversed, hash bytes as stored.
    dynamic_array<uint8_t> swapped(kMemTempAlloc);
    auto put32 = [&](uint32_t v) { for (int k = 3; k >= 0; --k) swapped.push_back(uint8_t(v >> (8 * k))); };
    put32(0);       // name
    put32(0);       // names
    put32(0);       // variants
    put32(1);       // infos
    put32(2);
    for (int i = 0; i < 16; ++i)
        swapped.push_back(uint8_t(0xA0 + i));
    put32(1);
    put32(5);
    ManifestHolder other;
    ReadFields<SwappedReadTransfer>(*other.manifest, swapped, kSwapEndianess);
    ASSERT_EQ(other->m_AssetBundleInfos.size(), 1u);
    EXPECT_EQ(other->m_AssetBundleInfos[0].first, 2);
    EXPECT_EQ(other->m_AssetBundleInfos[0].second.AssetBundleHash.bytes[0], 0xA0);
    EXPECT_EQ(other->m_AssetBundleInfos[0].second.AssetBundleHash.bytes[15], 0xAF);
    EXPECT_EQ(std::vector<int32_t>(other->m_AssetBundleInfos[0].second.AssetBundleDependencies),
              std::vector<int32_t>{5});
}
