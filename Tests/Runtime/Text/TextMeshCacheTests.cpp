#include <gtest/gtest.h>

#include "Runtime/Mesh/Mesh.h"
#include "Runtime/ObjectModel/FrameTimeSource.h"
#include "Runtime/Text/TextMeshCache.h"
#include "Tests/Runtime/Text/FontTestSupport.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/FrameCountClock.h"
#include "Tools/BoxFont/BoxFont.h"

namespace
{
class TextMeshCacheTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetFrameTimeSource(&m_Clock);
        // Box glyphs at 16 pixels: 'A' advances 3, 'B' 4, 'C' 5, 'D' 6; lines 16 high.
        m_Font = NewDynamicTestFont(WriteBoxFont(MakeStandardBoxFont("Cache Box")), 16);
    }
    void TearDown() override
    {
        FlushTextMeshCache();
        Texture* texture = m_Font->GetTexture();
        DeleteObject(m_Font);
        DeleteObject(texture);
        SetFrameTimeSource(nullptr);
    }
    CachedTextMesh* Get(const std::string& text, int anchor = 0, ColorRGBA32 color = ColorRGBA32(255, 255, 255, 255))
    {
        const std::vector<uint16_t> units = FontTestUtf16(text);
        return GetCachedTextMesh(units.data(), int(units.size()), m_Font, anchor, 3, false, true, color, 0, 0.0f, 4.0f,
                                 1.0f, 1.0f, 0);
    }

    FrameCountClock m_Clock{10};
    Font* m_Font = nullptr;
};
} // namespace

TEST_F(TextMeshCacheTest, EntriesAreReusedAndExpire)
{
    CachedTextMesh* first = Get("AB");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(first->GetMesh(), nullptr);
    EXPECT_EQ(first->GetMesh()->GetVertexCount(), 12u);
    EXPECT_EQ(first->GetBounds(), Rectf(0, 0, 7, 16));
    for (int i = 0; i < 10; ++i)
    {
        ++m_Clock.frame;
        EXPECT_EQ(Get("AB"), first);
        CollectUnusedTextMeshes();
    }
    EXPECT_EQ(GetTextMeshCacheSize(), 1u);
    m_Clock.frame += 5;
    CollectUnusedTextMeshes();
    EXPECT_EQ(GetTextMeshCacheSize(), 1u) << "5 frames unused: kept";
    ++m_Clock.frame;
    CollectUnusedTextMeshes();
    EXPECT_EQ(GetTextMeshCacheSize(), 0u);
}

TEST_F(TextMeshCacheTest, KeysOfAnEntry)
{
    CachedTextMesh* centred = Get("AB", 4);
    EXPECT_EQ(Get("AB", 9), centred) << "any anchor";
    EXPECT_NE(Get("AB", 0), centred);
    EXPECT_NE(Get("AB", 4, ColorRGBA32(255, 0, 0, 255)), centred);
    EXPECT_NE(Get("AC", 4), centred);
    EXPECT_EQ(GetTextMeshCacheSize(), 4u);
    FlushTextMeshCache();
    EXPECT_EQ(GetTextMeshCacheSize(), 0u);
}

TEST_F(TextMeshCacheTest, CursorQueries)
{
    CachedTextMesh* entry = Get("AB\nCD");
    const Rectf rect(100, 50, 200, 100);
    EXPECT_EQ(entry->GetCursorPosition(rect, -5), Vector2f(100, 50));
    EXPECT_EQ(entry->GetCursorPosition(rect, 1), Vector2f(103, 50));
    EXPECT_EQ(entry->GetCursorPosition(rect, 99), Vector2f(111, 66)) << "the end of the text";
    struct Case
    {
        Vector2f point;
        int index;
    } cases[] = {
        {Vector2f(100, 0), 0},    // above the first line
        {Vector2f(50, 55), 0},    // left of the first character
        {Vector2f(104, 55), 1},   // nearest to the pen after 'A'
        {Vector2f(500, 55), 2},   // far right on the first line: its last position
        {Vector2f(106, 70), 4},   // second line
        {Vector2f(100, 500), 5},  // below the last line: the end
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(entry->GetCursorIndex(rect, c.point), c.index);
    }
}

// The engine's teardown destroys every non-persistent object, cached text meshes included, before the text
// module empties its cache: the entry must not delete its mesh a second time.
TEST_F(TextMeshCacheTest, AMeshDestroyedElsewhereIsNotDeletedAgainWhenTheCacheEmpties)
{
    CachedTextMesh* entry = Get("AB");
    ASSERT_NE(entry, nullptr);
    Mesh* mesh = entry->GetMesh();
    ASSERT_NE(mesh, nullptr);
    const int meshID = mesh->GetInstanceID();
    DeleteObject(mesh);
    ASSERT_EQ(FindObjectInRegistry(meshID), nullptr);
    // A new object made now commonly takes the freed object's memory: a second delete would take it.
    Mesh* other = static_cast<Mesh*>(ProduceObject(ClassID_Mesh, 0, kMemBaseObject, kCreateObjectDefault));
    ASSERT_NE(other, nullptr);
    const int otherID = other->GetInstanceID();
    LogCapture log;
    FlushTextMeshCache();
    EXPECT_EQ(GetTextMeshCacheSize(), 0u);
    EXPECT_EQ(log.Size(), 0u) << (log.Size() != 0 ? log.Messages().front() : std::string());
    EXPECT_EQ(FindObjectInRegistry(otherID), other);
    if (FindObjectInRegistry(otherID) == other)
        DeleteObject(other);
}

// A cached text's mesh carries the internal buffer label; whether it asks for dynamic buffers follows the
// text-mesh setting at the time it is filled.
TEST_F(TextMeshCacheTest, MeshesCarryTheInternalLabelAndTheDynamicSetting)
{
    ASSERT_TRUE(GetTextMeshesDynamic()) << "on by default";
    Mesh* dynamicMesh = Get("AB")->GetMesh();
    ASSERT_NE(dynamicMesh, nullptr);
    EXPECT_NE(dynamicMesh->GetStateBits() & Mesh::kInternalBufferLabel, 0);
    EXPECT_NE(dynamicMesh->GetStateBits() & Mesh::kDynamic, 0);

    SetTextMeshesDynamic(false);
    Mesh* staticMesh = Get("CD")->GetMesh();
    SetTextMeshesDynamic(true);
    ASSERT_NE(staticMesh, nullptr);
    EXPECT_NE(staticMesh->GetStateBits() & Mesh::kInternalBufferLabel, 0);
    EXPECT_EQ(staticMesh->GetStateBits() & Mesh::kDynamic, 0);
    EXPECT_NE(dynamicMesh->GetStateBits() & Mesh::kDynamic, 0) << "an existing mesh keeps its fill's value";
}
