// Skins stored and read back through the script-field transfers: the styles, their states, offsets,
// backgrounds and fonts, the custom styles and the settings, by the exact and the tolerant readers,
// and the references of styles in a reference walk.
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/Memory/MemoryLabels.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/ScriptFieldTransfer.h"
#include "Runtime/Mono/ScriptingGlue.h"
#include "Runtime/Mono/ScriptingManager.h"
#include "Runtime/ObjectModel/ClassIDs.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/Serialization/PPtrRemapTransfer.h"
#include "Runtime/Serialization/SerializedFileLoading.h"
#include "Runtime/Serialization/StreamedBinaryTransfer.h"
#include "Runtime/Serialization/TypeTreeBuildTransfer.h"
#include "Runtime/Serialization/TolerantReadTransfer.h"
#include "Runtime/Serialization/TypeTree.h"
#include "Runtime/Math/Gradient.h"
#include "ScriptingAPI/Bindings/GUISkinBindings.h"
#include "ScriptingAPI/Bindings/GradientBindings.h"
#include "ScriptingAPI/Bindings/GUIStyleBindings.h"
#include "ScriptingAPI/Bindings/TextGeneratorBindings.h"
#include "ScriptingAPI/Core/EngineObject.h"
#include "Tests/Support/LogCapture.h"
#include "Tools/SampleData/GUISkinRecords.h"
#include "Tools/SerializedFile/SerializedFileWriter.h"

#include <gtest/gtest.h>

#include <type_traits>

#include <string>
#include <vector>

namespace SkinStoreScripts
{
// A script class holding the built-in types as fields and as an array.
class StyleHolder : public ZorvoEngine::MonoBehaviour
{
    ZORVO_CLASS(StyleHolder, ZorvoEngine::MonoBehaviour)
#define SKIN_STORE_HOLDER_FIELDS(F)                                                                                    \
    F(System::Ref<ZorvoEngine::GUIStyle>, style, ::System::Fields::Public)                                             \
    F(System::Ref<ZorvoEngine::RectOffset>, offset, ::System::Fields::Public)                                          \
    F(System::Ref<System::Array<System::Ref<ZorvoEngine::GUIStyle>>>, styles, ::System::Fields::Public)                \
    F(System::Ref<ZorvoEngine::Gradient>, gradient, ::System::Fields::Public)                                          \
    F(int32_t, tail, ::System::Fields::Public)
    ZORVO_DECLARE_FIELDS(SKIN_STORE_HOLDER_FIELDS)
};
ZORVO_DEFINE_CLASS_IN(StyleHolder, "Assembly-CSharp.dll", "", "SkinStoreStyleHolder") { ZORVO_FIELDS(SKIN_STORE_HOLDER_FIELDS) }

// The holder's fields as the tool writes them, independent of the engine's field lists.
struct HolderRecord
{
    DECLARE_SERIALIZE(MonoBehaviour)
    SceneRecords::GUIStyleRecord style;
    SceneRecords::RectOffsetRecord offset;
    std::vector<SceneRecords::GUIStyleRecord> styles;
    ::Gradient gradient;
    int32_t tail = 0;
    template<class TF>
    void Transfer(TF& transfer)
    {
        transfer.Transfer(style, "style", 0x800);
        transfer.Transfer(offset, "offset", 0x800);
        transfer.Transfer(styles, "styles", 0x800);
        transfer.Transfer(gradient, "gradient", 0x800);
        transfer.Transfer(tail, "tail", 0x800);
    }
};

// A style stored by an older writer: only its name and word-wrap flag.
struct PartialStyleRecord
{
    DECLARE_SERIALIZE_NO_PPTR(GUIStyle)
    std::string name;
    bool wordWrap = false;
    template<class TF>
    void Transfer(TF& transfer)
    {
        transfer.Transfer(name, "m_Name");
        transfer.Align();
        transfer.Transfer(wordWrap, "m_WordWrap");
        transfer.Align();
    }
};
struct PartialHolderRecord
{
    DECLARE_SERIALIZE_NO_PPTR(MonoBehaviour)
    PartialStyleRecord style;
    int32_t tail = 0;
    template<class TF>
    void Transfer(TF& transfer)
    {
        transfer.Transfer(style, "style", 0x800);
        transfer.Transfer(tail, "tail", 0x800);
    }
};

// A skin's font field alone, stored under whatever reference type name a writer gave it.
struct SkinStoreStoredFontType
{
    static inline const char* name = "PPtr<$Font>";
    static const char* Get() { return name; }
};
struct FontOnlySkinRecord
{
    DECLARE_SERIALIZE(MonoBehaviour)
    SceneRecords::NamedReferenceRecord<SkinStoreStoredFontType> font;
    template<class TF>
    void Transfer(TF& transfer)
    {
        transfer.Transfer(font, "m_Font", 0x800);
    }
};
} // namespace SkinStoreScripts

