#include <gtest/gtest.h>

#include "Runtime/Core/CallbackArray.h"
#include "Runtime/Core/ModuleInterfaces.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Text/ITextRendering.h"
#include "Runtime/Text/TextMeshCache.h"
#include "Runtime/Text/TextRenderingModule.h"
#include "Tests/Runtime/Text/FontTestSupport.h"
#include "Tools/BoxFont/BoxFont.h"

TEST(TextRenderingModule, PublishesTheInterfaceAndFlushesOnRebuild)
{
    TextRenderingModuleStartup();
    TextRendering::ITextRendering* module = GetITextRendering();
    ASSERT_NE(module, nullptr);
    EXPECT_NE(GetPlayerLoopCallbacks().textRenderingUpdate, nullptr);

    Font* font = NewDynamicTestFont(WriteBoxFont(MakeStandardBoxFont("Module Box")), 16);
    const std::vector<uint16_t> text = FontTestUtf16("AB");
    CachedTextMesh* entry = module->GetCachedTextMesh(text.data(), 2, font, 0, 0, false, true,
                                                      ColorRGBA32(255, 255, 255, 255), 0, 0.0f, 4.0f, 1.0f, 1.0f, 0);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(module->GetCursorIndex(*entry, Rectf(0, 0, 100, 100), Vector2f(4, 4)), 1);
    EXPECT_EQ(module->GetCharacterIndexAtWidth(*font, text.data(), 2, 0, 0, 4.0f), 1);
    EXPECT_EQ(GetTextMeshCacheSize(), 1u);
    Font::RefreshTextUsers();
    EXPECT_EQ(GetTextMeshCacheSize(), 0u) << "text users are told when glyphs move";

    GetGlobalCallbacks()[kCallbackInitializedEngineGraphics].Invoke();
    EXPECT_TRUE(font->GetCharacterRects().empty()) << "lost textures empty every dynamic font";

    TextRenderingModuleShutdown();
    EXPECT_EQ(GetITextRendering(), nullptr);
    EXPECT_EQ(GetPlayerLoopCallbacks().textRenderingUpdate, nullptr);
    Texture* texture = font->GetTexture();
    DeleteObject(font);
    DeleteObject(texture);
}
