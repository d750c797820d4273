// Fonts and the text generator through their script classes, over static fonts made in memory.
#include "ScriptingAPI/Bindings/TextGeneratorBindings.h"

#include "Platform/Managed/Runtime.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/ScriptingGlue.h"
#include "Runtime/Mono/ScriptingManager.h"
#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Startup/EngineStartup.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Text/FontFaces.h"
#include "Runtime/Text/NativeTextGenerator.h"
#include "ScriptingAPI/Bindings/InternalCallRegistry.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using System::Ref;
using TextRenderingPrivate::Font;

namespace
{
class TextScriptingEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        EngineStartup startup;
        startup.registerClasses = {&RegisterFontClass, &RegisterMaterialClass, &RegisterMeshClass, &RegisterMonoClasses};
        startup.managerContext = false;
        startup.started = {&ZorvoEngine::RegisterAllInternalCalls, [] { InitializeScriptingRuntime(); }};
        StartEngine(startup);
        InitializeFontClass();
    }
    void TearDown() override { CleanupFontClass(); }
};
::testing::Environment* const gTextScriptingEnvironment = ::testing::AddGlobalTestEnvironment(new TextScriptingEnvironment());

// A static font of 'A' (advance 3) and 'B' (advance 4): size 16, the given line spacing, ascent 12.
Font* TextScriptingStaticFont(float lineSpacing)
{
    std::vector<CharacterInfo> glyphs(2);
    for (int i = 0; i < 2; ++i)
    {
        glyphs[i].index = 'A' + i;
        glyphs[i].width = 3.0f + float(i);
        glyphs[i].vert = Rectf(0.0f, -1.0f, 2.0f + float(i), -10.0f);
        glyphs[i].uv = Rectf(0.25f * float(i), 0.0f, 0.25f, 0.5f);
    }
    Font* font = static_cast<Font*>(ProduceObject(ClassID_Font, 0, kMemBaseObject, kCreateObjectDefault));
    font->SetFontSize(16);
    font->SetLineSpacing(lineSpacing);
    font->SetAscent(12.5f);
    font->SetCharacterRects(glyphs.data(), glyphs.size());
    return font;
}

template<class Fn>
Fn* TextScriptingIcall(const char* name)
{
    Fn* fn = System::ResolveTypedInternalCall<Fn>(name);
    EXPECT_NE(fn, nullptr) << name;
    return fn;
}

class TextGeneratorBindingsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Font = TextScriptingStaticFont(17.9f);
        m_Wrapper = GetScriptingObjectOf(m_Font);
        ASSERT_NE(m_Wrapper.Get(), nullptr);
        m_Generator = System::New<ZorvoEngine::TextGenerator>();
        m_Settings.font = m_Wrapper.Get();
        m_Settings.generationExtents = {100.0f, 100.0f};
    }
    void TearDown() override
    {
        m_Generator->Dispose();
        DeleteObject(m_Font);
    }

    Font* m_Font = nullptr;
    Ref<System::Object> m_Wrapper;
    Ref<ZorvoEngine::TextGenerator> m_Generator;
    ZorvoEngine::TextGenerationSettings m_Settings;
};
} // namespace

TEST_F(TextGeneratorBindingsTest, FontQueries)
{
    ScriptingObjectPtr self = m_Wrapper.Get();
    EXPECT_EQ(TextScriptingIcall<int32_t(ScriptingObjectPtr)>("ZorvoEngine.Font::get_lineHeight")(self), 17);
    EXPECT_EQ(TextScriptingIcall<int32_t(ScriptingObjectPtr)>("ZorvoEngine.Font::get_ascent")(self), 12);
    EXPECT_EQ(TextScriptingIcall<int32_t(ScriptingObjectPtr)>("ZorvoEngine.Font::get_fontSize")(self), 16);
    EXPECT_EQ(TextScriptingIcall<int32_t(ScriptingObjectPtr)>("ZorvoEngine.Font::get_dynamic")(self), 0);
    auto hasCharacter = TextScriptingIcall<int32_t(ScriptingObjectPtr, char16_t)>("ZorvoEngine.Font::HasCharacter");
    EXPECT_EQ(hasCharacter(self, u'A'), 1);
    EXPECT_EQ(hasCharacter(self, u'Z'), 0);

    using GetInfo = int32_t(ScriptingObjectPtr, char16_t, ZorvoEngine::CharacterInfo*, int32_t, int32_t);
    auto getInfo = TextScriptingIcall<GetInfo>("ZorvoEngine.Font::GetCharacterInfo");
    ZorvoEngine::CharacterInfo info;
    info.index = 77;
    EXPECT_EQ(getInfo(self, u'Z', &info, 0, 0), 0);
    EXPECT_EQ(info.index, 77) << "a missing character leaves the record as it was";
    ASSERT_EQ(getInfo(self, u'B', &info, 0, 0), 1);
    EXPECT_EQ(info.index, 'B');
    EXPECT_FLOAT_EQ(info.width, 4.0f);
    EXPECT_FLOAT_EQ(info.vert.get_width(), 3.0f);
    EXPECT_FLOAT_EQ(info.uv.get_x(), 0.25f);
    EXPECT_EQ(info.ascent, 12);

    EXPECT_EQ(ZorvoEngine::Font_GetVertexCapacityForString(System::String::New(u"abc").Get()), 16);
}