namespace
{
using System::Ref;
using ZorvoEngine::GUISkin;

::GUIStyle& SkinStoreNative(ZorvoEngine::GUIStyle* style) { return *static_cast<::GUIStyle*>(style->m_Ptr); }

MonoBehaviour* SkinStoreBehaviour(GUISkin* skin) { return static_cast<MonoBehaviour*>(GetCachedNativePointer(skin)); }

// A record's type tree (into tree) and its stored bytes, as the tool writes them.
template<class Record>
std::vector<uint8_t> SkinStoreTreeAndBytes(Record& record, TypeTree& tree)
{
    {
        TypeTreeBuildTransfer build(tree, 0);
        build.Transfer(record, "Base");
    }
    FixtureWriteTransfer<false> write;
    write.Transfer(record, "Base");
    return write.Bytes();
}

// A behaviour running the skin class, its managed skin not yet filled.
MonoBehaviour* SkinStoreEmptyBehaviour()
{
    MonoBehaviour* b = static_cast<MonoBehaviour*>(ProduceObject(ClassID_MonoBehaviour, 0, kMemBaseObject, 0));
    MonoScript* script = FindMonoScriptForClass(GUISkin::StaticClass());
    b->SetScript((script != nullptr ? script : CreateMonoScriptForClass(GUISkin::StaticClass()))->GetInstanceID());
    return b;
}

class GUISkinStoreTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (Zorvo::GameObject*& target : targets)
            target = CreateGameObjectWithHideFlags("SkinReference", false, 0, "Transform", nullptr);
        font = ProduceObject(ClassID_Font, 0, kMemBaseObject, kCreateObjectDefault);
        ASSERT_NE(font, nullptr);
        // With a script asset for the class, the skin's behaviour refers to it and its data names it.
        if (FindMonoScriptForClass(GUISkin::StaticClass()) == nullptr)
            CreateMonoScriptForClass(GUISkin::StaticClass());
        source = ZorvoEngine::ScriptableObject::CreateInstance<GUISkin>();
        ASSERT_TRUE(source.Get() != nullptr);
        source->RebuildStyleTable();
        ::GUIStyle& button = SkinStoreNative(source->get_button().Get());
        button.m_Normal.background = targets[0]->GetInstanceID();
        button.m_Normal.textColor = ColorRGBAf(0.1f, 0.2f, 0.3f, 0.4f);
        button.m_Hover.background = targets[1]->GetInstanceID();
        button.m_OnFocused.textColor = ColorRGBAf(1, 0.5f, 0.25f, 1);
        button.m_Border = GUIRectOffset{6, 7, 4, 5};
        button.m_Margin = GUIRectOffset{1, 2, 3, 4};
        button.m_Padding = GUIRectOffset{-2, 9, 0, 11};
        button.m_Overflow = GUIRectOffset{0, 0, 1, 2};
        button.m_Font = targets[2]->GetInstanceID();
        button.m_FontSize = 17;
        button.m_FontStyle = 3;
        button.m_Alignment = 4;
        button.m_WordWrap = true;
        button.m_RichText = false;
        button.m_TextClipping = 1;
        button.m_ImagePosition = 2;
        button.m_ContentOffset = Vector2f(1.5f, -2.5f);
        button.m_FixedWidth = 33;
        button.m_FixedHeight = 21;
        button.m_StretchWidth = false;
        button.m_StretchHeight = true;
        SkinStoreNative(source->get_box().Get()).m_Padding = GUIRectOffset{8, 8, 8, 8};

