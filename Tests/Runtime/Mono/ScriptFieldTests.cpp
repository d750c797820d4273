#include <gtest/gtest.h>

#include <cstring>

#include "Platform/Managed/Array.h"
#include "Platform/Managed/List.h"
#include "Platform/Managed/Runtime.h"
#include "Runtime/Memory/MemoryLabels.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/ScriptFieldTransfer.h"
#include "Runtime/Mono/ScriptingManager.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/Serialization/StreamedBinaryTransfer.h"
#include "ScriptingAPI/Attributes/EngineAttributes.h"
#include "ScriptingAPI/Core/EngineObject.h"
#include "Tests/Support/LogCapture.h"

using System::Array;
using System::Ref;
using System::String;

namespace
{
struct Point
{
    ZORVO_VALUE_TYPE(Point)
    int32_t x;
    int16_t y;
};

class InnerData : public System::Object
{
    ZORVO_CLASS(InnerData, System::Object)
#define INNER_FIELDS(F) F(int32_t, value, Public) F(Ref<String>, label, Public)
    ZORVO_DECLARE_FIELDS(INNER_FIELDS)
    void Ctor() { value = 7; }
};

// One field of every kind the serializer moves, and a few it must leave alone.
class AllFields : public ZorvoEngine::MonoBehaviour
{
    ZORVO_CLASS(AllFields, ZorvoEngine::MonoBehaviour)
#define ALL_FIELDS(F)                                                                                                  \
    F(System::Boolean, flag, Public)                                                                                   \
    F(uint8_t, byteValue, Public)                                                                                      \
    F(int8_t, sbyteValue, Public)                                                                                      \
    F(int16_t, shortValue, Public)                                                                                     \
    F(char16_t, charValue, Public)                                                                                     \
    F(uint16_t, ushortValue, Public)                                                                                   \
    F(int32_t, intValue, Public)                                                                                       \
    F(uint32_t, uintValue, Public)                                                                                     \
    F(float, floatValue, Public)                                                                                       \
    F(int64_t, longValue, Public)                                                                                      \
    F(uint64_t, ulongValue, Public)                                                                                    \
    F(double, doubleValue, Public)                                                                                     \
    F(Ref<String>, text, Public)                                                                                       \
    F(Ref<ZorvoEngine::Object>, target, Public)                                                                        \
    F(Ref<ZorvoEngine::Behaviour>, behaviourTarget, Public)                                                            \
    F(Ref<Array<int32_t>>, ints, Public)                                                                               \
    F(Ref<Array<uint8_t>>, bytes, Public)                                                                              \
    F(Ref<Array<char16_t>>, chars, Public)                                                                             \
    F(Ref<Array<Ref<String>>>, names, Public)                                                                          \
    F(Ref<System::List<int32_t>>, list, Public)                                                                        \
    F(Ref<InnerData>, inner, Public)                                                                                   \
    F(Point, point, Public)                                                                                            \
    F(Ref<Array<Ref<InnerData>>>, inners, Public)                                                                      \
    F(Ref<Array<Point>>, points, Public)                                                                               \
    F(int32_t, hidden, Private)                                                                                        \
    F(int32_t, kept, Private | ZorvoEngine::SerializeFieldSpec())                                                      \
    F(int32_t, skipped, Public | NotSerialized)                                                                        \
    F(int32_t, tail, Public)
    ZORVO_DECLARE_FIELDS(ALL_FIELDS)
};
} // namespace

ZORVO_DEFINE_VALUE_TYPE_IN(Point, "Assembly-CSharp.dll", "", "Point")
{
    b.TypeAttributes(System::kTypeAttrPublic | System::kTypeAttrSerializable);
    b.AddField("x", offsetof(Point, x), System::TypeRefOf<int32_t>(), System::kFieldPublic);
    b.AddField("y", offsetof(Point, y), System::TypeRefOf<int16_t>(), System::kFieldPublic);
}
ZORVO_DEFINE_CLASS_IN(InnerData, "Assembly-CSharp.dll", "", "InnerData")
{
    b.TypeAttributes(System::kTypeAttrPublic | System::kTypeAttrSerializable);
    ZORVO_FIELDS(INNER_FIELDS)
    ZORVO_CTOR()
}
ZORVO_DEFINE_CLASS_IN(AllFields, "Assembly-CSharp.dll", "", "AllFields") { ZORVO_FIELDS(ALL_FIELDS) }

