#pragma once
// A text that shows sprites inside it: each icon tag ("{icon:NAME,SCALE,OFFSET}", IconTags.h)
// hides the glyph quad of its last character when the mesh is built, and on the next frame an
// image per tag (children of the text, made when there are too few) is laid over that place.

#include "Game/Foundation/EngineFwd.h"
#include "Game/UI/IconText/IconTags.h"
#include "Platform/Managed/List.h"
#include "ScriptingAPI/Bindings/UIVertexStreams.h"
#include "ScriptingAPI/UI/Text.h"

namespace Game
{
using IconImageList = System::List<System::Ref<ZorvoEngine::UI::Image>>;
using IconEntryList = System::List<System::Ref<InlineIconEntry>>;

#define GAME_INLINE_ICON_TEXT_FIELDS(F)                                                          \
    F(System::Boolean, iconsDirty, Private)                                                      \
    F(ZorvoEngine::UIVertex, firstVertex, Private)                                               \
    F(ZorvoEngine::UIVertex, lastVertex, Private)                                                \
    F(System::Ref<IconImageList>, iconImages, Private)                                           \
    F(System::Ref<IconEntryList>, iconEntries, Private)

class InlineIconText final : public ZorvoEngine::UI::Text
{
    ZORVO_CLASS(InlineIconText, ZorvoEngine::UI::Text)
    ZORVO_DECLARE_FIELDS(GAME_INLINE_ICON_TEXT_FIELDS)

public:
    void Ctor();
    void OnPopulateMesh(ZorvoEngine::UI::VertexHelper& vertices) override;
    using ZorvoEngine::UI::Text::OnPopulateMesh;
    void Update();

    void ParseIcons();
    void SyncIconImages();
    void CreateIconImages(int32_t count);
    void PlaceIcons();

    // For tests.
    int32_t EntryCount() const { return iconEntries->get_Count(); }
    System::Ref<InlineIconEntry> Entry(int32_t i) const { return iconEntries->get_Item(i); }
    int32_t ImageCount() const { return iconImages->get_Count(); }
    System::Ref<ZorvoEngine::UI::Image> IconImage(int32_t i) const { return iconImages->get_Item(i); }
    bool IconsDirty() const { return iconsDirty; }
};
} // namespace Game