        Ref<ZorvoEngine::GUIStyle> custom = System::New<ZorvoEngine::GUIStyle>();
        SkinStoreNative(custom.Get()).m_Name = "Headline";
        SkinStoreNative(custom.Get()).m_Active.background = targets[1]->GetInstanceID();
        source->set_customStyles(System::Array<Ref<ZorvoEngine::GUIStyle>>::From({custom, nullptr}));
        source->set_font(FontWrapper());
        source->get_settings()->m_CursorFlashSpeed = 0.75f;
        source->get_settings()->m_TripleClickSelectsLine = false;
        source->get_settings()->m_SelectionColor = ZorvoEngine::Color{0.25f, 0.5f, 0.75f, 1};
    }
    void TearDown() override
    {
        if (source.Get() != nullptr)
            DestroyObjectChecked(SkinStoreBehaviour(source.Get()));
        for (Zorvo::GameObject* target : targets)
            DestroyObjectChecked(target);
        DestroyObjectChecked(font);
    }

    ZorvoEngine::Font* FontWrapper() { return static_cast<ZorvoEngine::Font*>(GetScriptingObjectOf(font)); }

    static void ExpectSameStyle(const ::GUIStyle& a, const ::GUIStyle& b)
    {
        EXPECT_EQ(a.m_Name, b.m_Name);
        const ::GUIStyleState* as[8] = {&a.m_Normal, &a.m_Hover, &a.m_Active, &a.m_Focused, &a.m_OnNormal, &a.m_OnHover, &a.m_OnActive, &a.m_OnFocused};
        const ::GUIStyleState* bs[8] = {&b.m_Normal, &b.m_Hover, &b.m_Active, &b.m_Focused, &b.m_OnNormal, &b.m_OnHover, &b.m_OnActive, &b.m_OnFocused};
        for (int i = 0; i < 8; ++i)
        {
            EXPECT_EQ(as[i]->background, bs[i]->background) << "state " << i;
            EXPECT_TRUE(as[i]->textColor == bs[i]->textColor) << "state " << i;
        }
        const GUIRectOffset* ao[4] = {&a.m_Border, &a.m_Margin, &a.m_Padding, &a.m_Overflow};
        const GUIRectOffset* bo[4] = {&b.m_Border, &b.m_Margin, &b.m_Padding, &b.m_Overflow};
        for (int i = 0; i < 4; ++i)
        {
            EXPECT_EQ(ao[i]->left, bo[i]->left) << "offset " << i;
            EXPECT_EQ(ao[i]->right, bo[i]->right) << "offset " << i;
            EXPECT_EQ(ao[i]->top, bo[i]->top) << "offset " << i;
            EXPECT_EQ(ao[i]->bottom, bo[i]->bottom) << "offset " << i;
        }
        EXPECT_EQ(a.m_Font, b.m_Font);
        EXPECT_EQ(a.m_FontSize, b.m_FontSize);
        EXPECT_EQ(a.m_FontStyle, b.m_FontStyle);
        EXPECT_EQ(a.m_Alignment, b.m_Alignment);
        EXPECT_EQ(a.m_WordWrap, b.m_WordWrap);
        EXPECT_EQ(a.m_RichText, b.m_RichText);
        EXPECT_EQ(a.m_TextClipping, b.m_TextClipping);
        EXPECT_EQ(a.m_ImagePosition, b.m_ImagePosition);
        EXPECT_TRUE(a.m_ContentOffset == b.m_ContentOffset);
        EXPECT_EQ(a.m_FixedWidth, b.m_FixedWidth);
        EXPECT_EQ(a.m_FixedHeight, b.m_FixedHeight);
        EXPECT_EQ(a.m_StretchWidth, b.m_StretchWidth);
        EXPECT_EQ(a.m_StretchHeight, b.m_StretchHeight);
    }

    void ExpectSameSkin(GUISkin& read)
    {
        for (int slot = 0; slot < GUISkin::kSlotCount; ++slot)
        {
            Ref<ZorvoEngine::GUIStyle> style = read.GetSlot(GUISkin::Slot(slot));
            ASSERT_TRUE(style.Get() != nullptr) << "slot " << slot;
            ExpectSameStyle(SkinStoreNative(source->GetSlot(GUISkin::Slot(slot)).Get()), SkinStoreNative(style.Get()));
        }
        ASSERT_TRUE(read.get_customStyles().Get() != nullptr);
        ASSERT_EQ(read.get_customStyles()->GetLength(), 2);
        ExpectSameStyle(SkinStoreNative((*source->get_customStyles())[0].Get()), SkinStoreNative((*read.get_customStyles())[0].Get()));
        // The empty entry was stored as a new style's values.
        ASSERT_TRUE((*read.get_customStyles())[1].Get() != nullptr);
        ExpectSameStyle(::GUIStyle(), SkinStoreNative((*read.get_customStyles())[1].Get()));
        EXPECT_EQ(GetManagedInstanceID(read.get_font().Get()), font->GetInstanceID());
        ASSERT_TRUE(read.get_settings().Get() != nullptr);
        EXPECT_EQ(read.get_settings()->m_CursorFlashSpeed, 0.75f);
        EXPECT_TRUE(read.get_settings()->m_DoubleClickSelectsWord);
        EXPECT_FALSE(read.get_settings()->m_TripleClickSelectsLine);
        EXPECT_EQ(read.get_settings()->m_SelectionColor.b, 0.75f);
    }

    Zorvo::GameObject* targets[3] = {};
    ::Object* font = nullptr;
    Ref<GUISkin> source;
};

