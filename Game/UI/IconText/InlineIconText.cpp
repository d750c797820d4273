#include "Game/UI/IconText/InlineIconText.h"

#include "Game/Foundation/EngineNames.h"
#include "Game/Text/GameSprites.h"
#include "Game/UI/IconText/GlyphQuad.h"
#include "ScriptingAPI/Bindings/ApplicationBindings.h"
#include "ScriptingAPI/Bindings/CanvasBindings.h"
#include "ScriptingAPI/Bindings/CanvasRendererBindings.h"
#include "ScriptingAPI/Bindings/MaterialBindings.h"
#include "ScriptingAPI/Bindings/ComponentBindings.h"
#include "ScriptingAPI/Bindings/RectTransformBindings.h"
#include "ScriptingAPI/Bindings/SpriteBindings.h"
#include "ScriptingAPI/UI/DefaultControls.h"
#include "ScriptingAPI/UI/Image.h"
#include "ScriptingAPI/UI/VertexHelper.h"

namespace Game
{
ZORVO_DEFINE_CLASS_IN(InlineIconText, "Assembly-CSharp.dll", "", "InlineIconText")
{
    ZORVO_FIELDS(GAME_INLINE_ICON_TEXT_FIELDS)
    ZORVO_CTOR();
    ZORVO_METHOD(Update);
}

namespace
{
bool Dead(const System::Object* object) { return object == nullptr || !object->IsAliveForEquality(); }
bool DeadImage(const Ref<Image>& image) { return Dead(image.Get()); }
} // namespace

void InlineIconText::Ctor()
{
    ZorvoEngine::UI::Text::Ctor();
    iconImages = IconImageList::New();
    iconEntries = IconEntryList::New();
}

void InlineIconText::ParseIcons()
{
    if (!ZorvoEngine::Application::get_isPlaying())
        return;
    iconEntries->Clear();
    for (const Ref<InlineIconEntry>& entry : IconTags::Parse(get_text()))
        iconEntries->Add(entry);
}

void InlineIconText::OnPopulateMesh(ZorvoEngine::UI::VertexHelper& vertices)
{
    ZorvoEngine::UI::Text::OnPopulateMesh(vertices);
    iconsDirty = true;
    ParseIcons();
    for (int32_t i = 0; i < iconEntries->get_Count(); ++i)
    {
        Ref<InlineIconEntry> entry = iconEntries->get_Item(i);
        if (!CollapseGlyphQuad(vertices, entry->vertexIndex, firstVertex, lastVertex))
            continue;
        entry->firstVertexPosition = firstVertex.position;
        entry->lastVertexPosition = lastVertex.position;
    }
}

void InlineIconText::Update()
{
    if (!iconsDirty)
        return;
    SyncIconImages();
    PlaceIcons();
    iconEntries->Clear();
    iconsDirty = false;
}

void InlineIconText::SyncIconImages()
{
    for (int32_t i = iconImages->get_Count() - 1; i >= 0; --i)
        if (DeadImage(iconImages->get_Item(i)))
            iconImages->RemoveAt(i);
    iconImages->Clear();
    Ref<System::Array<Ref<Image>>> found = get_gameObject()->GetComponentsInSelfAndChildren<Image>();
    for (int32_t i = 0; i < found->GetLength(); ++i)
        iconImages->Add((*found)[i]);
    if (iconImages->get_Count() < iconEntries->get_Count())
        CreateIconImages(iconEntries->get_Count() - iconImages->get_Count());
    for (int32_t i = 0; i < iconImages->get_Count(); ++i)
        if (Ref<Image> image = iconImages->get_Item(i); !DeadImage(image))
            ZorvoEngine::BehaviourAPI::set_enabled(image, i < iconEntries->get_Count());
}

void InlineIconText::CreateIconImages(int32_t count)
{
    for (int32_t n = 0; n < count; ++n)
    {
        Ref<ZorvoEngine::GameObject> go = ZorvoEngine::UI::DefaultControlFactory::BuildImage(ZorvoEngine::UI::DefaultControlSprites{});
        go->set_layer(get_gameObject()->get_layer());
        if (Ref<RectTransform> rect = System::As<RectTransform>(go->get_transform()))
        {
            rect->SetParent(get_rectTransform(), false);
            rect->set_localPosition(Vector3{0, 0, 0});
            rect->set_localRotation(ZorvoEngine::Quaternion::FromEulerDegrees(0, 0, 0));
            rect->set_localScale(Vector3{1, 1, 1});
        }
        iconImages->Add(go->GetComponent<Image>());
    }
}

void InlineIconText::PlaceIcons()
{
    for (int32_t i = 0; i < iconEntries->get_Count() && i < iconImages->get_Count(); ++i)
    {
        Ref<InlineIconEntry> entry = iconEntries->get_Item(i);
        Ref<Image> image = iconImages->get_Item(i);
        if (DeadImage(image))
            continue;
        Ref<Sprite> sprite = image->get_sprite();
        if (Dead(sprite.Get()) ||
            !System::String::Equals(sprite->get_name(), entry->spriteName))
        {
            ISpriteSource* sprites = GetSpriteSource();
            sprite = sprites ? System::As<Sprite>(sprites->GetSprite(entry->spriteName)) : nullptr;
            image->set_sprite(sprite);
        }
        // A name that matches no sprite leaves the image without one, at no size.
        const ZorvoEngine::Rect r = Dead(sprite.Get()) ? ZorvoEngine::Rect{} : sprite->get_rect();
        Ref<RectTransform> rect = image->get_rectTransform();
        rect->set_sizeDelta(Vector2{r.m_Width, r.m_Height});
        rect->set_localScale(Vector3{entry->scale, entry->scale, 1});
        const Vector3 first = entry->firstVertexPosition, last = entry->lastVertexPosition;
        rect->set_anchoredPosition(Vector2{last.x + r.m_Width * 0.5f, last.y + (first.y - last.y) * 0.5f + entry->offsetY});
    }
}
} // namespace Game