TEST_F(TextGeneratorBindingsTest, DestroyedFontAndDisposedGeneratorRaiseNullReference)
{
    auto getSize = TextScriptingIcall<int32_t(ScriptingObjectPtr)>("ZorvoEngine.Font::get_fontSize");
    EXPECT_ANY_THROW(getSize(nullptr));
    m_Generator->Dispose();
    m_Generator->Dispose(); // a second disposal finds no record
    EXPECT_ANY_THROW(m_Generator->get_vertexCount());
}

TEST_F(TextGeneratorBindingsTest, PopulateIfChangedSkipsUnchangedGenerations)
{
    const std::u16string text = u"ABA";
    ASSERT_TRUE(m_Generator->PopulateIfChanged(text, m_Settings));
    EXPECT_EQ(m_Generator->get_vertexCount(), 16);
    EXPECT_EQ(m_Generator->get_visibleCharacterCount(), 3);
    EXPECT_EQ(m_Generator->get_characterCount(), 4);
    EXPECT_EQ(m_Generator->get_lineCount(), 1);

    // The native record is emptied behind the cache: an unchanged call must not lay out again.
    auto* native = static_cast<NativeTextGenerator*>(m_Generator->m_Ptr);
    native->Populate(nullptr, 0, ::TextGenerationSettings());
    EXPECT_TRUE(m_Generator->PopulateIfChanged(text, m_Settings));
    EXPECT_EQ(m_Generator->get_vertexCount(), 0) << "the second call reached native code";

    ZorvoEngine::TextGenerationSettings outOfBounds = m_Settings;
    outOfBounds.generateOutOfBounds = true;
    EXPECT_TRUE(m_Generator->PopulateIfChanged(text, outOfBounds));
    EXPECT_EQ(m_Generator->get_vertexCount(), 0) << "generate out of bounds takes no part in the comparison";

    // A changed string, changed settings or a forgotten generation lays out again.
    EXPECT_TRUE(m_Generator->PopulateIfChanged(u"AB", m_Settings));
    EXPECT_EQ(m_Generator->get_vertexCount(), 12);
    native->Populate(nullptr, 0, ::TextGenerationSettings());
    ZorvoEngine::TextGenerationSettings coloured = m_Settings;
    coloured.color.g = 0.5f;
    EXPECT_TRUE(m_Generator->PopulateIfChanged(u"AB", coloured));
    EXPECT_EQ(m_Generator->get_vertexCount(), 12);
    native->Populate(nullptr, 0, ::TextGenerationSettings());
    m_Generator->ForgetLastGeneration();
    EXPECT_TRUE(m_Generator->PopulateIfChanged(u"AB", coloured));
    EXPECT_EQ(m_Generator->get_vertexCount(), 12);

    // Another font with the same glyphs is another font.
    Font* other = TextScriptingStaticFont(17.9f);
    Ref<System::Object> otherWrapper = GetScriptingObjectOf(other);
    native->Populate(nullptr, 0, ::TextGenerationSettings());
    coloured.font = otherWrapper.Get();
    EXPECT_TRUE(m_Generator->PopulateIfChanged(u"AB", coloured));
    EXPECT_EQ(m_Generator->get_vertexCount(), 12);
    EXPECT_FALSE(coloured.Equals(m_Settings));
    DeleteObject(other);
}