TEST_F(GUISkinStoreTest, ASkinRoundTripsThroughTheExactReader)
{
    MonoBehaviour* native = SkinStoreBehaviour(source.Get());
    ASSERT_NE(native, nullptr);
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    WriteObjectToBytes(*native, bytes, 0);

    MonoBehaviour* copy = SkinStoreEmptyBehaviour();
    LogCapture log;
    ReadObjectFromBytes(*copy, bytes, 0);
    EXPECT_EQ(log.Size(), 0u) << (log.Size() ? log.Messages()[0] : "");
    GUISkin* read = static_cast<GUISkin*>(copy->GetInstance());
    ASSERT_NE(read, nullptr);
    ExpectSameSkin(*read);

    // Writing the copy gives the same bytes.
    dynamic_array<uint8_t> again(kMemTempAlloc);
    WriteObjectToBytes(*copy, again, 0);
    EXPECT_TRUE(bytes == again);
    DestroyObjectChecked(copy);
}

TEST_F(GUISkinStoreTest, ASkinRoundTripsThroughTheTolerantReaderByItsTypeTree)
{
    MonoBehaviour* native = SkinStoreBehaviour(source.Get());
    native->SetName("Stored Skin");
    TypeTree tree(kMemTempAlloc);
    GenerateTypeTree(*native, tree, 0);
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    WriteObjectToBytes(*native, bytes, 0);

    // The tree describes exactly the bytes written.
    TypeTreeIterator button;
    for (TypeTreeIterator child = tree.Root().FirstChild(); !child.IsNull(); child = child.Next())
        if (std::string(child.Name()) == "m_button")
            button = child;
    ASSERT_FALSE(button.IsNull());
    EXPECT_STREQ(button.Type(), "GUIStyle");
    EXPECT_EQ(button.FirstChild().Next().Type(), std::string("GUIStyleState"));
    EXPECT_EQ(tree.Root().ByteSize(), -1); // strings and arrays make the object variable

    MonoBehaviour* copy = SkinStoreEmptyBehaviour();
    MemoryCacheReader reader(bytes);
    TolerantReadTransfer transfer;
    transfer.SetupRead(tree.Root(), 0, bytes.size(), 0, kMemTempAlloc);
    transfer.GetCache().Init(&reader, 0, bytes.size());
    LogCapture log;
    copy->VirtualTransferTolerantRead(transfer);
    EXPECT_EQ(log.Size(), 0u);
    EXPECT_STREQ(copy->GetName(), "Stored Skin");
    EXPECT_EQ(transfer.GetCache().End(), bytes.size());
    GUISkin* read = static_cast<GUISkin*>(copy->GetInstance());
    ASSERT_NE(read, nullptr);
    ExpectSameSkin(*read);
    DestroyObjectChecked(copy);
}

// Maps one instance ID to another and records what it was handed.
class SkinStoreRemap : public GenerateIDFunctor
{
public:
    int32_t from = 0, to = 0;
    std::vector<std::pair<int32_t, uint32_t>> seen;
    int32_t GenerateInstanceID(int32_t id, uint32_t metaFlags) override
    {
        seen.emplace_back(id, metaFlags);
        return id == from ? to : id;
    }
};

TEST_F(GUISkinStoreTest, AReferenceWalkReachesStyleBackgroundsAndFonts)
{
    MonoBehaviour* native = SkinStoreBehaviour(source.Get());
    const int32_t first = targets[1]->GetInstanceID();
    const int32_t second = targets[0]->GetInstanceID();
    for (bool writeBack : {false, true})
    {
        SkinStoreRemap functor;
        functor.from = first;
        functor.to = second;
        PPtrRemapTransfer transfer(0, writeBack);
        transfer.SetGenerateIDFunctor(&functor);
        native->VirtualTransferRemapPPtrs(transfer);
        int handed = 0;
        for (const auto& [id, flags] : functor.seen)
            if (id == first)
            {
                ++handed;
                EXPECT_NE(flags & 0x800u, 0u);
            }
        // The button's hover background and the custom style's active background.
        EXPECT_EQ(handed, 2);
        const int32_t expected = writeBack ? second : first;
        EXPECT_EQ(SkinStoreNative(source->get_button().Get()).m_Hover.background, expected);
        EXPECT_EQ(SkinStoreNative((*source->get_customStyles())[0].Get()).m_Active.background, expected);
        // The null custom style got a style of its own.
        EXPECT_TRUE((*source->get_customStyles())[1].Get() != nullptr);
    }
}