namespace
{
Ref<AllFields> NewAllFields() { return System::NewUninitialized<AllFields>(); }

dynamic_array<uint8_t> WriteFields(AllFields* instance, MonoScriptCache* cache = nullptr)
{
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    MemoryCacheWriter sink(bytes);
    WriteTransfer transfer;
    transfer.GetCache().Init(&sink);
    TransferScriptFieldsWrite(transfer, instance, AllFields::StaticClass(), cache);
    EXPECT_TRUE(transfer.GetCache().Finish());
    return bytes;
}

template<class Transfer>
size_t ReadFields(AllFields* instance, const void* data, size_t size)
{
    MemoryCacheReader source(data, size);
    Transfer transfer;
    transfer.GetCache().Init(&source, 0, size);
    if constexpr (std::is_same_v<Transfer, ReadTransfer>)
        TransferScriptFieldsRead(transfer, instance, AllFields::StaticClass(), nullptr);
    else
        TransferScriptFieldsReadSwapped(transfer, instance, AllFields::StaticClass(), nullptr);
    return transfer.GetCache().End();
}

class ScriptFieldTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        gameObject = CreateGameObjectWithHideFlags("Target", false, 0, "Transform", nullptr);
        wrapper = GetScriptingObjectOf(gameObject);
    }
    void TearDown() override { DestroyObjectChecked(gameObject); }

    Ref<AllFields> Filled()
    {
        Ref<AllFields> a = NewAllFields();
        a->flag = System::Boolean::FromByte(2);
        a->byteValue = 200;
        a->sbyteValue = -5;
        a->shortValue = -1234;
        a->charValue = u'\u00e9';
        a->ushortValue = 65000;
        a->intValue = -123456789;
        a->uintValue = 4000000000u;
        a->floatValue = 1.5f;
        a->longValue = -1234567890123LL;
        a->ulongValue = 0xfedcba9876543210ull;
        a->doubleValue = 0.125;
        a->text = String::New("H\xc3\xa9llo");
        a->target = Ref<ZorvoEngine::Object>(static_cast<ZorvoEngine::Object*>(wrapper));
        a->ints = Array<int32_t>::From({1, -2, 3});
        a->bytes = Array<uint8_t>::From({9, 8, 7});
        a->chars = Array<char16_t>::From({u'a', u'b', u'c'});
        a->names = Array<Ref<String>>::From({String::New("x"), nullptr});
        a->list = System::New<System::List<int32_t>>();
        for (int i = 0; i < 5; ++i)
            a->list->Add(i * 10);
        a->inner = System::New<InnerData>();
        a->inner->value = 42;
        a->inner->label = String::New("in");
        a->point = Point{11, -3};
        a->inners = Array<Ref<InnerData>>::From({System::New<InnerData>(), nullptr});
        a->points = Array<Point>::From({Point{1, 2}, Point{3, 4}});
        a->hidden = 99;
        a->kept = 77;
        a->skipped = 55;
        a->tail = 0x01020304;
        return a;
    }

    static void ExpectSame(AllFields& a, AllFields& b)
    {
        EXPECT_EQ(a.flag.m_Value, b.flag.m_Value);
        EXPECT_EQ(a.byteValue, b.byteValue);
        EXPECT_EQ(a.sbyteValue, b.sbyteValue);
        EXPECT_EQ(a.shortValue, b.shortValue);
        EXPECT_EQ(a.charValue, b.charValue);
        EXPECT_EQ(a.ushortValue, b.ushortValue);
        EXPECT_EQ(a.intValue, b.intValue);
        EXPECT_EQ(a.uintValue, b.uintValue);
        EXPECT_EQ(a.floatValue, b.floatValue);
        EXPECT_EQ(a.longValue, b.longValue);
        EXPECT_EQ(a.ulongValue, b.ulongValue);
        EXPECT_EQ(a.doubleValue, b.doubleValue);
        EXPECT_EQ(ScriptingStringToUtf8(a.text.Get()), ScriptingStringToUtf8(b.text.Get()));
        EXPECT_EQ(a.target.Get(), b.target.Get());
        ASSERT_TRUE(b.ints.Get() && b.bytes.Get() && b.chars.Get() && b.names.Get() && b.list.Get());
        EXPECT_EQ(std::vector<int32_t>(a.ints->begin(), a.ints->end()), std::vector<int32_t>(b.ints->begin(), b.ints->end()));
        EXPECT_EQ(std::vector<uint8_t>(a.bytes->begin(), a.bytes->end()), std::vector<uint8_t>(b.bytes->begin(), b.bytes->end()));
        EXPECT_EQ(std::u16string(a.chars->begin(), a.chars->end()), std::u16string(b.chars->begin(), b.chars->end()));
        ASSERT_EQ(b.names->GetLength(), 2);
        EXPECT_EQ(ScriptingStringToUtf8((*b.names)[0].Get()), "x");
        EXPECT_EQ(ScriptingStringToUtf8((*b.names)[1].Get()), "");
        EXPECT_EQ(b.list->get_Count(), 5);
        EXPECT_EQ(b.list->get_Item(4), 40);
        ASSERT_TRUE(b.inner.Get());
        EXPECT_EQ(b.inner->value, a.inner->value);
        EXPECT_EQ(ScriptingStringToUtf8(b.inner->label.Get()), "in");
        EXPECT_EQ(b.point.x, a.point.x);
        EXPECT_EQ(b.point.y, a.point.y);
        ASSERT_TRUE(b.inners.Get());
        ASSERT_EQ(b.inners->GetLength(), 2);
        EXPECT_EQ((*b.inners)[1]->value, 7); // the null element was written as a new default object
        ASSERT_TRUE(b.points.Get());
        EXPECT_EQ((*b.points)[1].y, 4);
        EXPECT_EQ(b.kept, 77);
        EXPECT_EQ(b.hidden, 0);
        EXPECT_EQ(b.skipped, 0);
        EXPECT_EQ(b.tail, a.tail);
    }

    Zorvo::GameObject* gameObject = nullptr;
    ScriptingObjectPtr wrapper = nullptr;
};

TEST_F(ScriptFieldTest, EveryFieldKindRoundTrips)
{
    Ref<AllFields> a = Filled();
    dynamic_array<uint8_t> bytes = WriteFields(a.Get());
    EXPECT_EQ(bytes.size() % 4, 0u);
    Ref<AllFields> b = NewAllFields();
    EXPECT_EQ(ReadFields<ReadTransfer>(b.Get(), bytes.data(), bytes.size()), bytes.size());
    ExpectSame(*a, *b);
    // Writing filled the null class-array element of the source with a default object.
    EXPECT_EQ((*a->inners)[1]->value, 7);
}

