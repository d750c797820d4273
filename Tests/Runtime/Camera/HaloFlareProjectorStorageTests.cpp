// Stored forms of halos, lens flares and projectors: the fields in order with their versions, and a
// write-then-read round trip.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Camera/Flare.h"
#include "Runtime/Camera/Halo.h"
#include "Runtime/Camera/Projector.h"
#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/Serialization/CacheReader.h"
#include "Runtime/Serialization/CacheWriter.h"
#include "Runtime/Serialization/StreamedBinaryTransfer.h"
#include "Runtime/Serialization/TypeTreeBuildTransfer.h"
#include "Tests/Runtime/Camera/CameraTestSupport.h"
#include "Tests/Support/Serialization/StoredObject.h"
#include "Tests/Support/Serialization/TransferTestSupport.h"

namespace
{
template<class T>
void BuildTree(Object& object, TypeTree& tree)
{
    TypeTreeBuildTransfer build(tree, 0);
    StoredObject<T, "Object"> stored{static_cast<T&>(object)};
    build.Transfer(stored, "Base");
}

template<class T>
dynamic_array<uint8_t> Write(Object& object)
{
    dynamic_array<uint8_t> bytes = WriteThrough(0, kMemDynamicArray, [&](WriteTransfer& write) { static_cast<T&>(object).Transfer(write); });
    return bytes;
}

template<class T>
void Read(Object& object, dynamic_array<uint8_t>& bytes)
{
    MemoryCacheReader source(bytes);
    ReadTransfer read(0);
    read.GetCache().Init(&source, 0, bytes.size());
    static_cast<T&>(object).Transfer(read);
}

std::vector<std::string> FieldNames(const TypeTree& tree)
{
    std::vector<std::string> names;
    for (TypeTreeIterator i = tree.Root().FirstChild(); !i.IsNull(); i = i.Next())
        names.push_back(i.Name());
    return names;
}

struct StorageCase
{
    int classID;
    void (*build)(Object&, TypeTree&);
    int version;
    std::vector<std::string> fields;
};

class HaloFlareProjectorStorage : public ::testing::Test
{
protected:
    void SetUp() override { StartCameraTestEngine(); }
    void TearDown() override
    {
        for (Object* o : m_Objects)
            DeleteObject(o);
    }
    template<class T>
    T& New()
    {
        T* object = static_cast<T*>(ProduceObject(T::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        m_Objects.push_back(object);
        return *object;
    }
    std::vector<Object*> m_Objects;
};

TEST_F(HaloFlareProjectorStorage, FieldsInOrderWithTheirVersions)
{
    const std::vector<StorageCase> cases = {
        {ClassID_Halo, &BuildTree<Halo>, 1, {"m_GameObject", "m_Enabled", "m_Color", "m_Size"}},
        {ClassID_HaloLayer, &BuildTree<HaloLayer>, 1, {"m_GameObject", "m_Enabled"}},
        {ClassID_Flare, &BuildTree<Flare>, 1, {"m_Name", "m_FlareTexture", "m_TextureLayout", "m_Elements", "m_UseFog"}},
        {ClassID_LensFlare, &BuildTree<LensFlare>, 1,
         {"m_GameObject", "m_Enabled", "m_Flare", "m_Color", "m_Brightness", "m_FadeSpeed", "m_IgnoreLayers", "m_Directional"}},
        {ClassID_FlareLayer, &BuildTree<FlareLayer>, 1, {"m_GameObject", "m_Enabled"}},
        {ClassID_Projector, &BuildTree<Projector>, 2,
         {"m_GameObject", "m_Enabled", "m_NearClipPlane", "m_FarClipPlane", "m_FieldOfView", "m_AspectRatio", "m_Orthographic",
          "m_OrthographicSize", "m_Material", "m_IgnoreLayers"}},
    };
    for (const StorageCase& c : cases)
    {
        SCOPED_TRACE(c.classID);
        Object* object = ProduceObject(c.classID, 0, kMemBaseObject, kCreateObjectDefault);
        ASSERT_NE(object, nullptr);
        m_Objects.push_back(object);
        TypeTree tree;
        c.build(*object, tree);
        EXPECT_EQ(FieldNames(tree), c.fields);
        EXPECT_EQ(tree.Root().GetNode().m_Version, c.version);
    }
}

TEST_F(HaloFlareProjectorStorage, PackedColoursBitFieldsAndElementsKeepTheirStoredForms)
{
    TypeTree halo;
    BuildTree<Halo>(New<Halo>(), halo);
    EXPECT_STREQ(FindTypeTreeChildByPath(halo.Root(), "m_Color").Type(), "ColorRGBA");
    EXPECT_STREQ(FindTypeTreeChildByPath(halo.Root(), "m_Color.rgba").Type(), "unsigned int");
    EXPECT_EQ(FindTypeTreeChildByPath(halo.Root(), "m_Size").MetaFlags() & 0x800u, 0x800u);

    TypeTree lens;
    BuildTree<LensFlare>(New<LensFlare>(), lens);
    EXPECT_STREQ(FindTypeTreeChildByPath(lens.Root(), "m_IgnoreLayers").Type(), "BitField");

    TypeTree flare;
    BuildTree<Flare>(New<Flare>(), flare);
    TypeTreeIterator array = FindTypeTreeChildByPath(flare.Root(), "m_Elements.Array");
    ASSERT_FALSE(array.IsNull());
    std::vector<std::string> element;
    for (TypeTreeIterator i = FindTypeTreeChildByPath(flare.Root(), "m_Elements.Array.data").FirstChild(); !i.IsNull(); i = i.Next())
        element.push_back(i.Name());
    const std::vector<std::string> expected = {"m_ImageIndex", "m_Position", "m_Size", "m_Color", "m_UseLightColor", "m_Rotate", "m_Zoom", "m_Fade"};
    EXPECT_EQ(element, expected);
}

TEST_F(HaloFlareProjectorStorage, RoundTripsKeepEveryField)
{
    Halo& halo = New<Halo>();
    halo.SetColor(ColorRGBA32(1, 2, 3, 4));
    halo.SetSize(7.5f);
    dynamic_array<uint8_t> bytes = Write<Halo>(halo);
    Halo& haloCopy = New<Halo>();
    Read<Halo>(haloCopy, bytes);
    EXPECT_EQ(haloCopy.GetColor().GetUInt32(), ColorRGBA32(1, 2, 3, 4).GetUInt32());
    EXPECT_EQ(haloCopy.GetSize(), 7.5f);

    Flare& flare = New<Flare>();
    flare.SetTextureLayout(3);
    flare.SetUseFog(false);
    FlareElement a, b;
    a.m_ImageIndex = 2;
    a.m_Position = 1.5f;
    b.m_Size = 33.0f;
    b.m_Rotate = true;
    b.m_Color = ColorRGBAf(0.25f, 0.5f, 0.75f, 1.0f);
    flare.GetElements() = {a, b};
    bytes = Write<Flare>(flare);
    Flare& flareCopy = New<Flare>();
    Read<Flare>(flareCopy, bytes);
    EXPECT_EQ(flareCopy.GetTextureLayout(), 3);
    EXPECT_FALSE(flareCopy.GetUseFog());
    ASSERT_EQ(flareCopy.GetElements().size(), 2u);
    EXPECT_EQ(flareCopy.GetElements()[0].m_ImageIndex, 2u);
    EXPECT_EQ(flareCopy.GetElements()[0].m_Position, 1.5f);
    EXPECT_EQ(flareCopy.GetElements()[1].m_Size, 33.0f);
    EXPECT_TRUE(flareCopy.GetElements()[1].m_Rotate);
    EXPECT_EQ(flareCopy.GetElements()[1].m_Color.b, 0.75f);
}
} // namespace