TEST_F(GUISkinStoreTest, AStyleReadFromDataRefreshesItsStateWrappers)
{
    Ref<ZorvoEngine::GUIStyle> button = source->get_button();
    Ref<ZorvoEngine::GUIStyleState> before = button->get_normal();
    MonoBehaviour* native = SkinStoreBehaviour(source.Get());
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    WriteObjectToBytes(*native, bytes, 0);
    SkinStoreNative(source->get_button().Get()).m_Normal.background = 0;
    ReadObjectFromBytes(*native, bytes, 0);
    // The style object in the field is kept and refilled; its state wrapper is made afresh.
    EXPECT_EQ(source->get_button().Get(), button.Get());
    Ref<ZorvoEngine::GUIStyleState> after = button->get_normal();
    EXPECT_NE(after.Get(), before.Get());
    EXPECT_EQ(GetManagedInstanceID(after->get_background().Get()), targets[0]->GetInstanceID());
}

// Data of the other byte order, written by the tool from its own records, reads into the fields.
TEST(GUISkinStoreRecordTest, StylesAndOffsetsReadFromDataOfTheOtherByteOrder)
{
    using namespace SkinStoreScripts;
    HolderRecord record;
    record.style.name = "Swapped";
    record.style.states[SceneRecords::GUIStyleRecord::kHover].textColor = {0.25f, 0.5f, 0.75f, 1};
    record.style.states[SceneRecords::GUIStyleRecord::kOnActive].background.fileID = 4321; // the instance ID outside file data
    record.style.padding = {1, -2, 3, 400000};
    record.style.fontSize = 300;
    record.style.wordWrap = true;
    record.style.contentOffset = {2.5f, -1};
    record.style.stretchHeight = true;
    record.offset = {7, 8, 9, 10};
    record.styles.resize(2);
    record.styles[1].name = "Second";
    record.styles[1].fixedWidth = 12.5f;
    record.gradient.m_Keys[1] = ColorRGBA32(10, 20, 30, 40);
    record.gradient.m_ColorTimes[1] = 40000;
    record.gradient.m_NumColorKeys = 3;
    record.tail = 0x0A0B0C0D;
    FixtureWriteTransfer<true> write;
    write.Transfer(record, "Base");
    const std::vector<uint8_t>& bytes = write.Bytes();

    Ref<StyleHolder> holder = System::NewUninitialized<StyleHolder>();
    MemoryCacheReader source(bytes.data(), bytes.size());
    SwappedReadTransfer transfer;
    transfer.GetCache().Init(&source, 0, bytes.size());
    TransferScriptFieldsReadSwapped(transfer, holder.Get(), StyleHolder::StaticClass(), nullptr);
    EXPECT_EQ(transfer.GetCache().End(), bytes.size());

    ASSERT_TRUE(holder->style.Get() != nullptr);
    const ::GUIStyle& style = SkinStoreNative(holder->style.Get());
    EXPECT_EQ(style.m_Name, "Swapped");
    EXPECT_TRUE(style.m_Hover.textColor == ColorRGBAf(0.25f, 0.5f, 0.75f, 1));
    EXPECT_EQ(style.m_OnActive.background, 4321);
    EXPECT_EQ(style.m_Padding.right, -2);
    EXPECT_EQ(style.m_Padding.bottom, 400000);
    EXPECT_EQ(style.m_FontSize, 300);
    EXPECT_TRUE(style.m_WordWrap);
    EXPECT_TRUE(style.m_RichText);
    EXPECT_TRUE(style.m_ContentOffset == Vector2f(2.5f, -1));
    EXPECT_TRUE(style.m_StretchHeight);
    ASSERT_TRUE(holder->offset.Get() != nullptr);
    EXPECT_EQ(holder->offset->get_left(), 7);
    EXPECT_EQ(holder->offset->get_bottom(), 10);
    ASSERT_TRUE(holder->styles.Get() != nullptr);
    ASSERT_EQ(holder->styles->GetLength(), 2);
    EXPECT_EQ(SkinStoreNative((*holder->styles)[1].Get()).m_Name, "Second");
    EXPECT_EQ(SkinStoreNative((*holder->styles)[1].Get()).m_FixedWidth, 12.5f);
    ASSERT_TRUE(holder->gradient.Get() != nullptr);
    const ::Gradient& gradient = *static_cast<::Gradient*>(holder->gradient->m_Ptr);
    EXPECT_TRUE(gradient.m_Keys[1] == ColorRGBA32(10, 20, 30, 40));
    EXPECT_EQ(gradient.m_ColorTimes[1], 40000);
    EXPECT_EQ(gradient.m_NumColorKeys, 3);
    EXPECT_EQ(holder->tail, 0x0A0B0C0D);
}