TEST_F(ScriptFieldTest, CachedCommandListsWriteTheSameBytes)
{
    Ref<AllFields> a = Filled();
    MonoScriptCache* cache = GetOrCreateScriptCache(AllFields::StaticClass(), 0, nullptr);
    RetainScriptCache(cache);
    dynamic_array<uint8_t> plain = WriteFields(a.Get());
    dynamic_array<uint8_t> cached = WriteFields(a.Get(), cache);
    dynamic_array<uint8_t> again = WriteFields(a.Get(), cache);
    EXPECT_TRUE(plain == cached);
    EXPECT_TRUE(cached == again);
    ReleaseScriptCache(cache);
}

TEST_F(ScriptFieldTest, StreamLayoutOfSmallValuesStringsAndArrays)
{
    Ref<AllFields> a = NewAllFields();
    a->flag = System::Boolean::FromByte(2);
    a->text = String::New("abcde");
    dynamic_array<uint8_t> bytes = WriteFields(a.Get());
    // flag 2 + 3 padding bytes, then byte + 3, sbyte + 3, short + 2, char + 2, ushort + 2.
    const uint8_t head[] = {2, 0, 0, 0};
    EXPECT_EQ(std::memcmp(bytes.data(), head, 4), 0);
    // After the 12 bytes of int, uint, float and 24 of the 8-byte values the string begins at 60.
    int32_t length;
    std::memcpy(&length, bytes.data() + 60, 4);
    EXPECT_EQ(length, 5);
    EXPECT_EQ(std::memcmp(bytes.data() + 64, "abcde\0\0\0", 8), 0);
}

// Reverses every value of a stream written by WriteFields for AllFields, so that the swapped reader
// sees the data of the other byte order.
TEST_F(ScriptFieldTest, SwappedReadReadsTheOtherByteOrder)
{
    Ref<AllFields> a = NewAllFields();
    a->shortValue = 0x0102;
    a->intValue = 0x01020304;
    a->longValue = 0x0102030405060708LL;
    a->text = String::New("ab");
    a->ints = Array<int32_t>::From({0x0a0b0c0d});
    a->tail = 5;
    dynamic_array<uint8_t> bytes = WriteFields(a.Get());
    std::vector<uint8_t> swapped(bytes.begin(), bytes.end());
    auto swap = [&](size_t at, size_t n) { std::reverse(swapped.begin() + long(at), swapped.begin() + long(at + n)); };
    // Offsets of the fields in the little-endian stream (see StreamLayoutOfSmallValuesStringsAndArrays).
    swap(12, 2);  // shortValue
    swap(16, 2);  // charValue
    swap(20, 2);  // ushortValue
    swap(24, 4);  // intValue
    swap(28, 4);  // uintValue
    swap(32, 4);  // floatValue
    swap(36, 8);  // longValue
    swap(44, 8);  // ulongValue
    // doubleValue is 0: no change; string "ab": length at 60, padded to 68
    swap(60, 4);
    size_t at = 68;
    swap(at, 12 - 8); // target: instance ID (4 bytes) and 8 zero bytes
    at += 12;
    swap(at, 4); // behaviourTarget
    at += 12;
    swap(at, 4); // ints count 1
    swap(at + 4, 4);
    at += 8;
    ReadFields<SwappedReadTransfer>(NewAllFields().Get(), swapped.data(), swapped.size()); // must not crash
    Ref<AllFields> b = NewAllFields();
    MemoryCacheReader source(swapped.data(), swapped.size());
    SwappedReadTransfer transfer;
    transfer.GetCache().Init(&source, 0, swapped.size());
    TransferScriptFieldsReadSwapped(transfer, b.Get(), AllFields::StaticClass(), nullptr);
    EXPECT_EQ(b->shortValue, 0x0102);
    EXPECT_EQ(b->intValue, 0x01020304);
    EXPECT_EQ(b->longValue, 0x0102030405060708LL);
    EXPECT_EQ(ScriptingStringToUtf8(b->text.Get()), "ab");
    ASSERT_TRUE(b->ints.Get());
    ASSERT_EQ(b->ints->GetLength(), 1);
    EXPECT_EQ((*b->ints)[0], 0x0a0b0c0d);
}

TEST_F(ScriptFieldTest, CorruptCountsAndWrongReferencesLeaveDefaults)
{
    Ref<AllFields> a = Filled();
    a->target = nullptr;
    // The game object's wrapper is no Behaviour: the reference is of the wrong class.
    int32_t wrongID = gameObject->GetInstanceID();
    dynamic_array<uint8_t> bytes = WriteFields(a.Get());
    // text "H\xc3\xa9llo" takes 60..72, target 72..84, behaviourTarget 84..96, the ints count at 96.
    std::memcpy(bytes.data() + 84, &wrongID, 4);
    Ref<AllFields> b = NewAllFields();
    ReadFields<ReadTransfer>(b.Get(), bytes.data(), bytes.size());
    EXPECT_EQ(b->behaviourTarget.Get(), nullptr);
    EXPECT_EQ(b->tail, a->tail);

    // The ints array claims a million elements.
    dynamic_array<uint8_t> bad = WriteFields(a.Get());
    const int32_t huge = 1000000;
    std::memcpy(bad.data() + 96, &huge, 4);
    LogCapture log;
    Ref<AllFields> c = NewAllFields();
    ReadFields<ReadTransfer>(c.Get(), bad.data(), bad.size());
    EXPECT_GE(log.Size(), 1u);
    EXPECT_EQ(c->ints.Get(), nullptr);
    EXPECT_EQ(c->tail, 0);
    EXPECT_EQ(ScriptingStringToUtf8(c->text.Get()), "H\xc3\xa9llo");

    // Data that ends early: the fields after the end keep their values.
    Ref<AllFields> d = NewAllFields();
    d->tail = 31;
    ReadFields<ReadTransfer>(d.Get(), bad.data(), 30);
    EXPECT_EQ(d->tail, 31);
}
} // namespace