TEST_F(TextGeneratorBindingsTest, StaticFontOverridesAreDroppedWithWarnings)
{
    LogCapture capture;
    m_Settings.fontSize = 12;
    m_Settings.fontStyle = 1;
    m_Settings.resizeTextForBestFit = true;
    const ZorvoEngine::TextGenerationSettings checked = ZorvoEngine::TextGenerator::CheckSettings(m_Settings);
    EXPECT_EQ(checked.fontSize, 0);
    EXPECT_EQ(checked.fontStyle, 0);
    EXPECT_FALSE(checked.resizeTextForBestFit);
    EXPECT_TRUE(capture.Contains("Font size and style overrides are only supported for dynamic fonts."));
    EXPECT_TRUE(capture.Contains("BestFit is only supported for dynamic fonts."));
    // The population itself runs with size 0 (the font's own), not the 12 asked for.
    EXPECT_TRUE(m_Generator->PopulateNow(u"A", m_Settings));
    EXPECT_EQ(m_Generator->get_fontSizeUsedForBestFit(), 0);
}

TEST_F(TextGeneratorBindingsTest, MeasuringOverflowsBothWays)
{
    m_Settings.generationExtents = {1.0f, 1.0f};
    EXPECT_FLOAT_EQ(m_Generator->MeasureWidth(u"AB", m_Settings), 7.0f);
    EXPECT_GT(m_Generator->MeasureHeight(u"AB", m_Settings), 0.0f);
    // No font: a false result and zero counts.
    m_Settings.font = nullptr;
    EXPECT_FALSE(m_Generator->PopulateNow(u"AB", m_Settings));
    EXPECT_EQ(m_Generator->get_vertexCount(), 0);
    EXPECT_EQ(m_Generator->get_lineCount(), 0);
}

TEST(TextScriptingCharacterInfo, AccessorsTruncateAndSettersKeepTheOppositeEdge)
{
    ZorvoEngine::CharacterInfo info;
    info.width = 7.9f;
    info.vert = ZorvoEngine::Rect::Make(1.5f, -2.0f, 6.7f, -9.5f);
    info.uv = ZorvoEngine::Rect::Make(0.25f, 0.5f, 0.25f, 0.125f);
    info.ascent = 12;
    EXPECT_EQ(info.get_advance(), 7);
    EXPECT_EQ(info.get_glyphPixelWidth(), 6);
    EXPECT_EQ(info.get_glyphPixelHeight(), 9);
    EXPECT_EQ(info.get_leftBearing(), 1);
    EXPECT_EQ(info.get_minX(), 1);
    EXPECT_EQ(info.get_maxX(), 8);   // trunc(8.2)
    EXPECT_EQ(info.get_minY(), 1);   // 12 + trunc(-11.5)
    EXPECT_EQ(info.get_maxY(), 10);  // 12 + trunc(-2)

    ZorvoEngine::CharacterInfo h = info;
    h.set_glyphPixelHeight(4);
    EXPECT_FLOAT_EQ(h.vert.m_Height, -4.0f);
    EXPECT_FLOAT_EQ(h.vert.m_YMin + h.vert.m_Height, -11.5f);
    ZorvoEngine::CharacterInfo x = info;
    x.set_minX(0);
    EXPECT_FLOAT_EQ(x.vert.m_XMin + x.vert.m_Width, 8.2f);
    x.set_maxX(10);
    EXPECT_FLOAT_EQ(x.vert.m_Width, 10.0f);
    ZorvoEngine::CharacterInfo y = info;
    y.set_maxY(11);
    EXPECT_FLOAT_EQ(y.vert.m_YMin, -1.0f);
    EXPECT_FLOAT_EQ(y.vert.m_YMin + y.vert.m_Height, -11.5f);
    y.set_minY(0);
    EXPECT_FLOAT_EQ(y.vert.m_YMin + y.vert.m_Height, -12.0f);

    // Corners: bottom-right and top-left swap with the flipped flag.
    struct Case
    {
        bool flipped;
        float brX, brY, tlX, tlY;
    } cases[] = {{false, 0.5f, 0.5f, 0.25f, 0.625f}, {true, 0.25f, 0.625f, 0.5f, 0.5f}};
    for (const Case& c : cases)
    {
        ZorvoEngine::CharacterInfo u = info;
        u.flipped = c.flipped;
        EXPECT_FLOAT_EQ(u.get_uvBottomRight().x, c.brX);
        EXPECT_FLOAT_EQ(u.get_uvBottomRight().y, c.brY);
        EXPECT_FLOAT_EQ(u.get_uvTopLeft().x, c.tlX);
        EXPECT_FLOAT_EQ(u.get_uvTopLeft().y, c.tlY);
        // Moving a corner keeps the opposite one.
        const ZorvoEngine::Vector2 topLeft = u.get_uvTopLeft();
        u.set_uvBottomRight({0.75f, 0.0f});
        EXPECT_FLOAT_EQ(u.get_uvBottomRight().x, 0.75f) << c.flipped;
        EXPECT_FLOAT_EQ(u.get_uvBottomRight().y, 0.0f) << c.flipped;
        EXPECT_FLOAT_EQ(u.get_uvTopLeft().x, topLeft.x) << c.flipped;
        EXPECT_FLOAT_EQ(u.get_uvTopLeft().y, topLeft.y) << c.flipped;
    }
    ZorvoEngine::CharacterInfo corners = info;
    corners.set_uvBottomLeft({0.0f, 0.0f});
    EXPECT_FLOAT_EQ(corners.get_uvTopRight().x, 0.5f);
    EXPECT_FLOAT_EQ(corners.get_uvTopRight().y, 0.625f);
    corners.set_uvTopRight({1.0f, 1.0f});
    EXPECT_FLOAT_EQ(corners.uv.m_Width, 1.0f);
    EXPECT_FLOAT_EQ(corners.uv.m_Height, 1.0f);
}