// A style found in the data replaces the whole value: members the data lacks take the native
// defaults, whatever the object held before; the object in the field is kept.
TEST(GUISkinStoreRecordTest, AStyleStoredWithoutSomeMembersReadsThemAsDefaults)
{
    using namespace SkinStoreScripts;
    PartialHolderRecord record;
    record.style.name = "Old";
    record.style.wordWrap = true;
    record.tail = 5;
    TypeTree tree(kMemTempAlloc);
    const std::vector<uint8_t> bytes = SkinStoreTreeAndBytes(record, tree);

    Ref<StyleHolder> holder = System::NewUninitialized<StyleHolder>();
    holder->style = System::New<ZorvoEngine::GUIStyle>();
    ZorvoEngine::GUIStyle* before = holder->style.Get();
    SkinStoreNative(before).m_RichText = false;
    SkinStoreNative(before).m_StretchWidth = false;
    SkinStoreNative(before).m_FontSize = 40;
    MemoryCacheReader source(bytes.data(), bytes.size());
    TolerantReadTransfer transfer;
    transfer.SetupRead(tree.Root(), 0, bytes.size(), 0, kMemTempAlloc);
    transfer.GetCache().Init(&source, 0, bytes.size());
    ConversionFunction conversion = nullptr;
    ASSERT_NE(transfer.BeginField("Base", "MonoBehaviour", &conversion, true), 0);
    TransferScriptFieldsTolerantRead(transfer, holder.Get(), StyleHolder::StaticClass(), nullptr);
    transfer.EndField();

    EXPECT_EQ(holder->style.Get(), before);
    const ::GUIStyle& style = SkinStoreNative(holder->style.Get());
    EXPECT_EQ(style.m_Name, "Old");
    EXPECT_TRUE(style.m_WordWrap);
    EXPECT_TRUE(style.m_RichText);
    EXPECT_TRUE(style.m_StretchWidth);
    EXPECT_EQ(style.m_FontSize, 0);
    EXPECT_EQ(holder->tail, 5);
    // Fields the data does not hold keep what they had.
    EXPECT_TRUE(holder->offset.Get() == nullptr);
    EXPECT_TRUE(holder->styles.Get() == nullptr);
}

// Without a built-in resource file the GUI gets a skin made in code, the same one on every call, with
// the warning at most once in the process.
TEST(GUISkinFallbackTest, WithoutTheBuiltinSkinOneSkinIsMadeInCode)
{
    LogCapture log;
    Ref<GUISkin> first = ZorvoEngine::GetDefaultGUISkin();
    Ref<GUISkin> second = ZorvoEngine::GetDefaultGUISkin();
    ASSERT_TRUE(first.Get() != nullptr);
    EXPECT_EQ(first.Get(), second.Get());
    EXPECT_EQ(first->StyleTableSize(), 20);
    EXPECT_LE(log.Count("The built-in GUI skin is missing; a skin with default styles is used instead."), 1);
}

// The first node where two trees part (path of names, then what differs), or empty.
std::string SkinStoreTreeDifference(TypeTreeIterator a, TypeTreeIterator b, const std::string& path)
{
    const std::string here = path + "/" + (a.IsNull() ? "-" : a.Name());
    if (a.IsNull() || b.IsNull())
        return a.IsNull() && b.IsNull() ? "" : here + ": missing " + (a.IsNull() ? "in the engine's" : "in the tool's");
    if (std::string(a.Name()) != b.Name() || std::string(a.Type()) != b.Type() || a.ByteSize() != b.ByteSize() ||
        a.GetNode().m_Version != b.GetNode().m_Version ||
        (a.GetNode().m_MetaFlag & kAlignBytesFlag) != (b.GetNode().m_MetaFlag & kAlignBytesFlag))
        return here + ": " + a.Type() + " " + std::to_string(a.ByteSize()) + " v" + std::to_string(a.GetNode().m_Version) +
               " f" + std::to_string(a.GetNode().m_MetaFlag) + " vs " + b.Name() + " " + b.Type() + " " +
               std::to_string(b.ByteSize()) + " v" + std::to_string(b.GetNode().m_Version) + " f" +
               std::to_string(b.GetNode().m_MetaFlag);
    TypeTreeIterator ca = a.FirstChild(), cb = b.FirstChild();
    for (; !ca.IsNull() || !cb.IsNull(); ca = ca.IsNull() ? ca : ca.Next(), cb = cb.IsNull() ? cb : cb.Next())
    {
        const std::string difference = SkinStoreTreeDifference(ca, cb, here);
        if (!difference.empty())
            return difference;
        if (ca.IsNull() || cb.IsNull())
            break;
    }
    return "";
}