namespace
{
class TreeShapes : public ZorvoEngine::MonoBehaviour
{
    ZORVO_CLASS(TreeShapes, ZorvoEngine::MonoBehaviour)
#define TREE_FIELDS(F)                                                                                                 \
    F(System::Boolean, flag, Public)                                                                                   \
    F(char16_t, letter, Public)                                                                                        \
    F(Ref<Array<uint8_t>>, bytes, Public)                                                                              \
    F(Ref<Array<int8_t>>, signedBytes, Public)                                                                         \
    F(Ref<String>, text, Public)                                                                                       \
    F(Ref<ZorvoEngine::Behaviour>, target, Public)                                                                     \
    F(Ref<InnerData>, inner, Public)                                                                                   \
    F(Ref<System::List<Ref<InnerData>>>, inners, Public)
    ZORVO_DECLARE_FIELDS(TREE_FIELDS)
};
} // namespace
ZORVO_DEFINE_CLASS_IN(TreeShapes, "Assembly-CSharp.dll", "", "TreeShapes") { ZORVO_FIELDS(TREE_FIELDS) }

#include "Runtime/Serialization/TypeTreeBuildTransfer.h"

namespace
{
TEST(ScriptFieldTypeTreeTest, NodeShapesOfEachFieldKind)
{
    TypeTree tree;
    TypeTreeBuildTransfer transfer(tree, 0);
    transfer.BeginField("Base", "MonoBehaviour", nullptr, 0);
    TransferScriptFieldsTypeTree(transfer, nullptr, TreeShapes::StaticClass(), nullptr);
    transfer.EndField();
    std::vector<std::string> lines;
    for (const TypeTreeNode& node : tree.Nodes())
    {
        char line[256];
        snprintf(line, sizeof(line), "%d %s %s %d %x", node.m_Depth, tree.GetString(node.m_NameStrOffset),
                 tree.GetString(node.m_TypeStrOffset), node.m_ByteSize, node.m_MetaFlag);
        lines.push_back(line);
    }
    const std::vector<std::string> expected = {
        "0 Base MonoBehaviour -1 8000",
        "1 flag UInt8 1 4900",
        "1 letter UInt16 2 2004800",
        "1 bytes vector -1 c800",
        "2 Array Array -1 4800",
        "3 size int 4 800",
        "3 data UInt8 1 800",
        "1 signedBytes vector -1 4800",
        "2 Array Array -1 800",
        "3 size int 4 800",
        "3 data SInt8 1 800",
        "1 text string -1 8800",
        "2 Array Array -1 4801",
        "3 size int 4 801",
        "3 data char 1 801",
        "1 target PPtr<$Behaviour> 12 800",
        "2 m_FileID int 4 801",
        "2 m_PathID SInt64 8 801",
        "1 inner InnerData -1 8800",
        "2 value int 4 800",
        "2 label string -1 8800",
        "3 Array Array -1 4801",
        "4 size int 4 801",
        "4 data char 1 801",
        "1 inners InnerData -1 8800",
        "2 Array Array -1 8800",
        "3 size int 4 800",
        "3 data Generic Mono -1 8800",
        "4 value int 4 800",
        "4 label string -1 8800",
        "5 Array Array -1 4801",
        "6 size int 4 801",
        "6 data char 1 801",
    };
    EXPECT_EQ(lines, expected);
}
} // namespace

#include "Runtime/Serialization/TolerantReadTransfer.h"

namespace
{
// The same script in two versions: fields renamed by type, removed, added and reordered.
class OldLayout : public ZorvoEngine::MonoBehaviour
{
    ZORVO_CLASS(OldLayout, ZorvoEngine::MonoBehaviour)
#define OLD_FIELDS(F)                                                                                                  \
    F(int32_t, speed, Public)                                                                                          \
    F(Ref<String>, title, Public)                                                                                      \
    F(int32_t, removed, Public)                                                                                        \
    F(Ref<Array<int32_t>>, values, Public)                                                                             \
    F(Ref<Array<Ref<InnerData>>>, items, Public)                                                                       \
    F(Ref<InnerData>, inner, Public)
    ZORVO_DECLARE_FIELDS(OLD_FIELDS)
};
class NewLayout : public ZorvoEngine::MonoBehaviour
{
    ZORVO_CLASS(NewLayout, ZorvoEngine::MonoBehaviour)
#define NEW_FIELDS(F)                                                                                                  \
    F(Ref<InnerData>, inner, Public)                                                                                   \
    F(float, speed, Public)                                                                                            \
    F(int32_t, added, Public)                                                                                          \
    F(Ref<Array<Ref<InnerData>>>, items, Public)                                                                       \
    F(Ref<Array<int32_t>>, values, Public)                                                                             \
    F(Ref<String>, title, Public)                                                                                      \
    F(Ref<InnerData>, missing, Public)
    ZORVO_DECLARE_FIELDS(NEW_FIELDS)
    void Ctor() { added = 5; }
};
} // namespace
ZORVO_DEFINE_CLASS_IN(OldLayout, "Assembly-CSharp.dll", "", "OldLayout") { ZORVO_FIELDS(OLD_FIELDS) }
ZORVO_DEFINE_CLASS_IN(NewLayout, "Assembly-CSharp.dll", "", "NewLayout")
{
    ZORVO_FIELDS(NEW_FIELDS)
    ZORVO_CTOR()
}