namespace
{
std::string TextScriptingExceptionText(const std::function<void()>& call)
{
    try
    {
        call();
    }
    catch (const System::ManagedException& e)
    {
        return std::string(e.Get()->GetClass()->name) + ": " + e.Get()->get_Message()->ToUtf8();
    }
    return "";
}
} // namespace

// The result lists: read at most once per generation, copied with the list rule (a short array is
// replaced by one of exactly the count, a long one kept), and a null list refused.
TEST_F(TextGeneratorBindingsTest, ResultListsFollowTheLastGeneration)
{
    ASSERT_TRUE(m_Generator->PopulateIfChanged(u"ABA", m_Settings));
    Ref<System::List<ZorvoEngine::UIVertex>> vertices = m_Generator->GetVertices();
    ASSERT_EQ(vertices->Count(), 16);
    const int32_t version = vertices->_version;
    EXPECT_EQ(m_Generator->GetCharacters()->Count(), 4);
    EXPECT_EQ(m_Generator->GetLines()->Count(), 1);
    EXPECT_EQ(m_Generator->GetVerticesArray()->GetLength(), 16);

    // Cached until the next generation.
    auto* native = static_cast<NativeTextGenerator*>(m_Generator->m_Ptr);
    native->Populate(nullptr, 0, ::TextGenerationSettings());
    EXPECT_EQ(m_Generator->GetVertices()->Count(), 16);
    EXPECT_EQ(m_Generator->GetVertices()->_version, version);
    EXPECT_EQ(m_Generator->GetVerticesArray()->GetLength(), 0) << "arrays only of a valid layout";

    ASSERT_TRUE(m_Generator->PopulateNow(u"AB", m_Settings));
    EXPECT_EQ(m_Generator->GetVertices()->Count(), 12);
    EXPECT_EQ(m_Generator->GetVertices()->_version, version + 1);

    Ref<System::List<ZorvoEngine::UIVertex>> longList = System::List<ZorvoEngine::UIVertex>::New(40);
    System::Array<ZorvoEngine::UIVertex>* longArray = longList->_items.Get();
    m_Generator->CopyVerticesTo(longList.Get());
    EXPECT_EQ(longList->Count(), 12);
    EXPECT_EQ(longList->_items.Get(), longArray);
    Ref<System::List<ZorvoEngine::UILineInfo>> shortList = System::List<ZorvoEngine::UILineInfo>::New(0);
    m_Generator->CopyLinesTo(shortList.Get());
    EXPECT_EQ(shortList->_items->GetLength(), 1);
    EXPECT_EQ(shortList->Count(), 1);
    EXPECT_EQ(shortList->_items->Data()[0].startCharIdx, 0);

    EXPECT_EQ(TextScriptingExceptionText([&] { m_Generator->CopyCharactersTo(nullptr); }),
              "ArgumentException: The results list cannot be null");
}