// The built-in skin as the tool stores it has the layout the engine's skin class gives, so the file is
// read by the exact reader.
TEST_F(GUISkinStoreTest, TheToolStoresTheSkinInTheEnginesOwnLayout)
{
    TypeTree engine(kMemTempAlloc);
    GenerateTypeTree(*SkinStoreBehaviour(source.Get()), engine, 0);
    TypeTree tool(kMemTempAlloc);
    {
        SceneRecords::GUISkinRecord record;
        TypeTreeBuildTransfer build(tool, 0);
        build.Transfer(record, "Base");
    }
    EXPECT_EQ(SkinStoreTreeDifference(engine.Root(), tool.Root(), ""), "");
    EXPECT_TRUE(TypeTreeIsEqual(engine.Root(), tool.Root()));
    // The font field is typed by the font class.
    TypeTreeIterator fontNode;
    for (TypeTreeIterator child = engine.Root().FirstChild(); !child.IsNull(); child = child.Next())
        if (std::string(child.Name()) == "m_Font")
            fontNode = child;
    ASSERT_FALSE(fontNode.IsNull());
    EXPECT_STREQ(fontNode.Type(), "PPtr<$Font>");
    EXPECT_EQ(fontNode.ByteSize(), 12);

    // And its bytes are what the exact reader reads.
    SceneRecords::GUISkinRecord record;
    record.script.fileID = FindMonoScriptForClass(GUISkin::StaticClass())->GetInstanceID(); // outside file data
    record.name = "Stored";
    record.styles[SceneRecords::GUISkinRecord::kWindow].padding = {1, 2, 3, 4};
    record.styles[SceneRecords::GUISkinRecord::kScrollView].stretchHeight = true;
    record.customStyles.resize(1);
    record.customStyles[0].name = "Extra";
    record.settings.cursorFlashSpeed = 0.5f;
    FixtureWriteTransfer<false> write;
    write.Transfer(record, "Base");
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    bytes.assign(write.Bytes().begin(), write.Bytes().end());
    MonoBehaviour* copy = SkinStoreEmptyBehaviour();
    LogCapture log;
    ReadObjectFromBytes(*copy, bytes, 0);
    EXPECT_EQ(log.Size(), 0u) << (log.Size() ? log.Messages()[0] : "");
    EXPECT_STREQ(copy->GetName(), "Stored");
    GUISkin* read = static_cast<GUISkin*>(copy->GetInstance());
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(SkinStoreNative(read->get_window().Get()).m_Padding.bottom, 4);
    EXPECT_TRUE(SkinStoreNative(read->get_scrollView().Get()).m_StretchHeight);
    ASSERT_EQ(read->get_customStyles()->GetLength(), 1);
    EXPECT_EQ(SkinStoreNative((*read->get_customStyles())[0].Get()).m_Name, "Extra");
    EXPECT_EQ(read->get_settings()->m_CursorFlashSpeed, 0.5f);
    DestroyObjectChecked(copy);
}

// The tolerant reader takes a stored font reference whatever class its type name gives: a font
// becomes the skin's font; an object of another class leaves the field empty.
TEST_F(GUISkinStoreTest, AFontStoredUnderAnyReferenceTypeReadsByWhatItRefersTo)
{
    using namespace SkinStoreScripts;
    struct Case
    {
        const char* storedType;
        bool refersToTheFont;
    };
    const Case cases[] = {{"PPtr<$Font>", true},  {"PPtr<$Object>", true},  {"PPtr<$Texture2D>", true},
                          {"PPtr<$Font>", false}, {"PPtr<$Object>", false}, {"PPtr<$Texture2D>", false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.storedType) + (c.refersToTheFont ? " to the font" : " to a game object"));
        SkinStoreStoredFontType::name = c.storedType;
        FontOnlySkinRecord record;
        record.font.fileID = c.refersToTheFont ? font->GetInstanceID() : targets[0]->GetInstanceID(); // outside file data
        TypeTree tree(kMemTempAlloc);
        const std::vector<uint8_t> bytes = SkinStoreTreeAndBytes(record, tree);

        // The field starts with the other outcome, so a read that leaves it alone shows.
        source->set_font(c.refersToTheFont ? nullptr : FontWrapper());
        MemoryCacheReader reader(bytes.data(), bytes.size());
        TolerantReadTransfer transfer;
        transfer.SetupRead(tree.Root(), 0, bytes.size(), 0, kMemTempAlloc);
        transfer.GetCache().Init(&reader, 0, bytes.size());
        ConversionFunction conversion = nullptr;
        LogCapture log;
        ASSERT_NE(transfer.BeginField("Base", "MonoBehaviour", &conversion, true), 0);
        TransferScriptFieldsTolerantRead(transfer, source.Get(), GUISkin::StaticClass(), nullptr);
        transfer.EndField();
        EXPECT_EQ(log.Size(), 0u);
        EXPECT_EQ(GetManagedInstanceID(source->get_font().Get()), c.refersToTheFont ? font->GetInstanceID() : 0);
        // The rest of the skin is not in the data and stays as it was.
        EXPECT_EQ(source->get_settings()->m_CursorFlashSpeed, 0.75f);
    }
    SkinStoreStoredFontType::name = "PPtr<$Font>";
}