namespace
{
// Script fields as stored data: the type tree of the instance's class and its written bytes.
struct StoredScriptFields
{
    TypeTree tree;
    dynamic_array<uint8_t> bytes{kMemTempAlloc};
};
void StoreScriptFields(System::Object* instance, ScriptingClass klass, StoredScriptFields& stored)
{
    TypeTreeBuildTransfer build(stored.tree, 0);
    build.BeginField("Base", "MonoBehaviour", nullptr, 0);
    TransferScriptFieldsTypeTree(build, instance, klass, nullptr);
    build.EndField();
    MemoryCacheWriter sink(stored.bytes);
    WriteTransfer write;
    write.GetCache().Init(&sink);
    TransferScriptFieldsWrite(write, instance, klass, nullptr);
    write.GetCache().Finish();
}
// Reads stored fields (data of the stored length, in the byte order the flags say) by name.
void ReadScriptFieldsTolerant(const StoredScriptFields& stored, const uint8_t* data, uint32_t flags,
                              System::Object* instance, ScriptingClass klass)
{
    MemoryCacheReader source(data, stored.bytes.size());
    TolerantReadTransfer transfer;
    transfer.SetupRead(stored.tree.Root(), 0, stored.bytes.size(), flags, kMemTempAlloc);
    transfer.GetCache().Init(&source, 0, stored.bytes.size());
    ConversionFunction conversion = nullptr;
    ASSERT_NE(transfer.BeginField("Base", "MonoBehaviour", &conversion, true), 0);
    TransferScriptFieldsTolerantRead(transfer, instance, klass, nullptr);
    transfer.EndField();
}

TEST(ScriptFieldTolerantReadTest, DataOfAnotherLayoutReadsByName)
{
    RegisterBuiltinConverters();
    Ref<OldLayout> old = System::NewUninitialized<OldLayout>();
    old->speed = 12;
    old->title = String::New("old");
    old->removed = 99;
    old->values = Array<int32_t>::From({4, 5, 6});
    Ref<InnerData> item = System::New<InnerData>();
    item->value = 31;
    old->items = Array<Ref<InnerData>>::From({item});
    old->inner = System::New<InnerData>();
    old->inner->value = 8;

    StoredScriptFields stored;
    StoreScriptFields(old.Get(), OldLayout::StaticClass(), stored);
    Ref<NewLayout> fresh = System::New<NewLayout>();
    ReadScriptFieldsTolerant(stored, stored.bytes.data(), 0, fresh.Get(), NewLayout::StaticClass());

    EXPECT_EQ(fresh->speed, 12.0f); // stored as "int", converted
    EXPECT_EQ(fresh->added, 5);     // not in the data: the constructor's value stays
    EXPECT_EQ(ScriptingStringToUtf8(fresh->title.Get()), "old");
    ASSERT_TRUE(fresh->values.Get());
    EXPECT_EQ(std::vector<int32_t>(fresh->values->begin(), fresh->values->end()), (std::vector<int32_t>{4, 5, 6}));
    ASSERT_TRUE(fresh->items.Get());
    ASSERT_EQ(fresh->items->GetLength(), 1);
    EXPECT_EQ((*fresh->items)[0]->value, 31);
    ASSERT_TRUE(fresh->inner.Get());
    EXPECT_EQ(fresh->inner->value, 8);
    // A null nested field missing from the data holds a new default object.
    ASSERT_TRUE(fresh->missing.Get());
    EXPECT_EQ(fresh->missing->value, 7);
}
System::FieldSpec FormerlyNamed(const char* oldName)
{
    return System::Fields::WithAttribute(System::New<ZorvoEngine::FormerlySerializedAsAttribute>(String::New(oldName)));
}

// The new layout's fields carry the names the old layout stored them under.
class RenamedLayout : public ZorvoEngine::MonoBehaviour
{
    ZORVO_CLASS(RenamedLayout, ZorvoEngine::MonoBehaviour)
#define RENAMED_FIELDS(F)                                                                                              \
    F(float, velocity, Public | FormerlyNamed("speed"))                                                                \
    F(Ref<String>, heading, Public | FormerlyNamed("caption") | FormerlyNamed("title"))                                \
    F(Ref<Array<int32_t>>, numbers, Public | FormerlyNamed("values"))                                                  \
    F(Ref<InnerData>, core, Public | FormerlyNamed("inner"))                                                           \
    F(Ref<Array<Ref<InnerData>>>, items, Public | FormerlyNamed("values"))                                             \
    F(int32_t, added, Public | FormerlyNamed("absent"))
    ZORVO_DECLARE_FIELDS(RENAMED_FIELDS)
    void Ctor() { added = 5; }
};
} // namespace
ZORVO_DEFINE_CLASS_IN(RenamedLayout, "Assembly-CSharp.dll", "", "RenamedLayout")
{
    ZORVO_FIELDS(RENAMED_FIELDS)
    ZORVO_CTOR()
}

