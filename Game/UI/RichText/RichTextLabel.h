#pragma once
// A text with clickable links and inline images. Link tags ("[link]K:numbers:text[/link]", see
// LinkMarkupParser) are replaced by their display text; each link's glyph quads give one box per
// text line, which a click is tested against before the hub's link-clicked event is raised with the
// link's record; a display text marked "_text" is underlined by one bar per line. Image tags
// ("<quad name=NAME size=SIZE offset=OFFSET/>") keep their placeholder glyph, which is collapsed;
// an image of the sprite is laid over it on the next frame. The ordinary markup of the text
// generator passes through.

#include "Game/Foundation/EngineFwd.h"
#include "Game/UI/Hub/LinkRecord.h"
#include "Platform/Managed/List.h"
#include "ScriptingAPI/UI/EventReceivers.h"
#include "ScriptingAPI/UI/Text.h"

#include <functional>
#include <optional>
#include <vector>

namespace Game
{
// The parser of the link markup (its patterns are anchored, bounded and searched under a match
// limit; a text too costly to search keeps the links found before).
class LinkMarkupParser
{
public:
    static constexpr uint32_t kMatchLimit = 200000;
    // At most this many links per text.
    static constexpr int32_t kMaxLinks = 64;
    // The number groups of kinds 1-9 (the display text is the group after them).
    static constexpr int32_t kNumberCounts[9] = {3, 2, 7, 2, 1, 1, 1, 1, 1};

    // The links of the text in order (ids 0, 1, ...) and the display text.
    static std::vector<LinkRecord> ParseText(const System::Ref<System::String>& text, System::Ref<System::String>& display);
};

// A text and the links parsed from it.
class LinkTextModel
{
public:
    System::Ref<System::String> get_text() const { return m_Text.Get() ? m_Text : System::String::Empty(); }
    // Stores the text and parses it.
    void set_text(const System::Ref<System::String>& value);
    // Nothing for the empty text (the previous links stay); otherwise new links, and the display
    // text in place of the text when there is a link.
    void Parse();
    bool HasLinks() const { return m_Links && !m_Links->empty(); }
    const std::optional<std::vector<LinkRecord>>& get_links() const { return m_Links; }
    void SetLink(int32_t index, const LinkRecord& record);
    // Raises the hub's link-clicked event with a copy of the record (nothing outside the list).
    void OnLinkClicked(int32_t index);

private:
    System::Ref<System::String> m_Text;
    std::optional<std::vector<LinkRecord>> m_Links;
};

// One image tag of the display text.
struct InlineImageRecord
{
    int32_t lastVertex = 0;
    System::Ref<System::String> name;
    float size = 0;
    float verticalOffset = 0;
    ZorvoEngine::Vector3 topLeft{};
    ZorvoEngine::Vector3 bottomLeft{};
};

// The part of one link on one text line, in the label's local space (y up; x, y its lower left).
struct LinkBox
{
    bool underline = false;
    int32_t linkId = 0;
    ZorvoEngine::Color colour{};
    float x = 0, y = 0, width = 0, height = 0;

    static LinkBox From(int32_t id, bool underline, ZorvoEngine::Color colour, ZorvoEngine::Vector2 tl, ZorvoEngine::Vector2 br)
    {
        return LinkBox{underline, id, colour, tl.x, br.y, br.x - tl.x + 1, tl.y - br.y + 1};
    }
    bool Contains(ZorvoEngine::Vector2 p) const { return x <= p.x && p.x < x + width && y <= p.y && p.y < y + height; }
};

using RichTextImageList = System::List<System::Ref<ZorvoEngine::UI::Image>>;

#define GAME_RICH_TEXT_LABEL_FIELDS(F)                                                           \
    F(System::Boolean, overlayPending, Private)                                                  \
    F(int32_t, underlineCount, Private)                                                          \
    F(System::Ref<RichTextImageList>, inlinePool, Private)                                       \
    F(System::Ref<RichTextImageList>, underlinePool, Private)

class RichTextLabel final : public ZorvoEngine::UI::Text, public ZorvoEngine::UI::IPointerClickReceiver
{
    ZORVO_CLASS(RichTextLabel, ZorvoEngine::UI::Text)
    ZORVO_DECLARE_FIELDS(GAME_RICH_TEXT_LABEL_FIELDS)

public:
    static constexpr const char16_t* kImagePattern = u"<quad name=(\\w{1,64}) size=(\\d{1,4}) offset=(-?\\d{1,4}) ?/>";
    // The object names that keep the two pools apart.
    static constexpr const char16_t* kInlineImageName = u"RichTextImage";
    static constexpr const char16_t* kUnderlineName = u"RichTextUnderline";
    // The message of a click while the module-19 selection is active.
    static constexpr int32_t kBusyText = 230629;

    void Ctor();
    void Awake() override;
    // The model's text: the display text.
    System::Ref<System::String> get_text() const override;
    void set_text(const System::Ref<System::String>& value) override;
    void SetBeforeClickCallback(std::function<void()> callback) { m_BeforeClick = std::move(callback); }
    void SetAfterClickCallback(std::function<void()> callback) { m_AfterClick = std::move(callback); }

    void OnPopulateMesh(ZorvoEngine::UI::VertexHelper& vertices) override;
    using ZorvoEngine::UI::Text::OnPopulateMesh;
    // The per-frame placement of the overlay images after a mesh build.
    void Update();
    void UpdateOverlays();
    void OnPointerClicked(const System::Ref<ZorvoEngine::UI::PointerEventRecord>& record) override;
    // The link id of the first box holding the local point, or -1.
    int32_t HitTestBoxes(ZorvoEngine::Vector2 point) const;

    const LinkTextModel& Model() const { return m_Model; }
    const std::vector<LinkBox>& Boxes() const { return m_Boxes; }
    const std::vector<InlineImageRecord>& ImageRecords() const { return m_Images; }
    int32_t UnderlineCount() const { return underlineCount; }
    System::Ref<RichTextImageList> InlinePool() const { return inlinePool; }
    System::Ref<RichTextImageList> UnderlinePool() const { return underlinePool; }

private:
    void ParseImageTags();
    void BuildLinkBoxes(ZorvoEngine::UI::VertexHelper& vertices, const LinkRecord& record);
    void AddCharRect(int32_t id, ZorvoEngine::Color colour, bool underline, ZorvoEngine::Vector2 tl, ZorvoEngine::Vector2 br);
    void PreparePool(const System::Ref<RichTextImageList>& pool, int32_t needed, const char16_t* name);
    void LayoutImages();
    void LayoutBoxes();
    LinkTextModel& ModelReady();

    LinkTextModel m_Model;
    bool m_ModelReady = false;
    std::vector<InlineImageRecord> m_Images;
    std::vector<LinkBox> m_Boxes;
    std::function<void()> m_BeforeClick;
    std::function<void()> m_AfterClick;
};
} // namespace Game