// A stored count of styles that the remaining bytes cannot hold is corrupt data: no style is made and
// the field keeps its value.
TEST(GUISkinStoreRecordTest, AStyleCountBeyondTheDataMakesNoStyles)
{
    using namespace SkinStoreScripts;
    HolderRecord record;
    FixtureWriteTransfer<false> write;
    write.Transfer(record.style, "style");
    write.Transfer(record.offset, "offset");
    write.Put(int32_t(1000)); // a thousand styles in 8,000 bytes: each takes several hundred
    write.Bytes().resize(write.Bytes().size() + 8000, 0);
    const std::vector<uint8_t>& bytes = write.Bytes();

    Ref<StyleHolder> holder = System::NewUninitialized<StyleHolder>();
    MemoryCacheReader source(bytes.data(), bytes.size());
    ReadTransfer transfer;
    transfer.GetCache().Init(&source, 0, bytes.size());
    LogCapture log;
    TransferScriptFieldsRead(transfer, holder.Get(), StyleHolder::StaticClass(), nullptr);
    EXPECT_TRUE(transfer.GetCache().IsOutOfBounds());
    EXPECT_TRUE(holder->style.Get() != nullptr);
    EXPECT_TRUE(holder->styles.Get() == nullptr);
}

// A flag stored as a byte other than 0 and 1 reads as set and is written back as 1.
TEST(GUISkinStoreRecordTest, AStyleFlagStoredAsAnyNonZeroByteIsSet)
{
    using namespace SkinStoreScripts;
    HolderRecord record;
    FixtureWriteTransfer<false> plain;
    plain.Transfer(record, "Base");
    record.style.wordWrap = true;
    FixtureWriteTransfer<false> wrapped;
    wrapped.Transfer(record, "Base");
    std::vector<uint8_t> bytes = wrapped.Bytes();
    ASSERT_EQ(bytes.size(), plain.Bytes().size());
    size_t at = 0;
    while (at < bytes.size() && bytes[at] == plain.Bytes()[at])
        ++at;
    ASSERT_LT(at, bytes.size());
    bytes[at] = 0xFF;

    Ref<StyleHolder> holder = System::NewUninitialized<StyleHolder>();
    MemoryCacheReader source(bytes.data(), bytes.size());
    ReadTransfer read;
    read.GetCache().Init(&source, 0, bytes.size());
    TransferScriptFieldsRead(read, holder.Get(), StyleHolder::StaticClass(), nullptr);
    ASSERT_TRUE(holder->style.Get() != nullptr);
    EXPECT_TRUE(SkinStoreNative(holder->style.Get()).m_WordWrap);

    dynamic_array<uint8_t> written(kMemTempAlloc);
    MemoryCacheWriter sink(written);
    WriteTransfer write;
    write.GetCache().Init(&sink);
    TransferScriptFieldsWrite(write, holder.Get(), StyleHolder::StaticClass(), nullptr);
    ASSERT_TRUE(write.GetCache().Finish());
    ASSERT_GT(written.size(), at);
    EXPECT_EQ(written[at], 1);
}
} // namespace

// The gradient's key records: what their constructors store, and their public fields in order.
TEST(GradientKeysTest, KeysStoreTheirArgumentsInPublicFields)
{
    const ZorvoEngine::GradientColorKey colorKey = ZorvoEngine::GradientColorKey::Make(ZorvoEngine::Color{1, 0.5f, 0, 1}, 0.25f);
    EXPECT_EQ(colorKey.color.g, 0.5f);
    EXPECT_EQ(colorKey.time, 0.25f);
    const ZorvoEngine::GradientAlphaKey alphaKey = ZorvoEngine::GradientAlphaKey::Make(0.75f, 1.0f);
    EXPECT_EQ(alphaKey.alpha, 0.75f);
    EXPECT_EQ(alphaKey.time, 1.0f);
    const struct
    {
        const System::ClassInfo* klass;
        const char* first;
        const char* second;
    } records[] = {{ZorvoEngine::GradientColorKey::StaticClass(), "color", "time"},
                   {ZorvoEngine::GradientAlphaKey::StaticClass(), "alpha", "time"}};
    for (const auto& r : records)
    {
        const System::FieldDef* first = r.klass->FindField(r.first);
        const System::FieldDef* second = r.klass->FindField(r.second);
        ASSERT_NE(first, nullptr) << r.first;
        ASSERT_NE(second, nullptr) << r.second;
        EXPECT_TRUE(first->IsPublic());
        EXPECT_TRUE(second->IsPublic());
        EXPECT_LT(first->offset, second->offset);
    }
}
