#include <gtest/gtest.h>

#include <cstring>

#include "Runtime/Serialization/CommonStrings.h"
#include "Runtime/Serialization/TypeTree.h"

TEST(CommonStrings, BlockOffsetsMatchTheFileFormat)
{
    struct Case
    {
        uint32_t offset;
        const char* text;
    };
    // First and last entries of each column, plus entries type trees use most.
    const Case cases[] = {
        {0, "AABB"}, {49, "Array"}, {55, "Base"}, {106, "data"}, {213, "GUIStyle"}, {222, "int"},
        {427, "m_Name"}, {499, "m_StaticEditorFlags"}, {519, "m_Type"}, {633, "PPtr<Object>"}, {795, "size"},
        {800, "SInt16"}, {840, "string"}, {894, "TypelessData"}, {934, "unsigned int"}, {981, "vector"},
        {1015, "m_ScriptingClassIdentifier"}, {1042, ""},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(CommonStringAt(c.offset), c.text) << c.offset;
    EXPECT_EQ(GetCommonStringBlock()[kCommonStringBlockSize - 1], 0);
    EXPECT_EQ(CommonStringAt(kCommonStringBlockSize), nullptr);

    int count = 0;
    for (const char* p = GetCommonStringBlock(); p < GetCommonStringBlock() + kCommonStringBlockSize; p += std::strlen(p) + 1)
        ++count;
    EXPECT_EQ(count, 100);
}

TEST(CommonStrings, HashAndLookup)
{
    EXPECT_EQ(CommonStringHash("int"), 0x7054u);
    EXPECT_EQ(CommonStringHash("AABB"), 0x45562u);
    EXPECT_EQ(CommonStringHash("int") % 19, 9u);
    EXPECT_EQ(CommonStringHash("AABB") % 19, 9u);

    const CommonStringTable& table = GetCommonStringTable();
    std::string name = "m_Name";
    EXPECT_EQ(table.Find(name.c_str()), GetCommonStringBlock() + 427);
    EXPECT_EQ(table.Find("m_Nam"), nullptr);
    EXPECT_EQ(table.Find(nullptr), nullptr);
    EXPECT_EQ(table.Find(CommonString::gLiteral_float), CommonString::gLiteral_float);
    EXPECT_EQ(table.Find(""), CommonString::gLiteral_Empty);
    for (int b = 0; b < CommonStringTable::kBucketCount; ++b)
        EXPECT_LE(table.BucketSize(b), 10u);
}

TEST(CommonStrings, TypeTreeReferencesResolve)
{
    TypeTree tree;
    EXPECT_STREQ(tree.GetString(0x800000DE), "int");
    EXPECT_STREQ(tree.GetString(0x80000412), "");
    EXPECT_EQ(tree.StoreString("int"), 0x800000DEu);
    uint32_t own = tree.StoreString("m_Speed");
    EXPECT_EQ(own, 0u);
    EXPECT_EQ(tree.StoreString("m_Speed"), own);
    EXPECT_EQ(tree.StoreString("m_Other"), 8u);
    EXPECT_STREQ(tree.GetString(8), "m_Other");
    // References outside the table or buffer resolve to the empty text, never past the buffer.
    EXPECT_STREQ(tree.GetString(0x80001000), "");
    EXPECT_STREQ(tree.GetString(5000), "");
}

TEST(InternedString, CommonTextsAreSharedAndOthersCounted)
{
    InternedString a;
    a.Assign("m_Name", kMemString);
    EXPECT_EQ(a.c_str(), GetCommonStringBlock() + 427);
    EXPECT_EQ(a.GetRefCount(), 0);

    InternedString heap;
    heap.Assign("Cube", kMemString);
    EXPECT_FALSE(heap.IsCommon());
    EXPECT_STREQ(heap.c_str(), "Cube");
    EXPECT_EQ(heap.GetRefCount(), 1);
    {
        InternedString copy1(heap);
        InternedString copy2;
        copy2.AssignShared(heap);
        EXPECT_EQ(heap.GetRefCount(), 3);
        EXPECT_EQ(copy1.c_str(), heap.c_str());
    }
    EXPECT_EQ(heap.GetRefCount(), 1);
    heap.Release();
    EXPECT_EQ(heap.c_str(), nullptr);

    InternedString empty;
    empty.Assign("", kMemString);
    EXPECT_EQ(empty.c_str(), CommonString::gLiteral_Empty);
    empty.InitEmpty();
    EXPECT_EQ(empty.c_str(), GetCommonStringBlock() + 1042);
}
