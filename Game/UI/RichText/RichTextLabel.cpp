#include "Game/UI/RichText/RichTextLabel.h"

#include "Game/Foundation/EngineNames.h"
#include "Game/MainScreen/Mod19Sub1Ctrl.h"
#include "Game/Text/GameSprites.h"
#include "Game/Text/GameText.h"
#include "Game/UI/GameUi.h"
#include "Game/UI/Hub/EventHub.h"
#include "Game/UI/IconText/GlyphQuad.h"
#include "Platform/Managed/Exception.h"
#include "Platform/Managed/Regex/Regex.h"
#include "ScriptingAPI/Bindings/ApplicationBindings.h"
#include "ScriptingAPI/Bindings/CameraBindings.h"
#include "ScriptingAPI/Bindings/CanvasBindings.h"
#include "ScriptingAPI/Bindings/CanvasRendererBindings.h"
#include "ScriptingAPI/Bindings/MaterialBindings.h"
#include "ScriptingAPI/Bindings/ObjectBindings.h"
#include "ScriptingAPI/Bindings/ComponentBindings.h"
#include "ScriptingAPI/Bindings/RectTransformBindings.h"
#include "ScriptingAPI/Bindings/SpriteBindings.h"
#include "ScriptingAPI/UI/DefaultControls.h"
#include "ScriptingAPI/UI/EventRecords.h"
#include "ScriptingAPI/UI/Image.h"
#include "ScriptingAPI/UI/VertexHelper.h"

#include <algorithm>
#include <cstdlib>

