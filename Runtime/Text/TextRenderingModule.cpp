#include "Runtime/Text/TextRenderingModule.h"

#include "Runtime/Core/CallbackArray.h"
#include "Runtime/Core/ModuleInterfaces.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Player/ModuleRegistration.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Text/GUIText.h"
#include "Runtime/Text/ITextRendering.h"
#include "Runtime/Text/TextMeshCache.h"

namespace
{
class TextRenderingModule : public TextRendering::ITextRendering
{
public:
    CachedTextMesh* GetCachedTextMesh(const uint16_t* text, int count, TextRenderingPrivate::Font* font, int anchor,
                                      int alignment, bool richText, bool pixelCorrect, ColorRGBA32 color, int fontSize,
                                      float wrapWidth, float tabSize, float lineSpacing, float sizeRatio,
                                      int style) override
    {
        return ::GetCachedTextMesh(text, count, font, anchor, alignment, richText, pixelCorrect, color, fontSize,
                                   wrapWidth, tabSize, lineSpacing, sizeRatio, style);
    }
    Vector2f GetCursorPosition(CachedTextMesh& mesh, const Rectf& rect, int index) override
    {
        return mesh.GetCursorPosition(rect, index);
    }
    int GetCursorIndex(CachedTextMesh& mesh, const Rectf& rect, Vector2f point) override
    {
        return mesh.GetCursorIndex(rect, point);
    }
    void FlushTextMeshCache() override { ::FlushTextMeshCache(); }
    int GetCharacterIndexAtWidth(TextRenderingPrivate::Font& font, const uint16_t* chars, int count, int size,
                                 int style, float width) override
    {
        return font.GetCharacterIndexAtWidth(chars, count, size, style, width);
    }
};

TextRenderingModule* gTextRenderingModule = nullptr;

void TextRenderingModuleIdentity()
{
}

void ResetAllDynamicFontsCallback()
{
    TextRenderingPrivate::Font::ResetAllDynamicFonts();
}

void RegisterTextRenderingCallbacks()
{
    RegisterModuleLifetime(&TextRenderingModuleIdentity, &TextRenderingModuleStartup, &TextRenderingModuleShutdown);
}
} // namespace

void RegisterTextRenderingClasses()
{
    RegisterFontClass();
    RegisterTextComponentClasses();
}

void RegisterTextRenderingModule()
{
    static bool registered = false;
    AddModuleStepsOnce(registered, &RegisterTextRenderingClasses, &RegisterTextRenderingCallbacks);
}

void TextRenderingModuleStartup()
{
    if (gTextRenderingModule != nullptr)
        return;
    gTextRenderingModule = ZORVO_NEW(TextRenderingModule, kMemFont)();
    SetITextRendering(gTextRenderingModule);
    GetPlayerLoopCallbacks().textRenderingUpdate = &CollectUnusedTextMeshes;
    RegisterFontTextUsersRefresh(&FlushTextMeshCache);
    GlobalCallbacks& global = GetGlobalCallbacks();
    global[kCallbackSceneLoaded].Register(&FlushTextMeshCache);
    // Texture contents are lost when the graphics device starts again: every dynamic font is emptied
    // and every cached text mesh with it.
    global[kCallbackInitializedEngineGraphics].Register(&ResetAllDynamicFontsCallback);
    global[kCallbackInitializedEngineGraphics].Register(&FlushTextMeshCache);
}

void TextRenderingModuleShutdown()
{
    if (gTextRenderingModule == nullptr)
        return;
    GlobalCallbacks& global = GetGlobalCallbacks();
    global[kCallbackSceneLoaded].Unregister(&FlushTextMeshCache);
    global[kCallbackInitializedEngineGraphics].Unregister(&ResetAllDynamicFontsCallback);
    global[kCallbackInitializedEngineGraphics].Unregister(&FlushTextMeshCache);
    UnregisterFontTextUsersRefresh(&FlushTextMeshCache);
    if (GetPlayerLoopCallbacks().textRenderingUpdate == &CollectUnusedTextMeshes)
        GetPlayerLoopCallbacks().textRenderingUpdate = nullptr;
    ZORVO_DELETE(gTextRenderingModule, kMemFont);
    gTextRenderingModule = nullptr;
    SetITextRendering(nullptr);
    FlushTextMeshCache();
}
