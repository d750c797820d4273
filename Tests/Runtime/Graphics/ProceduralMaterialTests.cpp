#include <gtest/gtest.h>

#include <cstring>
#include <limits>

#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/ObjectModel/Object.h"
#include "Runtime/Textures/ProceduralMaterial.h"
#include "Runtime/Textures/SubstanceArchive.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/Serialization/TransferTestSupport.h"

namespace
{
template<class T>
T* ProceduralTestMake()
{
    return static_cast<T*>(ProduceObject(T::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
}

// The oldest stored layout: one size for both sides, and no loading behaviour of its own.
struct ProceduralLegacyLayout
{
    DECLARE_SERIALIZE(ProceduralLegacyLayout)
    int32_t maximumSize = 10;
    uint32_t flags = 0;
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(maximumSize, "m_MaximumSize");
        transfer.Transfer(flags, "m_Flags");
    }
};
} // namespace

TEST(ProceduralMaterialTest, InputsStartWithTheirDefaults)
{
    const SubstanceInput input;
    EXPECT_EQ(input.type, 1);
    EXPECT_EQ(input.flags, 8u);
    EXPECT_EQ(input.minimum, std::numeric_limits<float>::lowest());
    EXPECT_EQ(input.maximum, std::numeric_limits<float>::max());
    const struct
    {
        int type, components;
        bool integer;
    } kinds[] = {{0, 1, false}, {3, 4, false}, {4, 1, true}, {5, 0, false}, {7, 0, false}, {8, 2, true}, {10, 4, true}};
    for (const auto& k : kinds)
    {
        EXPECT_EQ(GetSubstanceInputComponentCount(k.type), k.components) << k.type;
        EXPECT_EQ(IsSubstanceIntegerType(k.type), k.integer) << k.type;
    }
}

TEST(ProceduralMaterialTest, StoredFormRoundTripsWithTheLoadRules)
{
    ProceduralMaterial* material = ProceduralTestMake<ProceduralMaterial>();
    ProceduralMaterial* loaded = ProceduralTestMake<ProceduralMaterial>();
    ASSERT_NE(material, nullptr);
    material->SetName("Bricks");
    material->SetSize(512, 256);
    ProceduralMaterialData& data = material->GetData();
    data.flags = 0x20 | 0x80 | 0x20000;
    data.loadingBehavior = 4;
    data.animationUpdateRate = 30;
    data.hash.bytes[3] = 7;
    for (uint32_t flags : {0x13u, 0x4u})
    {
        SubstanceInput input;
        input.name = flags == 0x4u ? "$randomseed" : "tiles";
        input.internalType = 8;
        input.value.scalar[1] = 3;
        input.flags = flags;
        input.alteredTexturesUID = {9, 2, 5};
        input.componentLabels = {"x", "y"};
        input.enumValues.push_back(SubstanceEnumItem{2, "two"});
        data.inputs.push_back(input);
    }
    const dynamic_array<uint8_t> bytes = WriteFields(*material);
    EXPECT_EQ(data.flags & 0x20000u, 0u) << "writing clears the stale-cache mark in memory";
    EXPECT_EQ(data.prototypeName, "Bricks") << "an empty prototype name becomes the object's name";

    ReadFields(*loaded, bytes);
    const ProceduralMaterialData& read = loaded->GetData();
    EXPECT_EQ(loaded->GetWidth(), 512);
    EXPECT_EQ(loaded->GetHeight(), 256);
    EXPECT_EQ(read.flags, 0x20u | 0x80u);
    EXPECT_EQ(read.loadingBehavior, 4);
    EXPECT_EQ(read.animationUpdateRate, 30);
    EXPECT_EQ(read.hash.bytes[3], 7);
    EXPECT_EQ(read.prototypeName, "Bricks");
    ASSERT_EQ(read.inputs.size(), 2u);
    EXPECT_EQ(read.inputs[0].flags, 0x1Bu);
    EXPECT_EQ(read.inputs[1].flags, 0x8u);
    EXPECT_EQ(read.inputs[0].value.scalar[1], 3.0f);
    EXPECT_EQ(read.inputs[0].alteredTexturesUID, (std::set<uint32_t>{2, 5, 9}));
    EXPECT_EQ(read.inputs[0].enumValues[0].text, "two");
    EXPECT_EQ(read.inputs[1].componentLabels[1], "y");

    // The tolerant reader finds the same fields.
    ProceduralMaterial* tolerant = ProceduralTestMake<ProceduralMaterial>();
    StoredFields stored;
    TypeTreeBuildTransfer build(stored.tree, 0);
    material->VirtualTransferTypeTree(build);
    stored.bytes = WriteFields(*material);
    ReadFieldsTolerant(*tolerant, stored);
    EXPECT_EQ(tolerant->GetWidth(), 512);
    EXPECT_EQ(tolerant->GetData().inputs.size(), 2u);
    EXPECT_EQ(tolerant->GetData().inputs[0].flags, 0x1Bu);

    for (Object* object : {static_cast<Object*>(material), static_cast<Object*>(loaded), static_cast<Object*>(tolerant)})
        DeleteObject(object);
}

TEST(ProceduralMaterialTest, OldestLayoutTakesOneSizeAndTheLegacyLoadingBit)
{
    const struct
    {
        uint32_t storedFlags;
        int expectedBehaviour;
    } cases[] = {{0x20001u, 1}, {0x0u, 0}};
    for (const auto& c : cases)
    {
        ProceduralLegacyLayout legacy;
        legacy.flags = c.storedFlags;
        ProceduralMaterial* material = ProceduralTestMake<ProceduralMaterial>();
        ReadFieldsTolerant(*material, StoreFields(legacy));
        EXPECT_EQ(material->GetWidth(), 10);
        EXPECT_EQ(material->GetHeight(), 10);
        EXPECT_TRUE(material->GetGenerateMipmaps()) << "missing mip setting reads as true";
        EXPECT_EQ(material->GetData().loadingBehavior, c.expectedBehaviour);
        EXPECT_EQ(material->GetData().flags, 0u) << "the legacy bit and the stale-cache mark are cleared";
        DeleteObject(material);
    }
}

TEST(ProceduralMaterialTest, ArchiveStoresItsPackageAndSharesLinkedData)
{
    SubstanceArchive* archive = ProceduralTestMake<SubstanceArchive>();
    ASSERT_NE(archive, nullptr);
    archive->SetName("Pkg");
    const uint8_t package[5] = {1, 2, 3, 4, 5};
    archive->GetData().m_PackageData.assign(package, package + 5);
    const dynamic_array<uint8_t> bytes = WriteFields(*archive);
    // Name: count 3, "Pkg", one pad byte; then count 5, the bytes and three zero bytes.
    ASSERT_EQ(bytes.size(), 4u + 4 + 4 + 5 + 3);
    EXPECT_EQ(bytes[8], 5);
    EXPECT_EQ(bytes[12], 1);
    EXPECT_EQ(bytes[16], 5);
    EXPECT_EQ(bytes[17] | bytes[18] | bytes[19], 0);

    SubstanceArchiveData& data = archive->GetData();
    const uint8_t linked[3] = {7, 8, 9};
    EXPECT_TRUE(data.SaveLinkedData("Bricks", linked, 3));
    {
        LogCapture log;
        const uint8_t other[1] = {1};
        EXPECT_FALSE(data.SaveLinkedData("Bricks", other, 1));
        EXPECT_TRUE(log.Contains("Trying to save linked substance data to a package that already has it"));
    }
    EXPECT_EQ(data.GetLinkedData("Bricks")[2], 9) << "the first block stays";

    // A holder keeps the bytes after the archive is gone.
    SubstanceArchiveData* held = archive->AcquireData();
    DeleteObject(archive);
    EXPECT_EQ(held->m_PackageData.size(), 5u);
    EXPECT_EQ(held->GetLinkedData("Bricks")[0], 7);
    held->Release(kMemSubstance);
}