namespace
{
TEST(ScriptFieldTolerantReadTest, DataStoredUnderAFormerNameIsReadIntoTheField)
{
    RegisterBuiltinConverters();
    Ref<OldLayout> old = System::NewUninitialized<OldLayout>();
    old->speed = 12;
    old->title = String::New("old");
    old->values = Array<int32_t>::From({4, 5, 6});
    Ref<InnerData> item = System::New<InnerData>();
    item->value = 31;
    old->items = Array<Ref<InnerData>>::From({item});
    old->inner = System::New<InnerData>();
    old->inner->value = 8;

    StoredScriptFields stored;
    StoreScriptFields(old.Get(), OldLayout::StaticClass(), stored);
    Ref<RenamedLayout> fresh = System::New<RenamedLayout>();
    ReadScriptFieldsTolerant(stored, stored.bytes.data(), 0, fresh.Get(), RenamedLayout::StaticClass());

    EXPECT_EQ(fresh->velocity, 12.0f); // a plain value, converted from "int"
    EXPECT_EQ(ScriptingStringToUtf8(fresh->heading.Get()), "old"); // the second former name is stored
    ASSERT_TRUE(fresh->numbers.Get());
    EXPECT_EQ(std::vector<int32_t>(fresh->numbers->begin(), fresh->numbers->end()), (std::vector<int32_t>{4, 5, 6}));
    ASSERT_TRUE(fresh->core.Get());
    EXPECT_EQ(fresh->core->value, 8);
    // The field's own name comes before its former names.
    ASSERT_TRUE(fresh->items.Get());
    ASSERT_EQ(fresh->items->GetLength(), 1);
    EXPECT_EQ((*fresh->items)[0]->value, 31);
    EXPECT_EQ(fresh->added, 5); // neither name stored
}
} // namespace

#include "Runtime/Serialization/PPtrRemapTransfer.h"

namespace
{
struct SwapIDs : GenerateIDFunctor
{
    int32_t from = 0, to = 0;
    std::vector<std::pair<int32_t, uint32_t>> seen;
    int32_t GenerateInstanceID(int32_t id, uint32_t flags) override
    {
        seen.push_back({id, flags});
        return id == from ? to : id;
    }
};

TEST_F(ScriptFieldTest, RemapVisitsOnlyReferencesAndStoresAnswers)
{
    ScriptFieldCommandList list;
    BuildScriptFieldCommands(AllFields::StaticClass(), kScriptTransferRemapPPtrs, list);
    for (const ScriptFieldInfo& info : list.commands)
        EXPECT_TRUE(info.kind == kFieldReference || (info.kind == kFieldArray && info.elementKind == kFieldReference));
    EXPECT_EQ(list.commands.size(), 2u);

    Zorvo::GameObject* other = CreateGameObjectWithHideFlags("Other", false, 0, "Transform", nullptr);
    ScriptingObjectPtr otherWrapper = GetScriptingObjectOf(other);
    Ref<AllFields> a = Filled();
    SwapIDs functor;
    functor.from = gameObject->GetInstanceID();
    functor.to = other->GetInstanceID();
    {
        PPtrRemapTransfer collect(0, false);
        collect.SetGenerateIDFunctor(&functor);
        TransferScriptFieldsRemapPPtrs(collect, a.Get(), AllFields::StaticClass(), nullptr);
    }
    ASSERT_EQ(functor.seen.size(), 2u);
    EXPECT_EQ(functor.seen[0].first, gameObject->GetInstanceID());
    EXPECT_TRUE(functor.seen[0].second & 0x800);
    EXPECT_EQ(a->target.Get(), static_cast<ZorvoEngine::Object*>(wrapper)); // not written back
    PPtrRemapTransfer remap(0, true);
    remap.SetGenerateIDFunctor(&functor);
    TransferScriptFieldsRemapPPtrs(remap, a.Get(), AllFields::StaticClass(), nullptr);
    EXPECT_EQ(a->target.Get(), static_cast<ZorvoEngine::Object*>(otherWrapper));
    DestroyObjectChecked(other);
    // The wrapper of a destroyed object reads as null.
    EXPECT_TRUE(a->target == nullptr);
}
} // namespace

namespace
{
// A new behaviour object, bound to the script asset of the class when one is given.
MonoBehaviour* NewBehaviour(ScriptingClass klass = nullptr)
{
    MonoBehaviour* b = static_cast<MonoBehaviour*>(ProduceObject(ClassID_MonoBehaviour, 0, kMemBaseObject, 0));
    if (klass != nullptr)
    {
        MonoScript* script = FindMonoScriptForClass(klass);
        b->SetScript((script != nullptr ? script : CreateMonoScriptForClass(klass))->GetInstanceID());
    }
    return b;
}

TEST_F(ScriptFieldTest, BehaviourWritesItsScriptNameAndFields)
{
    MonoBehaviour* source = NewBehaviour(AllFields::StaticClass());
    const int scriptID = source->GetScriptInstanceID();
    source->SetName("Holder");
    ASSERT_NE(source->GetInstance(), nullptr);
    static_cast<AllFields*>(source->GetInstance())->tail = 1234;
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    {
        MemoryCacheWriter sink(bytes);
        WriteTransfer write;
        write.GetCache().Init(&sink);
        source->TransferScriptData(write);
        write.GetCache().Finish();
    }
    MonoBehaviour* copy = NewBehaviour();
    MemoryCacheReader input(bytes);
    ReadTransfer read;
    read.GetCache().Init(&input, 0, bytes.size());
    copy->TransferScriptData(read);
    EXPECT_EQ(copy->GetScriptInstanceID(), scriptID);
    EXPECT_STREQ(copy->GetName(), "Holder");
    ASSERT_NE(copy->GetInstance(), nullptr);
    EXPECT_EQ(static_cast<AllFields*>(copy->GetInstance())->tail, 1234);

    TypeTree tree;
    TypeTreeBuildTransfer build(tree, 0);
    build.BeginField("Base", "MonoBehaviour", nullptr, 0);
    copy->TransferScriptData(build);
    build.EndField();
    EXPECT_STREQ(tree.GetString(tree.Nodes()[1].m_NameStrOffset), "m_Script");
    EXPECT_STREQ(tree.GetString(tree.Nodes()[1].m_TypeStrOffset), "PPtr<MonoScript>");
    EXPECT_STREQ(tree.GetString(tree.Nodes()[4].m_NameStrOffset), "m_Name");
    DestroyObjectChecked(source);
    DestroyObjectChecked(copy);
}
} // namespace