namespace Game
{
namespace Rx = System::Text::RegularExpressions;
using Rx::Regex;

ZORVO_DEFINE_CLASS_IN(RichTextLabel, "Assembly-CSharp.dll", "", "RichTextLabel")
{
    ZORVO_FIELDS(GAME_RICH_TEXT_LABEL_FIELDS)
    ZORVO_CTOR();
    b.Interface(ZorvoEngine::UI::IPointerClickReceiver::StaticClass());
    ZORVO_METHOD(Awake);
    ZORVO_METHOD(Update);
}

namespace RichTextParts
{
// The patterns: the outer tag, kinds 1-9 (numbers, then the display text) and the underline mark.
constexpr const char16_t* kOuterPattern = u"\\[link\\]([^\\[\\]]{1,512})\\[/link\\]";
constexpr const char16_t* kKindPatterns[9] = {
    u"^1:(\\d{1,10}),(\\d{1,10}),(\\d{1,10}):([^:]{1,256})$",
    u"^2:(\\d{1,10}),(\\d{1,10}):([^:]{1,256})$",
    u"^3:(\\d{1,10}),(\\d{1,10}),(\\d{1,10}),(\\d{1,10}),(\\d{1,10}),(\\d{1,10}),(\\d{1,10}):([^:]{1,256})$",
    u"^4:(\\d{1,10}),(\\d{1,10}):([^:]{1,256})$",
    u"^5:(\\d{1,10}):([^:]{1,256})$",
    u"^6:(\\d{1,10}):([^:]{1,256})$",
    u"^7:(\\d{1,10}):([^:]{1,256})$",
    u"^8:(\\d{1,10}):([^:]{1,256})$",
    u"^9:(\\d{1,10}):([^:]{1,256})$",
};
constexpr const char16_t* kUnderlinePattern = u"^_([\\s\\S]{1,256})$";

Ref<Regex> Pattern(const char16_t* text, Rx::RegexOptions options = Rx::RegexOptions::None)
{
    return Regex::New(String::New(text), options, LinkMarkupParser::kMatchLimit);
}
// Built once and kept for the run.
Regex& Outer()
{
    static Ref<Regex>* r = new Ref<Regex>(Pattern(kOuterPattern));
    return **r;
}
Regex& Kind(int32_t k)
{
    static Ref<Regex>* r = new Ref<Regex>[9];
    if (!r[k].Get())
        r[k] = Pattern(kKindPatterns[k]);
    return *r[k];
}
Regex& Underline()
{
    static Ref<Regex>* r = new Ref<Regex>(Pattern(kUnderlinePattern));
    return **r;
}
Regex& ImageTag()
{
    static Ref<Regex>* r = new Ref<Regex>(Pattern(RichTextLabel::kImagePattern, Rx::RegexOptions::Singleline));
    return **r;
}
// A search stopped by the match limit; other errors go on.
void RethrowUnlessLimit(const System::ManagedException& e)
{
    if (e.Get()->GetClass() != Rx::RegexMatchTimeoutException::StaticClass())
        throw;
}

// A number group read as a 32-bit value; anything else reads 0.
int32_t Number(const Ref<String>& s)
{
    int32_t v = 0;
    return s.Get() && GameText::TryParseInt(s->View(), v) ? v : 0;
}

float Decimal(const Ref<String>& s)
{
    if (!s.Get())
        return 0;
    const std::string text = s->ToUtf8();
    return static_cast<float>(std::strtod(text.c_str(), nullptr));
}

bool TryKind(int32_t k, const Ref<Rx::Match>& m, LinkRecord& record)
{
    record.Reset();
    const Ref<String> inner = m->get_Groups()->get_Item(1)->get_Value();
    Ref<Rx::Match> m2 = Kind(k).Match(inner);
    if (!m2->get_Success() || m2->get_Length() == 0)
        return false;
    const int32_t n = LinkMarkupParser::kNumberCounts[k] + 1;
    for (int32_t i = 0; i + 1 < n; ++i)
        record.parameters[static_cast<size_t>(i)] = Number(m2->get_Groups()->get_Item(i + 1)->get_Value());
    record.text = m2->get_Groups()->get_Item(n)->get_Value();
    record.kind = k + 1;
    Ref<Rx::Match> u = Underline().Match(record.text);
    if (u->get_Success() && u->get_Length() > 0)
    {
        record.underline = true;
        record.text = u->get_Groups()->get_Item(1)->get_Value();
    }
    record.start = m->get_Index();
    record.end = record.start + record.text->Length();
    return true;
}

ZorvoEngine::Color ColourOf(ZorvoEngine::Color32 c) { return ZorvoEngine::Color{c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f}; }
Vector2 Xy(const Vector3& v) { return Vector2{v.x, v.y}; }
bool Alive(const System::Object* o) { return o != nullptr && o->IsAliveForEquality(); }
} // namespace RichTextParts

// ---- The parser and the model -------------------------------------------------------------------

std::vector<LinkRecord> LinkMarkupParser::ParseText(const Ref<String>& source, Ref<String>& display)
{
    using namespace RichTextParts;
    std::vector<LinkRecord> links;
    Ref<String> text = source.Get() ? source : String::Empty();
    display = text;
    try
    {
        while (static_cast<int32_t>(links.size()) < kMaxLinks)
        {
            Ref<Rx::Match> m = Outer().Match(text);
            if (!m->get_Success() || m->get_Length() == 0)
                break;
            // A tag that a replaced tag completed (nested markup) would move the spans found
            // before it: it ends the parse as a tag of no kind does.
            if (!links.empty() && m->get_Index() < links.back().end)
                break;
            LinkRecord record;
            int32_t kind = -1;
            for (int32_t k = 0; k < 9 && kind < 0; ++k)
                if (TryKind(k, m, record))
                    kind = k;
            // A tag that matches no kind ends the parse: it and the rest stay as they are.
            if (kind < 0)
                break;
            const Ref<String> replacement = record.text;
            Ref<String> inner = Kind(kind).Replace(m->get_Groups()->get_Item(1)->get_Value(),
                                                   Rx::MatchEvaluator::New([replacement](const Ref<Rx::Match>&) {
                                                       return replacement;
                                                   }));
            record.id = static_cast<int32_t>(links.size());
            links.push_back(record);
            text = text->Replace(m->get_Value(), inner);
            display = text;
        }
    }
    catch (const System::ManagedException& e)
    {
        // A text too costly to search keeps the links found so far.
        RethrowUnlessLimit(e);
    }
    return links;
}

void LinkTextModel::set_text(const Ref<String>& value)
{
    m_Text = value.Get() ? value : String::Empty();
    Parse();
}

void LinkTextModel::Parse()
{
    if (String::IsNullOrEmpty(m_Text))
        return;
    Ref<String> display;
    m_Links = LinkMarkupParser::ParseText(m_Text, display);
    if (!m_Links->empty())
        m_Text = display;
}

void LinkTextModel::SetLink(int32_t index, const LinkRecord& record)
{
    if (m_Links && index >= 0 && index < static_cast<int32_t>(m_Links->size()))
        (*m_Links)[static_cast<size_t>(index)] = record;
}

void LinkTextModel::OnLinkClicked(int32_t index)
{
    if (index < 0 || !HasLinks() || index >= static_cast<int32_t>(m_Links->size()))
        return;
    const LinkRecord record = (*m_Links)[static_cast<size_t>(index)];
    EventHub::Instance()->RaiseLinkClicked(record);
}

// ---- The label ----------------------------------------------------------------------------------

void RichTextLabel::Ctor()
{
    ZorvoEngine::UI::Text::Ctor();
    inlinePool = RichTextImageList::New();
    underlinePool = RichTextImageList::New();
}

LinkTextModel& RichTextLabel::ModelReady()
{
    if (!m_ModelReady)
    {
        m_ModelReady = true;
        overlayPending = false;
        underlineCount = 0;
        m_Model.set_text(ZorvoEngine::UI::Text::get_text());
    }
    return m_Model;
}

void RichTextLabel::Awake() { ModelReady(); }

Ref<String> RichTextLabel::get_text() const
{
    if (!m_ModelReady)
        return ZorvoEngine::UI::Text::get_text();
    return m_Model.get_text();
}

void RichTextLabel::set_text(const Ref<String>& value)
{
    LinkTextModel& model = ModelReady();
    model.set_text(value);
    ZorvoEngine::UI::Text::set_text(model.get_text());
}

void RichTextLabel::ParseImageTags()
{
    if (!ZorvoEngine::Application::get_isPlaying())
        return;
    m_Images.clear();
    try
    {
        const Ref<String> display = get_text();
        for (Ref<Rx::Match> g = RichTextParts::ImageTag().Match(display); g->get_Success(); g = g->NextMatch())
        {
            InlineImageRecord record;
            record.lastVertex = (g->get_Index() + g->get_Length()) * 4 - 1;
            record.name = g->get_Groups()->get_Item(1)->get_Value();
            record.size = RichTextParts::Decimal(g->get_Groups()->get_Item(2)->get_Value());
            record.verticalOffset = RichTextParts::Decimal(g->get_Groups()->get_Item(3)->get_Value());
            m_Images.push_back(record);
        }
    }
    catch (const System::ManagedException& e)
    {
        RichTextParts::RethrowUnlessLimit(e);
    }
}

void RichTextLabel::OnPopulateMesh(ZorvoEngine::UI::VertexHelper& vertices)
{
    ModelReady();
    ZorvoEngine::UI::Text::OnPopulateMesh(vertices);
    overlayPending = true;
    ParseImageTags();
    ZorvoEngine::UIVertex a{}, b{};
    for (InlineImageRecord& record : m_Images)
    {
        if (!CollapseGlyphQuad(vertices, record.lastVertex, a, b))
            continue;
        record.topLeft = a.position;
        record.bottomLeft = b.position;
    }
    const std::optional<std::vector<LinkRecord>>& links = m_Model.get_links();
    if (!links)
        return;
    m_Boxes.clear();
    underlineCount = 0;
    const std::vector<LinkRecord> records = *links;
    for (size_t j = 0; j < records.size(); ++j)
    {
        BuildLinkBoxes(vertices, records[j]);
        m_Model.SetLink(static_cast<int32_t>(j), records[j]);
    }
    underlineCount = static_cast<int32_t>(std::count_if(m_Boxes.begin(), m_Boxes.end(), [](const LinkBox& b) { return b.underline; }));
}

void RichTextLabel::BuildLinkBoxes(ZorvoEngine::UI::VertexHelper& vertices, const LinkRecord& record)
{
    if (record.end * 4 - 1 >= vertices.get_vertexCount())
        return;
    ZorvoEngine::UIVertex a{}, b{};
    for (int32_t k = record.start; k < record.end; ++k)
    {
        vertices.ReadVertex(a, 4 * k);
        vertices.ReadVertex(b, 4 * k + 2);
        AddCharRect(record.id, RichTextParts::ColourOf(a.color), record.underline, RichTextParts::Xy(a.position),
                    RichTextParts::Xy(b.position));
    }
}

void RichTextLabel::AddCharRect(int32_t id, ZorvoEngine::Color colour, bool underline, Vector2 tl, Vector2 br)
{
    bool found = false;
    for (size_t i = 0; i < m_Boxes.size(); ++i)
    {
        LinkBox& box = m_Boxes[i];
        if (box.linkId != id)
            continue;
        if (box.y >= tl.y)
        {
            // A later line than this box.
            if (i + 1 == m_Boxes.size())
            {
                m_Boxes.push_back(LinkBox::From(id, underline, colour, tl, br));
                return;
            }
            found = true;
            continue;
        }
        if (box.x + box.width < br.x)
            box = LinkBox::From(id, underline, colour, Vector2{box.x, tl.y}, br);
        found = true;
    }
    if (!found)
        m_Boxes.push_back(LinkBox::From(id, underline, colour, tl, br));
}

void RichTextLabel::Update()
{
    if (overlayPending)
        UpdateOverlays();
}

void RichTextLabel::UpdateOverlays()
{
    overlayPending = false;
    PreparePool(inlinePool, static_cast<int32_t>(m_Images.size()), kInlineImageName);
    LayoutImages();
    m_Images.clear();
    PreparePool(underlinePool, underlineCount, kUnderlineName);
    LayoutBoxes();
}

void RichTextLabel::PreparePool(const Ref<RichTextImageList>& pool, int32_t needed, const char16_t* name)
{
    // Each pool keeps to the images of its own name, so the image and underline passes never take
    // each other's images.
    pool->Clear();
    const Ref<String> own = String::New(name);
    Ref<System::Array<Ref<Image>>> found = get_gameObject()->GetComponentsInSelfAndChildren<Image>();
    for (int32_t i = 0; found.Get() && i < found->GetLength(); ++i)
    {
        const Ref<Image>& image = (*found)[i];
        if (RichTextParts::Alive(image.Get()) && String::Equals(image->get_gameObject()->get_name(), own))
            pool->Add(image);
    }
    for (int32_t n = pool->get_Count(); n < needed; ++n)
    {
        Ref<ZorvoEngine::GameObject> go = ZorvoEngine::UI::DefaultControlFactory::BuildImage(ZorvoEngine::UI::DefaultControlSprites{});
        ZorvoEngine::ObjectAPI::set_name(Ref<ZorvoEngine::Object>(go.Get()), own);
        go->set_layer(get_gameObject()->get_layer());
        if (Ref<ZorvoEngine::RectTransform> rect = System::As<ZorvoEngine::RectTransform>(go->get_transform()))
        {
            rect->SetParent(get_rectTransform(), false);
            rect->set_localPosition(Vector3{0, 0, 0});
            rect->set_localRotation(ZorvoEngine::Quaternion::FromEulerDegrees(0, 0, 0));
            rect->set_localScale(Vector3{1, 1, 1});
        }
        pool->Add(go->GetComponent<Image>());
    }
    for (int32_t i = 0; i < pool->get_Count(); ++i)
        if (Ref<Image> image = pool->get_Item(i); RichTextParts::Alive(image.Get()))
            ZorvoEngine::BehaviourAPI::set_enabled(image, i < needed);
}

void RichTextLabel::LayoutImages()
{
    const ZorvoEngine::Rect bounds = get_rectTransform()->get_rect();
    for (size_t i = 0; i < m_Images.size() && static_cast<int32_t>(i) < inlinePool->get_Count(); ++i)
    {
        const InlineImageRecord& record = m_Images[i];
        Ref<Image> image = inlinePool->get_Item(static_cast<int32_t>(i));
        if (!RichTextParts::Alive(image.Get()))
            continue;
        Ref<ZorvoEngine::Sprite> sprite = image->get_sprite();
        if (!RichTextParts::Alive(sprite.Get()) || !String::Equals(sprite->get_name(), record.name))
        {
            ISpriteSource* sprites = GetSpriteSource();
            image->set_sprite(sprites ? System::As<ZorvoEngine::Sprite>(sprites->GetSprite(record.name)) : nullptr);
        }
        // The image is never larger than the label.
        const float size = std::clamp(record.size, 0.0f, std::max(0.0f, std::min(bounds.m_Width, bounds.m_Height)));
        Ref<ZorvoEngine::RectTransform> rect = image->get_rectTransform();
        rect->set_sizeDelta(Vector2{size, size});
        rect->set_anchoredPosition(Vector2{record.bottomLeft.x + size * 0.5f,
                                           record.bottomLeft.y + (record.topLeft.y - record.bottomLeft.y) * 0.5f - record.verticalOffset});
    }
}

void RichTextLabel::LayoutBoxes()
{
    int32_t i = 0;
    for (const LinkBox& box : m_Boxes)
    {
        if (!box.underline)
            continue;
        if (i >= underlinePool->get_Count())
            break;
        Ref<Image> image = underlinePool->get_Item(i++);
        if (!RichTextParts::Alive(image.Get()))
            continue;
        image->set_color(box.colour);
        Ref<ZorvoEngine::RectTransform> rect = image->get_rectTransform();
        rect->set_anchoredPosition(Vector2{box.x + box.width * 0.5f, box.y});
        rect->SetAxisSize(0, box.width);
        rect->SetAxisSize(1, box.height / 10.0f);
    }
}

int32_t RichTextLabel::HitTestBoxes(Vector2 point) const
{
    if (!m_Model.HasLinks() || m_Boxes.empty())
        return -1;
    for (const LinkBox& box : m_Boxes)
        if (box.Contains(point))
            return box.linkId;
    return -1;
}

void RichTextLabel::OnPointerClicked(const Ref<ZorvoEngine::UI::PointerEventRecord>& record)
{
    if (Mod19Sub1Ctrl::Instance()->IsActive())
    {
        GameUtil::ShowMessage(GameText::GetText(kBusyText), kMessageNotice);
        return;
    }
    if (m_BeforeClick)
        m_BeforeClick();
    if (record.Get())
    {
        const Vector2 p = record->pressStartPosition;
        Ref<ZorvoEngine::Camera> camera = record->get_pressCamera();
        // A canvas drawn without a camera has its screen points as world points.
        const Vector3 world = RichTextParts::Alive(camera.Get()) ? camera->ScreenToWorldPoint(Vector3{p.x, p.y, 0})
                                                                 : Vector3{p.x, p.y, 0};
        const Vector3 local = get_transform()->InverseTransformPoint(world);
        m_Model.OnLinkClicked(HitTestBoxes(Vector2{local.x, local.y}));
    }
    if (m_AfterClick)
        m_AfterClick();
}
} // namespace Game
