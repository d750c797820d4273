#include "ScriptingAPI/Bindings/GUISkinBindings.h"

#include "Platform/Managed/Exception.h"
#include "Runtime/IMGUI/InputEvent.h"
#include "Runtime/Mono/BuiltinResourceManager.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Serialization/TolerantReadTransfer.h"
#include "Runtime/Utilities/Log.h"
#include "ScriptingAPI/Bindings/GUIBindings.h"
#include "ScriptingAPI/Bindings/GUIStyleBindings.h"
#include "ScriptingAPI/Bindings/IMGUIBindings.h"
#include "ScriptingAPI/Bindings/TextGeneratorBindings.h"
#include "ScriptingAPI/Core/InternalCall.h"

#include <vector>

namespace ZorvoEngine
{
using System::Ref;

// ---- Settings ----

ZORVO_DEFINE_CLASS_IN(GUISettings, "ZorvoEngine.dll", "ZorvoEngine", "GUISettings")
{
    b.TypeAttributes(System::kTypeAttrPublic | System::kTypeAttrSerializable);
    ZORVO_FIELDS(ZORVO_GUISETTINGS_FIELDS)
    ZORVO_CTOR()
}

void GUISettings::Ctor()
{
    m_DoubleClickSelectsWord = true;
    m_TripleClickSelectsLine = true;
    m_CursorColor = Color{1, 1, 1, 1};
    m_CursorFlashSpeed = -1;
    m_SelectionColor = Color{0.5f, 0.5f, 1, 1};
}

float GUISettings::get_cursorFlashSpeed()
{
    if (m_CursorFlashSpeed >= 0)
        return m_CursorFlashSpeed;
    return ZORVO_ICALL(float(), "ZorvoEngine.GUISettings::Internal_GetCursorFlashSpeed()")();
}

// ---- Skin ----

namespace
{
struct GUISkinStatics
{
    Ref<GUIStyle> errorStyle;
    Ref<GUISkin> activeSkin;
    std::vector<Ref<System::Action<>>> skinChanged;
    Ref<GUISkin> defaultSkin;
    bool reportedMissingDefault = false;
};
GUISkinStatics& SkinStatics()
{
    static GUISkinStatics* statics = new GUISkinStatics();
    return *statics;
}

// Ordinal comparison without regard to letter case: both sides folded to upper case.
std::u16string SkinKey(System::String* name)
{
    if (name == nullptr)
        return std::u16string();
    Ref<System::String> upper = name->ToUpperInvariant();
    return std::u16string(upper->Chars(), size_t(upper->Length()));
}

bool SkinAlive(const GUISkin* skin) { return skin != nullptr && skin->IsAliveForEquality(); }
} // namespace

ZORVO_DEFINE_CLASS_IN(GUISkin, "ZorvoEngine.dll", "ZorvoEngine", "GUISkin")
{
    ZORVO_FIELDS(ZORVO_GUISKIN_FIELDS)
    ZORVO_CTOR()
    ZORVO_METHOD(OnEnable)
}

const char16_t* GUISkin::SlotName(Slot slot)
{
    static const char16_t* names[kSlotCount] = {u"box",
                                                u"button",
                                                u"toggle",
                                                u"label",
                                                u"window",
                                                u"textfield",
                                                u"textarea",
                                                u"horizontalslider",
                                                u"horizontalsliderthumb",
                                                u"verticalslider",
                                                u"verticalsliderthumb",
                                                u"horizontalscrollbar",
                                                u"horizontalscrollbarthumb",
                                                u"horizontalscrollbarleftbutton",
                                                u"horizontalscrollbarrightbutton",
                                                u"verticalscrollbar",
                                                u"verticalscrollbarthumb",
                                                u"verticalscrollbarupbutton",
                                                u"verticalscrollbardownbutton",
                                                u"scrollview"};
    return slot >= 0 && slot < kSlotCount ? names[slot] : u"";
}

void GUISkin::Ctor()
{
    m_Settings = System::New<GUISettings>();
    m_CustomStyles = System::Array<Ref<GUIStyle>>::New(1);
}

Ref<GUIStyle>& GUISkin::SlotRef(Slot slot)
{
    switch (slot)
    {
    case kBox: return m_box;
    case kButton: return m_button;
    case kToggle: return m_toggle;
    case kLabel: return m_label;
    case kWindow: return m_window;
    case kTextField: return m_textField;
    case kTextArea: return m_textArea;
    case kHorizontalSlider: return m_horizontalSlider;
    case kHorizontalSliderThumb: return m_horizontalSliderThumb;
    case kVerticalSlider: return m_verticalSlider;
    case kVerticalSliderThumb: return m_verticalSliderThumb;
    case kHorizontalScrollbar: return m_horizontalScrollbar;
    case kHorizontalScrollbarThumb: return m_horizontalScrollbarThumb;
    case kHorizontalScrollbarLeftButton: return m_horizontalScrollbarLeftButton;
    case kHorizontalScrollbarRightButton: return m_horizontalScrollbarRightButton;
    case kVerticalScrollbar: return m_verticalScrollbar;
    case kVerticalScrollbarThumb: return m_verticalScrollbarThumb;
    case kVerticalScrollbarUpButton: return m_verticalScrollbarUpButton;
    case kVerticalScrollbarDownButton: return m_verticalScrollbarDownButton;
    case kScrollView: break;
    case kSlotCount: break;
    }
    return m_ScrollView;
}

Ref<GUIStyle> GUISkin::GetSlot(Slot slot) { return SlotRef(slot); }
void GUISkin::SetSlot(Slot slot, GUIStyle* style)
{
    SlotRef(slot) = style;
    Refresh();
}

Ref<Font> GUISkin::get_font() { return m_Font; }

void GUISkin::set_font(Font* font)
{
    m_Font = font;
    GUISkin* active = SkinStatics().activeSkin.Get();
    if (SkinAlive(active) && active->GetInstanceID() == GetInstanceID())
        GUIStyle::SetDefaultFont(font);
    Refresh();
}

void GUISkin::set_customStyles(const Ref<System::Array<Ref<GUIStyle>>>& styles)
{
    m_CustomStyles = styles;
    Refresh();
}

void GUISkin::Refresh()
{
    if (m_CustomStyles.Get() == nullptr)
        LogString("This skin's custom style list is null; only its slot styles can be found by name.");
    RebuildStyleTable();
}

void GUISkin::RebuildStyleTable()
{
    for (int32_t i = 0; i < kSlotCount; ++i)
        if (SlotRef(Slot(i)).Get() == nullptr)
            SlotRef(Slot(i)) = System::New<GUIStyle>();
    m_Styles.clear();
    for (int32_t i = 0; i < kSlotCount; ++i)
    {
        Ref<System::String> name = System::String::New(SlotName(Slot(i)));
        m_Styles[SkinKey(name.Get())] = SlotRef(Slot(i));
        SlotRef(Slot(i))->set_name(name.Get());
    }
    if (m_CustomStyles.Get() != nullptr)
        for (int32_t i = 0; i < m_CustomStyles->GetLength(); ++i)
        {
            const Ref<GUIStyle>& style = (*m_CustomStyles)[i];
            if (style.Get() == nullptr)
                continue;
            m_Styles[SkinKey(style->get_name().Get())] = style;
        }
    m_HasTable = true;
    Ref<GUIStyle> error = get_errorStyle();
    error->set_stretchHeight(true);
    error->get_normal()->set_textColor(Color{1, 0, 0, 1});
}

Ref<GUIStyle> GUISkin::LookUpStyle(System::String* name)
{
    if (!SkinAlive(this))
    {
        ErrorString("A style was looked up in a skin that no longer exists.");
        return nullptr;
    }
    if (!m_HasTable)
        RebuildStyleTable();
    auto it = m_Styles.find(SkinKey(name));
    return it != m_Styles.end() ? it->second : nullptr;
}

Ref<GUIStyle> GUISkin::StyleByName(System::String* name)
{
    Ref<GUIStyle> style = LookUpStyle(name);
    if (style.Get() != nullptr)
        return style;
    Ref<Event> current = Event::get_current();
    const std::string type = current.Get() != nullptr ? std::to_string(current->get_type()) : std::string("none");
    WarningString("No style named '" + (name != nullptr ? name->ToUtf8() : std::string()) + "' in the skin '" +
                  (SkinAlive(this) ? get_name()->ToUtf8() : std::string()) + "' (event " + type + "); the error style is used.");
    return get_errorStyle();
}

void GUISkin::Activate()
{
    GUISkinStatics& statics = SkinStatics();
    statics.activeSkin = this;
    GUIStyle::SetDefaultFont(m_Font.Get());
    const std::vector<Ref<System::Action<>>> callbacks = statics.skinChanged;
    for (const Ref<System::Action<>>& callback : callbacks)
        if (callback.Get() != nullptr)
            callback->Invoke();
}

std::vector<Ref<GUIStyle>> GUISkin::EnumerateStyles()
{
    if (!m_HasTable)
        RebuildStyleTable();
    std::vector<Ref<GUIStyle>> styles;
    styles.reserve(m_Styles.size());
    for (const auto& entry : m_Styles)
        styles.push_back(entry.second);
    return styles;
}

Ref<GUIStyle> GUISkin::get_errorStyle()
{
    Ref<GUIStyle>& style = SkinStatics().errorStyle;
    if (style.Get() == nullptr)
        style = System::New<GUIStyle>();
    return style;
}
Ref<GUISkin> GUISkin::get_activeSkin() { return SkinStatics().activeSkin; }
void GUISkin::AddSkinChanged(const Ref<System::Action<>>& callback) { SkinStatics().skinChanged.push_back(callback); }
void GUISkin::RemoveSkinChanged(const Ref<System::Action<>>& callback)
{
    auto& list = SkinStatics().skinChanged;
    for (auto it = list.end(); it != list.begin();)
        if ((--it)->Get() == callback.Get())
        {
            list.erase(it);
            return;
        }
}

// ---- The default skin ----

Ref<GUISkin> GetDefaultGUISkin()
{
    GUISkinStatics& statics = SkinStatics();
    if (SkinAlive(statics.defaultSkin.Get()))
        return statics.defaultSkin;
    statics.defaultSkin = nullptr;
    if (::Object* resource = GetBuiltinResourceManager().GetResource(114, "GameSkin/GameSkin.guiskin"))
        if (System::Object* instance = GetScriptingObjectOf(resource))
            statics.defaultSkin = System::As<GUISkin>(Ref<System::Object>(instance));
    if (statics.defaultSkin.Get() == nullptr)
    {
        // No built-in skin here: one made in code with default styles takes its place.
        if (!statics.reportedMissingDefault)
        {
            statics.reportedMissingDefault = true;
            WarningString("The built-in GUI skin is missing; a skin with default styles is used instead.");
        }
        statics.defaultSkin = ScriptableObject::CreateInstance<GUISkin>();
        if (statics.defaultSkin.Get() != nullptr)
            statics.defaultSkin->RebuildStyleTable();
    }
    return statics.defaultSkin;
}

// ---- The GUI's skin ----

Ref<GUISkin> GUI::s_Skin;

Ref<GUISkin> GUI::get_skin()
{
    GUIUtility::CheckInsideGUI();
    return s_Skin;
}
void GUI::set_skin(GUISkin* skin)
{
    GUIUtility::CheckInsideGUI();
    ApplySkin(skin);
}
void GUI::ApplySkin(GUISkin* skin)
{
    Ref<GUISkin> chosen = skin;
    if (!SkinAlive(skin))
        chosen = GUIUtility::GetDefaultSkin();
    s_Skin = chosen;
    if (chosen.Get() != nullptr)
        chosen->Activate();
}

Ref<GUIStyle> GUI::SkinSlot(int32_t slot)
{
    if (s_Skin.Get() == nullptr)
        System::ThrowNullReferenceException();
    return s_Skin->GetSlot(GUISkin::Slot(slot));
}

Ref<GUISkin> GUIUtility::GetDefaultSkin()
{
    return ZORVO_ICALL(Ref<GUISkin>(int32_t), "ZorvoEngine.GUIUtility::Internal_GetDefaultSkin()")(currentSkinMode);
}

namespace
{
Ref<GUISkin> GUIUtility_Internal_GetDefaultSkin(int32_t) { return GetDefaultGUISkin(); }
} // namespace

void RegisterGUISkinInternalCalls()
{
    System::RegisterTypedInternalCall("ZorvoEngine.GUIUtility::Internal_GetDefaultSkin", &GUIUtility_Internal_GetDefaultSkin);
    RegisterRenamedField("GUISkin", "customStyles", "m_CustomStyles");
}
} // namespace ZorvoEngine