#include "Runtime/Serialization/SerializedFileLoading.h"

namespace
{
class TreeOwner : public ZorvoEngine::MonoBehaviour
{
    ZORVO_CLASS(TreeOwner, ZorvoEngine::MonoBehaviour)
#define TREE_OWNER_FIELDS(F)                                                                                           \
    F(int32_t, count, Public)                                                                                          \
    F(Ref<Array<float>>, weights, Public)                                                                              \
    F(int32_t, hidden, Private)
    ZORVO_DECLARE_FIELDS(TREE_OWNER_FIELDS)
};
} // namespace
ZORVO_DEFINE_CLASS_IN(TreeOwner, "Assembly-CSharp.dll", "", "TreeOwner") { ZORVO_FIELDS(TREE_OWNER_FIELDS) }

namespace
{
std::vector<std::string> TreeLines(const TypeTree& tree)
{
    std::vector<std::string> lines;
    for (const TypeTreeNode& node : tree.Nodes())
    {
        char line[256];
        snprintf(line, sizeof(line), "%d %s %s %d %x", node.m_Depth, tree.GetString(node.m_NameStrOffset),
                 tree.GetString(node.m_TypeStrOffset), node.m_ByteSize, node.m_MetaFlag);
        lines.push_back(line);
    }
    return lines;
}

TEST_F(ScriptFieldTest, BehaviourTypeTreeEndsWithTheScriptFields)
{
    MonoBehaviour* withScript = NewBehaviour(TreeOwner::StaticClass());
    MonoBehaviour* without = NewBehaviour();

    const std::vector<std::string> own = {
        "0 Base MonoBehaviour -1 8000",
        "1 m_GameObject PPtr<GameObject> 12 10041",
        "2 m_FileID int 4 10041",
        "2 m_PathID SInt64 8 10041",
        "1 m_Enabled UInt8 1 4101",
        "1 m_Script PPtr<MonoScript> 12 0",
        "2 m_FileID int 4 1",
        "2 m_PathID SInt64 8 1",
        "1 m_Name string -1 c001",
        "2 Array Array -1 4001",
        // The name's alignment is its own: the string's inner nodes are not marked aligned.
        "3 size int 4 1",
        "3 data char 1 1",
    };
    // The public fields of the script follow the behaviour's own; the private one is not serialized.
    std::vector<std::string> full = own;
    for (const char* line : {"1 count int 4 800", "1 weights vector -1 800", "2 Array Array -1 800",
                             "3 size int 4 800", "3 data float 4 800"})
        full.push_back(line);
    TypeTree tree;
    GenerateTypeTree(*without, tree, 0);
    EXPECT_EQ(TreeLines(tree), own);
    GenerateTypeTree(*withScript, tree, 0);
    EXPECT_EQ(TreeLines(tree), full);
    DestroyObjectChecked(withScript);
    DestroyObjectChecked(without);
}

TEST_F(ScriptFieldTest, BehaviourObjectBytesCarryScriptAndFields)
{
    MonoBehaviour* source = NewBehaviour(TreeOwner::StaticClass());
    source->SetName("Owner");
    static_cast<TreeOwner*>(source->GetInstance())->count = 17;
    static_cast<TreeOwner*>(source->GetInstance())->weights = Array<float>::From({0.5f, 2.0f});
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    WriteObjectToBytes(*source, bytes, 0);

    MonoBehaviour* copy = NewBehaviour();
    LogCapture log;
    ReadObjectFromBytes(*copy, bytes, 0);
    EXPECT_EQ(log.Size(), 0u);
    EXPECT_EQ(copy->GetScriptInstanceID(), source->GetScriptInstanceID());
    EXPECT_STREQ(copy->GetName(), "Owner");
    TreeOwner* instance = static_cast<TreeOwner*>(copy->GetInstance());
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(instance->count, 17);
    ASSERT_TRUE(instance->weights.Get());
    EXPECT_EQ(std::vector<float>(instance->weights->begin(), instance->weights->end()), (std::vector<float>{0.5f, 2.0f}));
    DestroyObjectChecked(source);
    DestroyObjectChecked(copy);
}
} // namespace

namespace
{
class FixedPair : public System::Object
{
    ZORVO_CLASS(FixedPair, System::Object)
#define FIXED_PAIR_FIELDS(F) F(int32_t, a, Public) F(int32_t, b, Public)
    ZORVO_DECLARE_FIELDS(FIXED_PAIR_FIELDS)
};
class Sequences : public ZorvoEngine::MonoBehaviour
{
    ZORVO_CLASS(Sequences, ZorvoEngine::MonoBehaviour)
#define SEQUENCE_FIELDS(F)                                                                                             \
    F(Ref<Array<int16_t>>, shorts, Public)                                                                             \
    F(Ref<Array<Ref<FixedPair>>>, pairs, Public)
    ZORVO_DECLARE_FIELDS(SEQUENCE_FIELDS)
};
} // namespace
ZORVO_DEFINE_CLASS_IN(FixedPair, "Assembly-CSharp.dll", "", "FixedPair")
{
    b.TypeAttributes(System::kTypeAttrPublic | System::kTypeAttrSerializable);
    ZORVO_FIELDS(FIXED_PAIR_FIELDS)
}
ZORVO_DEFINE_CLASS_IN(Sequences, "Assembly-CSharp.dll", "", "Sequences") { ZORVO_FIELDS(SEQUENCE_FIELDS) }

