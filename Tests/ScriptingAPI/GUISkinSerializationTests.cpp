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
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/Serialization/PPtrRemapTransfer.h"
#include "Runtime/Serialization/SerializedFileLoading.h"
#include "Runtime/Serialization/TolerantReadTransfer.h"
#include "Runtime/Serialization/TypeTree.h"
#include "ScriptingAPI/Bindings/GUISkinBindings.h"
#include "ScriptingAPI/Bindings/GUIStyleBindings.h"
#include "ScriptingAPI/Core/EngineObject.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using System::Ref;
using ZorvoEngine::GUISkin;

::GUIStyle& SkinStoreNative(ZorvoEngine::GUIStyle* style) { return *static_cast<::GUIStyle*>(style->m_Ptr); }

MonoBehaviour* SkinStoreBehaviour(GUISkin* skin) { return static_cast<MonoBehaviour*>(GetCachedNativePointer(skin)); }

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
        source->set_font(static_cast<ZorvoEngine::Object*>(GetScriptingObjectOf(targets[2])));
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
    }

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
        EXPECT_EQ(GetManagedInstanceID(read.get_font().Get()), targets[2]->GetInstanceID());
        ASSERT_TRUE(read.get_settings().Get() != nullptr);
        EXPECT_EQ(read.get_settings()->m_CursorFlashSpeed, 0.75f);
        EXPECT_TRUE(read.get_settings()->m_DoubleClickSelectsWord);
        EXPECT_FALSE(read.get_settings()->m_TripleClickSelectsLine);
        EXPECT_EQ(read.get_settings()->m_SelectionColor.b, 0.75f);
    }

    Zorvo::GameObject* targets[3] = {};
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
} // namespace
