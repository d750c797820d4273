// The tree wind asset's stored form: its size, defaults, field names and both byte orders.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "Runtime/ObjectModel/ClassIDs.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/Serialization/StreamedBinaryTransfer.h"
#include "Runtime/Serialization/TypeTreeBuildTransfer.h"
#include "Runtime/Terrain/SpeedTreeWindAsset.h"
#include "Tests/Support/Serialization/TransferTestSupport.h"

namespace SpeedTreeWindTesting
{
SpeedTreeWindAsset* MakeWindAsset()
{
    return static_cast<SpeedTreeWindAsset*>(ProduceObject(ClassID_SpeedTreeWindAsset, 0, kMemBaseObject, kCreateObjectDefault));
}

void CollectLeaves(TypeTreeIterator node, std::vector<std::string>& names)
{
    for (TypeTreeIterator child = node.FirstChild(); !child.IsNull(); child = child.Next())
    {
        if (child.FirstChild().IsNull())
            names.push_back(std::string(child.Name()) + ":" + child.Type());
        else
            CollectLeaves(child, names);
    }
}
} // namespace SpeedTreeWindTesting

using namespace SpeedTreeWindTesting;

TEST(SpeedTreeWindAsset, StoredFormHoldsTheDefaultsIn1376Bytes)
{
    SpeedTreeWindAsset* asset = MakeWindAsset();
    SpeedTreeWind& wind = asset->GetWind();
    const dynamic_array<uint8_t> bytes = WriteFields(wind);
    ASSERT_EQ(bytes.size(), 1376u);
    float first[4];
    std::memcpy(first, bytes.data(), sizeof(first));
    EXPECT_EQ(first[0], 5.0f);
    EXPECT_EQ(first[1], 2.5f);
    EXPECT_EQ(first[3], 1.0f);
    for (size_t i = 1348; i < 1376; ++i)
        EXPECT_EQ(bytes[i], 0) << i; // the 28 flags, false

    TypeTree tree;
    TypeTreeBuildTransfer build(tree, 0);
    asset->VirtualTransferTypeTree(build);
    TypeTreeIterator windNode = FindTypeTreeChildByPath(tree.Root(), "m_Wind");
    ASSERT_FALSE(windNode.IsNull());
    EXPECT_STREQ(windNode.Type(), "SpeedTreeWind");
    std::vector<std::string> leaves;
    CollectLeaves(windNode, leaves);
    ASSERT_EQ(leaves.size(), 333u + 4 + 28);
    EXPECT_EQ(leaves[4], "Oscillation0_0:float");
    EXPECT_EQ(leaves[4 + 37], "Oscillation3_7:float");
    EXPECT_EQ(leaves[103], "Oscillation9_9:float");
    EXPECT_EQ(leaves[104], "m_fGlobalHeight:float");
    EXPECT_EQ(leaves[126], "m_afDistance_0:float");
    EXPECT_EQ(leaves[333], "BranchWindAnchor0:float");
    EXPECT_EQ(leaves[337], "GLOBAL_WIND:bool");
    EXPECT_EQ(leaves.back(), "ROLLING:bool");
    EXPECT_STREQ(FindTypeTreeChildByPath(windNode, "m_sParams.BranchLevel2").Type(), "SBranchWindLevel");
    EXPECT_STREQ(FindTypeTreeChildByPath(windNode, "m_sParams.LeafGroup1").Type(), "SWindGroup");
    DestroyObjectChecked(asset);
}

TEST(SpeedTreeWindAsset, BothByteOrdersReadTheSameValues)
{
    SpeedTreeWindAsset* source = MakeWindAsset();
    SpeedTreeWind& wind = source->GetWind();
    wind.m_sParams.m_afOscillation[3][7] = 0.25f;
    wind.m_sParams.m_sLeaf2.m_fLeewardScalar = 3.5f;
    wind.m_afBranchWindAnchor[2] = -4;
    wind.m_abOptions[kWindOptionBranchDirectional2] = true;
    const dynamic_array<uint8_t> bytes = WriteFields(wind);
    // Every value of the wind is a float but the trailing 28 flags.
    dynamic_array<uint8_t> swapped(bytes);
    for (size_t at = 0; at < 1348; at += 4)
        std::reverse(swapped.begin() + at, swapped.begin() + at + 4);
    for (int order = 0; order < 2; ++order)
    {
        SpeedTreeWindAsset* target = MakeWindAsset();
        if (order == 0)
            ReadFields<ReadTransfer>(target->GetWind(), bytes);
        else
            ReadFields<SwappedReadTransfer>(target->GetWind(), swapped, kSwapEndianess);
        const dynamic_array<uint8_t> again = WriteFields(target->GetWind());
        EXPECT_EQ(std::vector<uint8_t>(again.begin(), again.end()), std::vector<uint8_t>(bytes.begin(), bytes.end())) << order;
        EXPECT_EQ(target->GetWind().m_sParams.m_afOscillation[3][7], 0.25f);
        EXPECT_TRUE(target->GetWind().m_abOptions[kWindOptionBranchDirectional2]);
        DestroyObjectChecked(target);
    }
    DestroyObjectChecked(source);
}