namespace
{
Ref<FixedPair> MakePair(int32_t a, int32_t b)
{
    Ref<FixedPair> p = System::NewUninitialized<FixedPair>();
    p->a = a;
    p->b = b;
    return p;
}

TEST(ScriptFieldTolerantReadTest, SequencesOfFixedSizeElementsReadInEitherByteOrder)
{
    Ref<Sequences> source = System::NewUninitialized<Sequences>();
    source->shorts = Array<int16_t>::From({0x0102, 0x0304, -2});
    source->pairs = Array<Ref<FixedPair>>::From({MakePair(0x01020304, 5), MakePair(6, 0x0a0b0c0d)});
    StoredScriptFields stored;
    StoreScriptFields(source.Get(), Sequences::StaticClass(), stored);
    const dynamic_array<uint8_t>& bytes = stored.bytes;
    const TypeTree& tree = stored.tree;
    // count, three shorts, padding; count, two pairs.
    ASSERT_EQ(bytes.size(), 32u);
    // Both element kinds have a fixed size without alignment, so they are read by position.
    std::vector<int32_t> elementSizes;
    for (const TypeTreeNode& node : tree.Nodes())
        if (std::string(tree.GetString(node.m_NameStrOffset)) == "data")
            elementSizes.push_back(node.m_ByteSize);
    EXPECT_EQ(elementSizes, (std::vector<int32_t>{2, 8}));
    std::vector<uint8_t> swapped(bytes.begin(), bytes.end());
    for (auto [at, n] : std::initializer_list<std::pair<size_t, size_t>>{
             {0, 4}, {4, 2}, {6, 2}, {8, 2}, {12, 4}, {16, 4}, {20, 4}, {24, 4}, {28, 4}})
        std::reverse(swapped.begin() + long(at), swapped.begin() + long(at + n));

    struct Case
    {
        const uint8_t* data;
        uint32_t flags;
    };
    for (const Case& c : {Case{bytes.data(), 0u}, Case{swapped.data(), uint32_t(kSwapEndianess)}})
    {
        Ref<Sequences> read = System::NewUninitialized<Sequences>();
        // An existing array of the stored length is filled in place.
        Ref<Array<int16_t>> kept = Array<int16_t>::From({0, 0, 0});
        read->shorts = kept;
        ReadScriptFieldsTolerant(stored, c.data, c.flags, read.Get(), Sequences::StaticClass());
        EXPECT_EQ(read->shorts.Get(), kept.Get()) << c.flags;
        EXPECT_EQ(std::vector<int16_t>(read->shorts->begin(), read->shorts->end()),
                  (std::vector<int16_t>{0x0102, 0x0304, -2}))
            << c.flags;
        ASSERT_TRUE(read->pairs.Get());
        ASSERT_EQ(read->pairs->GetLength(), 2);
        EXPECT_EQ((*read->pairs)[0]->a, 0x01020304) << c.flags;
        EXPECT_EQ((*read->pairs)[0]->b, 5) << c.flags;
        EXPECT_EQ((*read->pairs)[1]->a, 6) << c.flags;
        EXPECT_EQ((*read->pairs)[1]->b, 0x0a0b0c0d) << c.flags;
    }
}
} // namespace

namespace
{
// The scripting manager's stored form: a set of script references and the assembly names.
TEST_F(ScriptFieldTest, ScriptingManagerTypeTreeAndBytes)
{
    ::Object* made = ProduceObject(ClassID_MonoManager, 0, kMemBaseObject, 0);
    ASSERT_NE(made, nullptr);
    MonoManager& source = static_cast<MonoManager&>(*made);
    TypeTree tree;
    GenerateTypeTree(source, tree, 0);
    const std::vector<std::string> expected = {
        "0 Base MonoManager -1 8000",
        "1 m_Scripts set -1 0",
        "2 Array Array -1 0",
        "3 size int 4 0",
        "3 data PPtr<MonoScript> 12 0",
        "4 m_FileID int 4 1",
        "4 m_PathID SInt64 8 1",
        // Strings are aligned after their characters, which the enclosing nodes carry too.
        "1 m_AssemblyNames vector -1 8000",
        "2 Array Array -1 8000",
        "3 size int 4 0",
        "3 data string -1 8000",
        "4 Array Array -1 4001",
        "5 size int 4 0",
        "5 data char 1 0",
    };
    EXPECT_EQ(TreeLines(tree), expected);

    source.m_Scripts = {-40, -20, -30};
    source.m_AssemblyNames = {"ZorvoEngine.dll", "Assembly-CSharp.dll"};
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    WriteObjectToBytes(source, bytes, 0);
    // A count, three references of 12 bytes each, then the names.
    ASSERT_GE(bytes.size(), 4u + 3u * 12u);
    int32_t count = 0;
    std::memcpy(&count, bytes.data(), 4);
    EXPECT_EQ(count, 3);

    ::Object* other = ProduceObject(ClassID_MonoManager, 0, kMemBaseObject, 0);
    MonoManager& copy = static_cast<MonoManager&>(*other);
    copy.m_Scripts = {-2};
    ReadObjectFromBytes(copy, bytes, 0);
    EXPECT_EQ(copy.m_Scripts, (std::set<int32_t>{-40, -30, -20}));
    EXPECT_EQ(copy.m_AssemblyNames, source.m_AssemblyNames);
    DestroyObjectChecked(made);
    DestroyObjectChecked(other);
}
} // namespace