TEST_F(TextGeneratorBindingsTest, ScriptFontsMadeNamedAndDescribed)
{
    Ref<ZorvoEngine::Font> font = System::New<ZorvoEngine::Font>(System::String::New(u"Made"));
    Font* native = dynamic_cast<Font*>(GetCachedNativePointer(font.Get()));
    ASSERT_NE(native, nullptr);
    EXPECT_STREQ(native->GetName(), "Made");
    EXPECT_EQ(GetScriptingObjectOf(native), font.Get());

    Ref<System::Array<Ref<System::String>>> names = System::Array<Ref<System::String>>::New(2);
    names->Data()[0] = System::String::New(u"First");
    names->Data()[1] = System::String::New(u"Second");
    {
        LogCapture capture;
        font->set_fontNames(names);
        EXPECT_TRUE(capture.Contains("Font.names can only be set for dynamic fonts."));
        EXPECT_EQ(font->get_fontNames()->GetLength(), 0);
    }

    // Character records round-trip through script code; ascent comes from the font.
    Ref<ZorvoEngine::Font> glyphs = Ref<ZorvoEngine::Font>(dynamic_cast<ZorvoEngine::Font*>(m_Wrapper.Get()));
    ASSERT_NE(glyphs.Get(), nullptr) << "engine fonts get the script font class";
    Ref<System::Array<ZorvoEngine::CharacterInfo>> records = glyphs->get_characterInfo();
    ASSERT_EQ(records->GetLength(), 2);
    EXPECT_EQ(records->Data()[1].index, 'B');
    EXPECT_EQ(records->Data()[1].ascent, 12);
    records->Data()[1].width = 9.0f;
    font->set_characterInfo(records);
    EXPECT_TRUE(font->HasCharacter(u'B'));
    EXPECT_FLOAT_EQ(native->GetCharacterAdvance('B', 0, 0), 9.0f);

    Material* material = static_cast<Material*>(ProduceObject(ClassID_Material, 0, kMemBaseObject, kCreateObjectDefault));
    EXPECT_EQ(font->get_material().Get(), nullptr);
    font->set_material(static_cast<ZorvoEngine::Object*>(GetScriptingObjectOf(material)));
    EXPECT_EQ(native->GetMaterial(), material);
    EXPECT_EQ(font->get_material().Get(), GetScriptingObjectOf(material));
    font->set_material(nullptr);
    EXPECT_EQ(native->GetMaterial(), nullptr);
    DeleteObject(material);
    DeleteObject(native);
}

// A rebuilt glyph texture reaches the static event with the font, then the font's own callback.
TEST_F(TextGeneratorBindingsTest, TextureRebuiltReachesScriptHandlers)
{
    std::vector<std::string> order;
    auto handler = ZorvoEngine::FontTextureRebuiltHandler::New([&](Ref<ZorvoEngine::Font> font) {
        order.push_back(font.Get() == m_Wrapper.Get() ? "event" : "other");
    });
    ZorvoEngine::Font::add_textureRebuilt(handler);
    auto* font = dynamic_cast<ZorvoEngine::Font*>(m_Wrapper.Get());
    ASSERT_NE(font, nullptr);
    font->set_textureRebuildCallback(ZorvoEngine::TextureRebuildDelegate::New([&] { order.push_back("callback"); }));
    m_Font->SendTextureRebuilt();
    EXPECT_EQ(order, (std::vector<std::string>{"event", "callback"}));

    ZorvoEngine::Font::remove_textureRebuilt(handler);
    font->set_textureRebuildCallback(nullptr);
    order.clear();
    m_Font->SendTextureRebuilt();
    EXPECT_TRUE(order.empty());
    EXPECT_EQ(TextScriptingExceptionText([] { ZorvoEngine::Font::InvokeTextureRebuilt_Internal(nullptr); }),
              "NullReferenceException: (null)");
}
