#include "ScriptingAPI/Bindings/GUIStyleBindings.h"

#include "Platform/Managed/Exception.h"
#include "Platform/Managed/Runtime.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/IMGUI/IMGUIModule.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/ScriptingGlue.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Utilities/Log.h"
#include "ScriptingAPI/Bindings/GUISkinBindings.h"
#include "ScriptingAPI/Bindings/IMGUIBindings.h"
#include "ScriptingAPI/Core/InternalCall.h"
#include "Runtime/IMGUI/GUIStyleTransfer.h"
#include "Runtime/Mono/ScriptBuiltinFieldType.h"

#include <cstddef>

#include <cmath>

namespace ZorvoEngine
{
using System::Ref;
using NativeStyle = ::GUIStyle;
using NativeState = ::GUIStyleState;
using NativeOffset = ::GUIRectOffset;

namespace
{
template<class T, class W>
T& GUIRecordOf(W* self)
{
    if (self == nullptr || self->m_Ptr == nullptr)
        RaiseNullReferenceException("GetRef");
    return *static_cast<T*>(self->m_Ptr);
}
NativeStyle& StyleAt(void* address)
{
    if (address == nullptr)
        RaiseNullReferenceException("GetRef");
    return *static_cast<NativeStyle*>(address);
}

// The one native content every call fills: valid only during the call.
::GUIContent& GUIContentFromScript(GUIContent* content)
{
    static ::GUIContent native;
    native = ::GUIContent();
    if (content == nullptr)
    {
        WarningString("GUIContent is null. Use GUIContent.none.");
        return native;
    }
    if (System::String* text = content->m_Text.Get())
    {
        native.text = reinterpret_cast<const uint16_t*>(text->Chars());
        native.textLength = text->Length();
    }
    if (System::String* tooltip = content->m_Tooltip.Get())
    {
        native.tooltip = reinterpret_cast<const uint16_t*>(tooltip->Chars());
        native.tooltipLength = tooltip->Length();
    }
    if (content->m_Image.Get() != nullptr)
        native.image = GetManagedInstanceID(content->m_Image.Get());
    return native;
}

Rectf GUIRectf(const Rect* r) { return Rectf(r->m_XMin, r->m_YMin, r->m_Width, r->m_Height); }
Rect GUIScriptRect(const Rectf& r) { return Rect::Make(r.x, r.y, r.width, r.height); }

// An index outside the record raises the index error rather than reaching past the style.
NativeState& StyleState(NativeStyle& s, int i)
{
    NativeState* states[8] = {&s.m_Normal, &s.m_Hover, &s.m_Active, &s.m_Focused, &s.m_OnNormal, &s.m_OnHover, &s.m_OnActive, &s.m_OnFocused};
    if (i < 0 || i > 7)
        System::ThrowIndexOutOfRangeException();
    return *states[i];
}
NativeOffset& StyleOffset(NativeStyle& s, int i)
{
    NativeOffset* offsets[4] = {&s.m_Border, &s.m_Margin, &s.m_Padding, &s.m_Overflow};
    if (i < 0 || i > 3)
        System::ThrowIndexOutOfRangeException();
    return *offsets[i];
}

// ---- RectOffset ----
void RectOffset_Init(RectOffset* self) { self->m_Ptr = ZORVO_NEW(NativeOffset, kMemDefault)(); }
void RectOffset_Cleanup(RectOffset* self)
{
    if (self != nullptr && self->m_Ptr != nullptr)
        ZORVO_DELETE(static_cast<NativeOffset*>(self->m_Ptr), kMemDefault);
    if (self != nullptr)
        self->m_Ptr = nullptr;
}
#define ZORVO_OFFSET_ACCESS(Name)                                                                        \
    int32_t RectOffset_get_##Name(RectOffset* self) { return GUIRecordOf<NativeOffset>(self).Name; }   \
    void RectOffset_set_##Name(RectOffset* self, int32_t v) { GUIRecordOf<NativeOffset>(self).Name = v; }
ZORVO_OFFSET_ACCESS(left)
ZORVO_OFFSET_ACCESS(right)
ZORVO_OFFSET_ACCESS(top)
ZORVO_OFFSET_ACCESS(bottom)
#undef ZORVO_OFFSET_ACCESS
int32_t RectOffset_get_horizontal(RectOffset* self)
{
    const NativeOffset& o = GUIRecordOf<NativeOffset>(self);
    return o.left + o.right;
}
int32_t RectOffset_get_vertical(RectOffset* self)
{
    const NativeOffset& o = GUIRecordOf<NativeOffset>(self);
    return o.top + o.bottom;
}
Rect RectOffset_Add(RectOffset* self, const Rect* r) { return GUIScriptRect(GUIRecordOf<NativeOffset>(self).Add(GUIRectf(r))); }
Rect RectOffset_Remove(RectOffset* self, const Rect* r) { return GUIScriptRect(GUIRecordOf<NativeOffset>(self).Remove(GUIRectf(r))); }

// ---- GUIStyleState ----
void GUIStyleState_Init(GUIStyleState* self) { self->m_Ptr = ZORVO_NEW(NativeState, kMemDefault)(); }
void GUIStyleState_Cleanup(GUIStyleState* self)
{
    if (self != nullptr && self->m_Ptr != nullptr)
        ZORVO_DELETE(static_cast<NativeState*>(self->m_Ptr), kMemDefault);
    if (self != nullptr)
        self->m_Ptr = nullptr;
}
void GUIStyleState_SetBackgroundInternal(GUIStyleState* self, Object* texture)
{
    GUIRecordOf<NativeState>(self).background = texture != nullptr ? GetManagedInstanceID(texture) : 0;
}
Ref<Object> GUIStyleState_GetBackgroundInternal(GUIStyleState* self)
{
    const int id = GUIRecordOf<NativeState>(self).background;
    ::Object* texture = id != 0 ? DerefInstanceID(id) : nullptr;
    return texture != nullptr ? Ref<Object>(static_cast<Object*>(GetScriptingObjectOf(texture))) : Ref<Object>();
}
void GUIStyleState_set_textColor(GUIStyleState* self, const Color* c)
{
    GUIRecordOf<NativeState>(self).textColor = ColorRGBAf(c->r, c->g, c->b, c->a);
}

// ---- GUIStyle ----
void GUIStyle_Init(GUIStyle* self) { self->m_Ptr = ZORVO_NEW(NativeStyle, kMemDefault)(); }
void GUIStyle_InitCopy(GUIStyle* self, GUIStyle* other)
{
    self->m_Ptr = ZORVO_NEW(NativeStyle, kMemDefault)(GUIRecordOf<NativeStyle>(other));
}
void GUIStyle_Cleanup(GUIStyle* self)
{
    if (self != nullptr && self->m_Ptr != nullptr)
        ZORVO_DELETE(static_cast<NativeStyle*>(self->m_Ptr), kMemDefault);
    if (self != nullptr)
        self->m_Ptr = nullptr;
}
Ref<System::String> GUIStyle_get_name(GUIStyle* self) { return ScriptingStringNew(GUIRecordOf<NativeStyle>(self).m_Name.c_str()); }
void GUIStyle_set_name(GUIStyle* self, const System::String* name)
{
    GUIRecordOf<NativeStyle>(self).m_Name = name != nullptr ? ScriptingStringToUtf8(name) : std::string();
}
void* GUIStyle_GetStyleStatePtr(GUIStyle* self, int32_t i) { return &StyleState(GUIRecordOf<NativeStyle>(self), i); }
void* GUIStyle_GetRectOffsetPtr(GUIStyle* self, int32_t i) { return &StyleOffset(GUIRecordOf<NativeStyle>(self), i); }
void GUIStyle_AssignRectOffset(GUIStyle* self, int32_t i, void* source)
{
    if (source == nullptr)
        RaiseNullReferenceException("GetRef");
    StyleOffset(GUIRecordOf<NativeStyle>(self), i) = *static_cast<NativeOffset*>(source);
}
int32_t GUIStyle_get_imagePosition(GUIStyle* self) { return GUIRecordOf<NativeStyle>(self).m_ImagePosition; }
void GUIStyle_set_alignment(GUIStyle* self, int32_t v) { GUIRecordOf<NativeStyle>(self).m_Alignment = v; }
int32_t GUIStyle_get_wordWrap(GUIStyle* self) { return GUIRecordOf<NativeStyle>(self).m_WordWrap ? 1 : 0; }
void GUIStyle_set_wordWrap(GUIStyle* self, int32_t v) { GUIRecordOf<NativeStyle>(self).m_WordWrap = v != 0; }
void GUIStyle_get_contentOffset(GUIStyle* self, Vector2* out)
{
    const Vector2f v = GUIRecordOf<NativeStyle>(self).m_ContentOffset;
    *out = {v.x, v.y};
}
void GUIStyle_set_contentOffset(GUIStyle* self, const Vector2* v) { GUIRecordOf<NativeStyle>(self).m_ContentOffset = Vector2f(v->x, v->y); }
void GUIStyle_set_clipOffset(GUIStyle* self, const Vector2* v) { GUIRecordOf<NativeStyle>(self).m_ClipOffset = Vector2f(v->x, v->y); }
float GUIStyle_get_fixedWidth(GUIStyle* self) { return GUIRecordOf<NativeStyle>(self).m_FixedWidth; }
float GUIStyle_get_fixedHeight(GUIStyle* self) { return GUIRecordOf<NativeStyle>(self).m_FixedHeight; }
void GUIStyle_set_fixedHeight(GUIStyle* self, float v) { GUIRecordOf<NativeStyle>(self).m_FixedHeight = v; }
int32_t GUIStyle_get_stretchWidth(GUIStyle* self) { return GUIRecordOf<NativeStyle>(self).m_StretchWidth ? 1 : 0; }
void GUIStyle_set_stretchWidth(GUIStyle* self, int32_t v) { GUIRecordOf<NativeStyle>(self).m_StretchWidth = v != 0; }
int32_t GUIStyle_get_stretchHeight(GUIStyle* self) { return GUIRecordOf<NativeStyle>(self).m_StretchHeight ? 1 : 0; }
void GUIStyle_set_stretchHeight(GUIStyle* self, int32_t v) { GUIRecordOf<NativeStyle>(self).m_StretchHeight = v != 0; }
void GUIStyle_set_fontSize(GUIStyle* self, int32_t v) { GUIRecordOf<NativeStyle>(self).m_FontSize = v; }
void GUIStyle_set_fontStyle(GUIStyle* self, int32_t v) { GUIRecordOf<NativeStyle>(self).m_FontStyle = v; }
void GUIStyle_SetFontInternal(GUIStyle* self, Object* font)
{
    GUIRecordOf<NativeStyle>(self).m_Font = font != nullptr ? GetManagedInstanceID(font) : 0;
}
Ref<Object> GUIStyle_GetFontInternal(GUIStyle* self)
{
    ::Object* font = FindObjectInRegistry(GUIRecordOf<NativeStyle>(self).m_Font);
    return font != nullptr ? Ref<Object>(static_cast<Object*>(GetScriptingObjectOf(font))) : Ref<Object>();
}
void GUIStyle_SetDefaultFont(Object* font) { SetGUIStyleDefaultFont(font != nullptr ? GetManagedInstanceID(font) : 0); }
float GUIStyle_Internal_GetLineHeight(void* style) { return StyleAt(style).GetLineHeight(); }

struct GUIStyleDrawArguments
{
    void* target;
    Rect position;
    int32_t isHover, isActive, on, hasKeyboardFocus;
};
void GUIStyle_Internal_Draw(GUIContent* content, const GUIStyleDrawArguments* a)
{
    StyleAt(a->target).Draw(GUIRectf(&a->position), GUIContentFromScript(content), a->isHover != 0, a->isActive != 0, a->on != 0,
                            a->hasKeyboardFocus != 0);
}
void GUIStyle_Internal_Draw2(void* style, const Rect* position, GUIContent* content, int32_t id, int32_t on)
{
    StyleAt(style).DrawByControlID(GUIRectf(position), GUIContentFromScript(content), id, on != 0);
}
struct GUIStyleTextSelectionArguments
{
    void* target;
    Rect position;
    int32_t firstPos, lastPos;
    Color cursorColor, selectionColor;
    int32_t isHover, isActive, on, hasKeyboardFocus, drawSelectionAsComposition;
};
ColorRGBAf GUIStyleNativeColor(const Color& c) { return ColorRGBAf(c.r, c.g, c.b, c.a); }
void GUIStyle_Internal_DrawWithTextSelection(GUIContent* content, const GUIStyleTextSelectionArguments* a)
{
    if (GetGUIStatePtr() == nullptr)
        RaiseNullReferenceException("GetRef");
    StyleAt(a->target).DrawWithTextSelection(GUIRectf(&a->position), GUIContentFromScript(content), a->isHover != 0,
                                             a->isActive != 0, a->on != 0, a->hasKeyboardFocus != 0,
                                             a->drawSelectionAsComposition != 0, a->firstPos, a->lastPos,
                                             GUIStyleNativeColor(a->cursorColor), GUIStyleNativeColor(a->selectionColor));
}
void GUIStyle_Internal_DrawCursor(void* style, const Rect* position, GUIContent* content, int32_t index, const Color* color)
{
    if (GetGUIStatePtr() == nullptr)
        RaiseNullReferenceException("GetRef");
    StyleAt(style).DrawCursor(GUIRectf(position), GUIContentFromScript(content), index, GUIStyleNativeColor(*color));
}
void GUIStyle_Internal_GetCursorPixelPosition(void* style, const Rect* position, GUIContent* content, int32_t index, Vector2* out)
{
    const Vector2f p = StyleAt(style).GetCursorPixelPosition(GUIRectf(position), GUIContentFromScript(content), index);
    *out = {p.x, p.y};
}
int32_t GUIStyle_Internal_GetCursorStringIndex(void* style, const Rect* position, GUIContent* content, const Vector2* point)
{
    return StyleAt(style).GetCursorStringIndex(GUIRectf(position), GUIContentFromScript(content), Vector2f(point->x, point->y));
}

float GUIStyle_Internal_GetCursorFlashOffset()
{
    GUIManager* manager = GetGUIManagerPtr();
    return manager != nullptr ? manager->GetCursorFlashTime() : 0.0f;
}
void GUIStyle_Internal_CalcSize(void* style, GUIContent* content, Vector2* out)
{
    const Vector2f size = StyleAt(style).CalcSize(GUIContentFromScript(content));
    *out = {size.x, size.y};
}
float GUIStyle_Internal_CalcHeight(void* style, GUIContent* content, float width)
{
    return StyleAt(style).CalcHeight(GUIContentFromScript(content), width);
}
void GUIStyle_Internal_CalcMinMaxWidth(void* style, GUIContent* content, float* minWidth, float* maxWidth)
{
    StyleAt(style).CalcMinMaxWidth(GUIContentFromScript(content), *minWidth, *maxWidth);
}

// ---- GUI's native controls ----
void GUI_INTERNAL_CALL_DoLabel(const Rect* position, GUIContent* content, void* style)
{
    if (GetGUIStatePtr() == nullptr)
        RaiseNullReferenceException("GetRef");
    ::DoLabel(GUIRectf(position), GUIContentFromScript(content), StyleAt(style));
}
int32_t GUI_INTERNAL_CALL_DoButton(const Rect* position, GUIContent* content, void* style)
{
    if (GetGUIStatePtr() == nullptr)
        RaiseNullReferenceException("GetRef");
    return ::DoButton(GUIRectf(position), &GUIContentFromScript(content), &StyleAt(style)) ? 1 : 0;
}
int32_t GUI_INTERNAL_CALL_DoToggle(const Rect* position, int32_t id, int32_t value, GUIContent* content, void* style)
{
    if (GetGUIStatePtr() == nullptr)
        RaiseNullReferenceException("GetRef");
    return ::DoToggle(GUIRectf(position), id, value != 0, &GUIContentFromScript(content), &StyleAt(style)) ? 1 : 0;
}

Ref<GUIContent>& GUIContentNoneSlot()
{
    static Ref<GUIContent>* none = new Ref<GUIContent>();
    return *none;
}
Ref<GUIStyle>& GUIStyleNoneSlot()
{
    static Ref<GUIStyle>* none = new Ref<GUIStyle>();
    return *none;
}
} // namespace

const void* GUIContentForNative(GUIContent* content) { return &GUIContentFromScript(content); }

// ---- Script classes ----

ZORVO_DEFINE_CLASS_IN(GUIContent, "ZorvoEngine.dll", "ZorvoEngine", "GUIContent")
{
    ZORVO_FIELDS(ZORVO_GUICONTENT_FIELDS)
    ZORVO_CTOR()
}
void GUIContent::Ctor()
{
    m_Text = System::String::New(u"");
    m_Tooltip = System::String::New(u"");
}
void GUIContent::Ctor(const Ref<System::String>& text)
{
    Ctor();
    m_Text = text;
}
void GUIContent::CopyFrom(GUIContent* other)
{
    if (other == nullptr)
        System::ThrowNullReferenceException();
    m_Text = other->m_Text;
    m_Image = other->m_Image;
    m_Tooltip = other->m_Tooltip;
}
namespace
{
Ref<GUIContent>& GUIContentScratch(int index)
{
    static Ref<GUIContent>* slots = new Ref<GUIContent>[3];
    if (slots[index].Get() == nullptr)
        slots[index] = System::New<GUIContent>();
    return slots[index];
}
} // namespace
Ref<GUIContent> GUIContent::Temp(const System::Ref<System::String>& text)
{
    Ref<GUIContent>& content = GUIContentScratch(0);
    content->m_Text = text;
    content->m_Tooltip = System::String::New(u"");
    return content;
}
Ref<GUIContent> GUIContent::Temp(ZorvoEngine::Object* image)
{
    Ref<GUIContent>& content = GUIContentScratch(1);
    content->m_Image = image;
    content->m_Tooltip = System::String::New(u"");
    return content;
}
Ref<System::Array<Ref<GUIContent>>> GUIContent::Temp(System::Array<Ref<System::String>>* texts)
{
    if (texts == nullptr)
        System::ThrowNullReferenceException();
    Ref<System::Array<Ref<GUIContent>>> contents = System::Array<Ref<GUIContent>>::New(texts->GetLength());
    for (int32_t i = 0; i < texts->GetLength(); ++i)
        (*contents)[i] = System::New<GUIContent>((*texts)[i]);
    return contents;
}
void GUIContent::ClearStaticCache()
{
    GUIContentScratch(0)->m_Text = nullptr;
    GUIContentScratch(0)->m_Tooltip = System::String::New(u"");
    GUIContentScratch(1)->m_Image = nullptr;
    GUIContentScratch(1)->m_Tooltip = System::String::New(u"");
    GUIContentScratch(2)->m_Text = nullptr;
    GUIContentScratch(2)->m_Image = nullptr;
}
Ref<GUIContent> GUIContent::get_none()
{
    if (GUIContentNoneSlot().Get() == nullptr)
        GUIContentNoneSlot() = System::New<GUIContent>(System::String::New(u""));
    return GUIContentNoneSlot();
}

ZORVO_DEFINE_CLASS_IN(GUIStyleState, "ZorvoEngine.dll", "ZorvoEngine", "GUIStyleState")
{
    ZORVO_FIELDS(ZORVO_NATIVE_RECORD_FIELDS)
    ZORVO_CTOR()
}
void GUIStyleState::Ctor() { ZORVO_ICALL(void(GUIStyleState*), "ZorvoEngine.GUIStyleState::Init()")(this); }
void GUIStyleState::Ctor(GUIStyle* owner, void* address)
{
    m_SourceStyle = Ref<GUIStyle>(owner);
    m_Ptr = address;
    m_Background = ZORVO_ICALL(Ref<ZorvoEngine::Object>(GUIStyleState*), "ZorvoEngine.GUIStyleState::GetBackgroundInternal()")(this);
}
GUIStyleState::~GUIStyleState()
{
    using Fn = void(GUIStyleState*);
    if (m_SourceStyle.Get() == nullptr)
        if (Fn* cleanup = System::ResolveTypedInternalCall<Fn>("ZorvoEngine.GUIStyleState::Cleanup()"))
            cleanup(this);
}
Ref<ZorvoEngine::Object> GUIStyleState::get_background() { return m_Background; }
void GUIStyleState::set_background(ZorvoEngine::Object* texture)
{
    ZORVO_ICALL(void(GUIStyleState*, ZorvoEngine::Object*), "ZorvoEngine.GUIStyleState::SetBackgroundInternal()")(this, texture);
    m_Background = Ref<ZorvoEngine::Object>(texture);
}
void GUIStyleState::set_textColor(Color color)
{
    ZORVO_ICALL(void(GUIStyleState*, const Color*), "ZorvoEngine.GUIStyleState::INTERNAL_set_textColor()")(this, &color);
}

ZORVO_DEFINE_CLASS_IN(RectOffset, "ZorvoEngine.dll", "ZorvoEngine", "RectOffset")
{
    ZORVO_FIELDS(ZORVO_NATIVE_RECORD_FIELDS)
    ZORVO_CTOR()
}
void RectOffset::Ctor() { ZORVO_ICALL(void(RectOffset*), "ZorvoEngine.RectOffset::Init()")(this); }
void RectOffset::Ctor(int32_t left, int32_t right, int32_t top, int32_t bottom)
{
    Ctor();
    set_left(left);
    set_right(right);
    set_top(top);
    set_bottom(bottom);
}
void RectOffset::Ctor(GUIStyle* owner, void* address)
{
    m_SourceStyle = Ref<GUIStyle>(owner);
    m_Ptr = address;
}
RectOffset::~RectOffset()
{
    using Fn = void(RectOffset*);
    if (m_SourceStyle.Get() == nullptr)
        if (Fn* cleanup = System::ResolveTypedInternalCall<Fn>("ZorvoEngine.RectOffset::Cleanup()"))
            cleanup(this);
}
#define ZORVO_OFFSET_MEMBER(Name)                                                                              \
    int32_t RectOffset::get_##Name() { return ZORVO_ICALL(int32_t(RectOffset*), "ZorvoEngine.RectOffset::get_" #Name "()")(this); } \
    void RectOffset::set_##Name(int32_t v) { ZORVO_ICALL(void(RectOffset*, int32_t), "ZorvoEngine.RectOffset::set_" #Name "()")(this, v); }
ZORVO_OFFSET_MEMBER(left)
ZORVO_OFFSET_MEMBER(right)
ZORVO_OFFSET_MEMBER(top)
ZORVO_OFFSET_MEMBER(bottom)
#undef ZORVO_OFFSET_MEMBER
int32_t RectOffset::get_horizontal() { return ZORVO_ICALL(int32_t(RectOffset*), "ZorvoEngine.RectOffset::get_horizontal()")(this); }
int32_t RectOffset::get_vertical() { return ZORVO_ICALL(int32_t(RectOffset*), "ZorvoEngine.RectOffset::get_vertical()")(this); }
Rect RectOffset::Add(Rect rect)
{
    return ZORVO_ICALL(Rect(RectOffset*, const Rect*), "ZorvoEngine.RectOffset::INTERNAL_CALL_Add()")(this, &rect);
}
Rect RectOffset::Remove(Rect rect)
{
    return ZORVO_ICALL(Rect(RectOffset*, const Rect*), "ZorvoEngine.RectOffset::INTERNAL_CALL_Remove()")(this, &rect);
}

ZORVO_DEFINE_CLASS_IN(GUIStyle, "ZorvoEngine.dll", "ZorvoEngine", "GUIStyle")
{
    ZORVO_FIELDS(ZORVO_NATIVE_RECORD_FIELDS)
    ZORVO_CTOR()
    ZORVO_METHOD(InternalOnAfterDeserialize)
}
void GUIStyle::InternalOnAfterDeserialize()
{
    for (System::WeakRef<GUIStyleState>& state : m_States)
        state = System::WeakRef<GUIStyleState>();
    for (System::WeakRef<RectOffset>& offset : m_Offsets)
        offset = System::WeakRef<RectOffset>();
    m_FontCache = nullptr;
}
void GUIStyle::Ctor() { ZORVO_ICALL(void(GUIStyle*), "ZorvoEngine.GUIStyle::Init()")(this); }
void GUIStyle::Ctor(GUIStyle* other) { ZORVO_ICALL(void(GUIStyle*, GUIStyle*), "ZorvoEngine.GUIStyle::InitCopy()")(this, other); }
GUIStyle::~GUIStyle()
{
    // The state and offset wrappers borrow this record and hold this style: none is left by now.
    using Fn = void(GUIStyle*);
    if (Fn* cleanup = System::ResolveTypedInternalCall<Fn>("ZorvoEngine.GUIStyle::Cleanup()"))
        cleanup(this);
}
Ref<GUIStyle> GUIStyle::get_none()
{
    if (GUIStyleNoneSlot().Get() == nullptr)
        GUIStyleNoneSlot() = System::New<GUIStyle>();
    return GUIStyleNoneSlot();
}
Ref<GUIStyleState> GUIStyle::State(int32_t index)
{
    if (Ref<GUIStyleState> cached = m_States[index].Lock(); cached.Get() != nullptr)
        return cached;
    void* address = ZORVO_ICALL(void*(GUIStyle*, int32_t), "ZorvoEngine.GUIStyle::GetStyleStatePtr()")(this, index);
    Ref<GUIStyleState> state = System::NewUninitialized<GUIStyleState>();
    state->Ctor(this, address);
    m_States[index] = state;
    return state;
}
Ref<RectOffset> GUIStyle::Offset(int32_t index)
{
    if (Ref<RectOffset> cached = m_Offsets[index].Lock(); cached.Get() != nullptr)
        return cached;
    void* address = ZORVO_ICALL(void*(GUIStyle*, int32_t), "ZorvoEngine.GUIStyle::GetRectOffsetPtr()")(this, index);
    Ref<RectOffset> offset = System::NewUninitialized<RectOffset>();
    offset->Ctor(this, address);
    m_Offsets[index] = offset;
    return offset;
}
void GUIStyle::AssignOffset(int32_t index, RectOffset* offset)
{
    if (offset == nullptr)
        System::ThrowNullReferenceException();
    ZORVO_ICALL(void(GUIStyle*, int32_t, void*), "ZorvoEngine.GUIStyle::AssignRectOffset()")(this, index, offset->m_Ptr);
}
Ref<ZorvoEngine::Object> GUIStyle::get_font() { return ZORVO_ICALL(Ref<ZorvoEngine::Object>(GUIStyle*), "ZorvoEngine.GUIStyle::GetFontInternal()")(this); }
void GUIStyle::set_font(ZorvoEngine::Object* font)
{
    ZORVO_ICALL(void(GUIStyle*, ZorvoEngine::Object*), "ZorvoEngine.GUIStyle::SetFontInternal()")(this, font);
    m_FontCache = Ref<ZorvoEngine::Object>(font);
}
float GUIStyle::get_lineHeight()
{
    return std::nearbyint(ZORVO_ICALL(float(void*), "ZorvoEngine.GUIStyle::Internal_GetLineHeight()")(m_Ptr));
}
Ref<System::String> GUIStyle::get_name() { return ZORVO_ICALL(Ref<System::String>(GUIStyle*), "ZorvoEngine.GUIStyle::get_name()")(this); }
void GUIStyle::set_name(System::String* name)
{
    ZORVO_ICALL(void(GUIStyle*, const System::String*), "ZorvoEngine.GUIStyle::set_name()")(this, name);
}
int32_t GUIStyle::get_imagePosition() { return ZORVO_ICALL(int32_t(GUIStyle*), "ZorvoEngine.GUIStyle::get_imagePosition()")(this); }
void GUIStyle::set_alignment(int32_t anchor) { ZORVO_ICALL(void(GUIStyle*, int32_t), "ZorvoEngine.GUIStyle::set_alignment()")(this, anchor); }
bool GUIStyle::get_wordWrap() { return ZORVO_ICALL(int32_t(GUIStyle*), "ZorvoEngine.GUIStyle::get_wordWrap()")(this) != 0; }
void GUIStyle::set_wordWrap(bool v) { ZORVO_ICALL(void(GUIStyle*, int32_t), "ZorvoEngine.GUIStyle::set_wordWrap()")(this, v ? 1 : 0); }
Vector2 GUIStyle::get_contentOffset()
{
    return InternalCallResult<Vector2>(
        ZORVO_ICALL(void(GUIStyle*, Vector2*), "ZorvoEngine.GUIStyle::INTERNAL_get_contentOffset()"), this);
}
void GUIStyle::set_contentOffset(Vector2 v)
{
    ZORVO_ICALL(void(GUIStyle*, const Vector2*), "ZorvoEngine.GUIStyle::INTERNAL_set_contentOffset()")(this, &v);
}
void GUIStyle::set_Internal_clipOffset(Vector2 v)
{
    ZORVO_ICALL(void(GUIStyle*, const Vector2*), "ZorvoEngine.GUIStyle::INTERNAL_set_Internal_clipOffset()")(this, &v);
}
float GUIStyle::get_fixedWidth() { return ZORVO_ICALL(float(GUIStyle*), "ZorvoEngine.GUIStyle::get_fixedWidth()")(this); }
float GUIStyle::get_fixedHeight() { return ZORVO_ICALL(float(GUIStyle*), "ZorvoEngine.GUIStyle::get_fixedHeight()")(this); }
void GUIStyle::set_fixedHeight(float v) { ZORVO_ICALL(void(GUIStyle*, float), "ZorvoEngine.GUIStyle::set_fixedHeight()")(this, v); }
bool GUIStyle::get_stretchWidth() { return ZORVO_ICALL(int32_t(GUIStyle*), "ZorvoEngine.GUIStyle::get_stretchWidth()")(this) != 0; }
void GUIStyle::set_stretchWidth(bool v) { ZORVO_ICALL(void(GUIStyle*, int32_t), "ZorvoEngine.GUIStyle::set_stretchWidth()")(this, v ? 1 : 0); }
bool GUIStyle::get_stretchHeight() { return ZORVO_ICALL(int32_t(GUIStyle*), "ZorvoEngine.GUIStyle::get_stretchHeight()")(this) != 0; }
void GUIStyle::set_stretchHeight(bool v)
{
    ZORVO_ICALL(void(GUIStyle*, int32_t), "ZorvoEngine.GUIStyle::set_stretchHeight()")(this, v ? 1 : 0);
}
void GUIStyle::set_fontSize(int32_t v) { ZORVO_ICALL(void(GUIStyle*, int32_t), "ZorvoEngine.GUIStyle::set_fontSize()")(this, v); }
void GUIStyle::set_fontStyle(int32_t v) { ZORVO_ICALL(void(GUIStyle*, int32_t), "ZorvoEngine.GUIStyle::set_fontStyle()")(this, v); }
bool GUIStyle::get_isHeightDependentOnWidth() { return get_fixedHeight() == 0.0f && get_wordWrap() && get_imagePosition() != 2; }
void GUIStyle::SetDefaultFont(ZorvoEngine::Object* font) { ZORVO_ICALL(void(ZorvoEngine::Object*), "ZorvoEngine.GUIStyle::SetDefaultFont()")(font); }
void GUIStyle::Draw(Rect position, GUIContent* content, bool isHover, bool isActive, bool on, bool hasKeyboardFocus)
{
    GUIStyleDrawArguments a{m_Ptr, position, isHover ? 1 : 0, isActive ? 1 : 0, on ? 1 : 0, hasKeyboardFocus ? 1 : 0};
    ZORVO_ICALL(void(GUIContent*, const GUIStyleDrawArguments*), "ZorvoEngine.GUIStyle::Internal_Draw()")(content, &a);
}
bool GUIStyle::s_ShowKeyboardFocus = true;

namespace
{
// The cursor colour by the blink rule of the active skin's settings.
Color GUIStyleCursorColor()
{
    Ref<GUISkin> skin = GUISkin::get_activeSkin();
    Ref<GUISettings> settings = skin.Get() != nullptr ? skin->get_settings() : Ref<GUISettings>();
    if (settings.Get() == nullptr)
        settings = System::New<GUISettings>();
    const float speed = settings->get_cursorFlashSpeed();
    TimeManager* time = GetTimeManagerPtr();
    const float t = (time != nullptr ? float(time->GetRealtimeSinceStartup()) : 0.0f) -
                    ZORVO_ICALL(float(), "ZorvoEngine.GUIStyle::Internal_GetCursorFlashOffset()")();
    return GUICursorBlinkVisible(t, speed) ? settings->get_cursorColor() : Color{0, 0, 0, 0};
}
Color GUIStyleSelectionColor()
{
    Ref<GUISkin> skin = GUISkin::get_activeSkin();
    Ref<GUISettings> settings = skin.Get() != nullptr ? skin->get_settings() : Ref<GUISettings>();
    return settings.Get() != nullptr ? settings->get_selectionColor() : System::New<GUISettings>()->get_selectionColor();
}
} // namespace

bool GUICursorBlinkVisible(float secondsSinceFlashStart, float flashSpeed)
{
    return flashSpeed == 0.0f || std::fmod(secondsSinceFlashStart, flashSpeed) / flashSpeed < 0.5f;
}

void GUIStyle::DrawCursor(Rect position, GUIContent* content, int32_t, int32_t index)
{
    Ref<Event> current = Event::get_current();
    if (current.Get() == nullptr || current->get_type() != kEventRepaint)
        return;
    const Color color = GUIStyleCursorColor();
    ZORVO_ICALL(void(void*, const Rect*, GUIContent*, int32_t, const Color*), "ZorvoEngine.GUIStyle::INTERNAL_CALL_Internal_DrawCursor()")(
        m_Ptr, &position, content, index, &color);
}

void GUIStyle::DrawWithTextSelection(Rect position, GUIContent* content, int32_t controlID, int32_t first, int32_t last,
                                     bool drawAsComposition)
{
    GUIStyleTextSelectionArguments a{};
    a.target = m_Ptr;
    a.position = position;
    a.firstPos = first;
    a.lastPos = last;
    a.cursorColor = GUIStyleCursorColor();
    a.selectionColor = GUIStyleSelectionColor();
    const Vector2 mouse = Event::get_current()->get_mousePosition();
    a.isHover = position.m_XMin <= mouse.x && mouse.x < position.m_XMin + position.m_Width && position.m_YMin <= mouse.y &&
                        mouse.y < position.m_YMin + position.m_Height
                    ? 1
                    : 0;
    a.isActive = controlID == GUIUtility::get_hotControl() ? 1 : 0;
    a.on = 0;
    a.hasKeyboardFocus = controlID == GUIUtility::get_keyboardControl() && s_ShowKeyboardFocus ? 1 : 0;
    a.drawSelectionAsComposition = drawAsComposition ? 1 : 0;
    ZORVO_ICALL(void(GUIContent*, const GUIStyleTextSelectionArguments*), "ZorvoEngine.GUIStyle::Internal_DrawWithTextSelection()")(
        content, &a);
}

Vector2 GUIStyle::GetCursorPixelPosition(Rect position, GUIContent* content, int32_t index)
{
    Vector2 out{0, 0};
    ZORVO_ICALL(void(void*, const Rect*, GUIContent*, int32_t, Vector2*), "ZorvoEngine.GUIStyle::INTERNAL_CALL_Internal_GetCursorPixelPosition()")(
        m_Ptr, &position, content, index, &out);
    return out;
}

int32_t GUIStyle::GetCursorStringIndex(Rect position, GUIContent* content, Vector2 point)
{
    return ZORVO_ICALL(int32_t(void*, const Rect*, GUIContent*, const Vector2*),
                       "ZorvoEngine.GUIStyle::INTERNAL_CALL_Internal_GetCursorStringIndex()")(m_Ptr, &position, content, &point);
}

Ref<GUIStyle> GUIStyle::FromName(System::String* name)
{
    Ref<GUISkin> skin = GUISkin::get_activeSkin();
    if (skin.Get() == nullptr || !skin->IsAliveForEquality())
    {
        ErrorString("A style was named while no skin is active (outside a GUI callback?); the error style is used.");
        return GUISkin::get_errorStyle();
    }
    return skin->StyleByName(name);
}

void GUIStyle::Draw(Rect position, GUIContent* content, int32_t controlID, bool on)
{
    if (content == nullptr)
    {
        ErrorString("GUIStyle.Draw was called without a content; use GUIContent.none.");
        return;
    }
    ZORVO_ICALL(void(void*, const Rect*, GUIContent*, int32_t, int32_t), "ZorvoEngine.GUIStyle::INTERNAL_CALL_Internal_Draw2()")(
        m_Ptr, &position, content, controlID, on ? 1 : 0);
}
Vector2 GUIStyle::CalcSize(GUIContent* content)
{
    return InternalCallResult<Vector2>(
        ZORVO_ICALL(void(void*, GUIContent*, Vector2*), "ZorvoEngine.GUIStyle::Internal_CalcSize()"), m_Ptr, content);
}
float GUIStyle::CalcHeight(GUIContent* content, float width)
{
    return ZORVO_ICALL(float(void*, GUIContent*, float), "ZorvoEngine.GUIStyle::Internal_CalcHeight()")(m_Ptr, content, width);
}
void GUIStyle::CalcMinMaxWidth(GUIContent* content, float& minWidth, float& maxWidth)
{
    ZORVO_ICALL(void(void*, GUIContent*, float*, float*), "ZorvoEngine.GUIStyle::Internal_CalcMinMaxWidth()")(m_Ptr, content, &minWidth,
                                                                                                              &maxWidth);
}

void GUI_DoLabel(Rect position, GUIContent* content, GUIStyle* style)
{
    ZORVO_ICALL(void(const Rect*, GUIContent*, void*), "ZorvoEngine.GUI::INTERNAL_CALL_DoLabel()")(&position, content,
                                                                                                   style != nullptr ? style->m_Ptr : nullptr);
}
bool GUI_DoButton(Rect position, GUIContent* content, GUIStyle* style)
{
    return ZORVO_ICALL(int32_t(const Rect*, GUIContent*, void*), "ZorvoEngine.GUI::INTERNAL_CALL_DoButton()")(
               &position, content, style != nullptr ? style->m_Ptr : nullptr) != 0;
}
bool GUI_DoToggle(Rect position, int32_t id, bool value, GUIContent* content, GUIStyle* style)
{
    return ZORVO_ICALL(int32_t(const Rect*, int32_t, int32_t, GUIContent*, void*), "ZorvoEngine.GUI::INTERNAL_CALL_DoToggle()")(
               &position, id, value ? 1 : 0, content, style != nullptr ? style->m_Ptr : nullptr) != 0;
}

namespace
{
// Styles and rectangle offsets held in script fields travel as their native records.
void RegisterGUIStyleFieldTypes()
{
    const System::FieldDef* stylePointer = GUIStyle::StaticClass()->FindField("m_Ptr");
    const System::FieldDef* offsetPointer = RectOffset::StaticClass()->FindField("m_Ptr");
    if (stylePointer != nullptr)
        RegisterScriptBuiltinFieldType(GUIStyle::StaticClass(),
                                       MakeScriptBuiltinFieldType<NativeStyle>("GUIStyle", stylePointer->offset, true));
    if (offsetPointer != nullptr)
        RegisterScriptBuiltinFieldType(RectOffset::StaticClass(),
                                       MakeScriptBuiltinFieldType<NativeOffset>("RectOffset", offsetPointer->offset, false));
}
} // namespace

void RegisterGUIStyleInternalCalls()
{
    using System::RegisterTypedInternalCall;
    RegisterGUIStyleFieldTypes();
    RegisterTypedInternalCall("ZorvoEngine.RectOffset::Init", &RectOffset_Init);
    RegisterTypedInternalCall("ZorvoEngine.RectOffset::Cleanup", &RectOffset_Cleanup);
    RegisterTypedInternalCall("ZorvoEngine.RectOffset::get_left", &RectOffset_get_left);
    RegisterTypedInternalCall("ZorvoEngine.RectOffset::set_left", &RectOffset_set_left);
    RegisterTypedInternalCall("ZorvoEngine.RectOffset::get_right", &RectOffset_get_right);
    RegisterTypedInternalCall("ZorvoEngine.RectOffset::set_right", &RectOffset_set_right);
    RegisterTypedInternalCall("ZorvoEngine.RectOffset::get_top", &RectOffset_get_top);
    RegisterTypedInternalCall("ZorvoEngine.RectOffset::set_top", &RectOffset_set_top);
    RegisterTypedInternalCall("ZorvoEngine.RectOffset::get_bottom", &RectOffset_get_bottom);
    RegisterTypedInternalCall("ZorvoEngine.RectOffset::set_bottom", &RectOffset_set_bottom);
    RegisterTypedInternalCall("ZorvoEngine.RectOffset::get_horizontal", &RectOffset_get_horizontal);
    RegisterTypedInternalCall("ZorvoEngine.RectOffset::get_vertical", &RectOffset_get_vertical);
    RegisterTypedInternalCall("ZorvoEngine.RectOffset::INTERNAL_CALL_Add", &RectOffset_Add);
    RegisterTypedInternalCall("ZorvoEngine.RectOffset::INTERNAL_CALL_Remove", &RectOffset_Remove);
    RegisterTypedInternalCall("ZorvoEngine.GUIStyleState::Init", &GUIStyleState_Init);
    RegisterTypedInternalCall("ZorvoEngine.GUIStyleState::Cleanup", &GUIStyleState_Cleanup);
    RegisterTypedInternalCall("ZorvoEngine.GUIStyleState::SetBackgroundInternal", &GUIStyleState_SetBackgroundInternal);
    RegisterTypedInternalCall("ZorvoEngine.GUIStyleState::GetBackgroundInternal", &GUIStyleState_GetBackgroundInternal);
    RegisterTypedInternalCall("ZorvoEngine.GUIStyleState::INTERNAL_set_textColor", &GUIStyleState_set_textColor);
    RegisterTypedInternalCall("ZorvoEngine.GUIStyle::Init", &GUIStyle_Init);
    RegisterTypedInternalCall("ZorvoEngine.GUIStyle::InitCopy", &GUIStyle_InitCopy);
    RegisterTypedInternalCall("ZorvoEngine.GUIStyle::Cleanup", &GUIStyle_Cleanup);
    RegisterTypedInternalCall("ZorvoEngine.GUIStyle::get_name", &GUIStyle_get_name);
    RegisterTypedInternalCall("ZorvoEngine.GUIStyle::set_name", &GUIStyle_set_name);
    RegisterTypedInternalCall("ZorvoEngine.GUIStyle::GetStyleStatePtr", &GUIStyle_GetStyleStatePtr);
    RegisterTypedInternalCall("ZorvoEngine.GUIStyle::GetRectOffsetPtr", &GUIStyle_GetRectOffsetPtr);
    RegisterTypedInternalCall("ZorvoEngine.GUIStyle::AssignRectOffset", &GUIStyle_AssignRectOffset);
    RegisterTypedInternalCall("ZorvoEngine.GUIStyle::get_imagePosition", &GUIStyle_get_imagePosition);
    RegisterTypedInternalCall("ZorvoEngine.GUIStyle::set_alignment", &GUIStyle_set_alignment);
    RegisterTypedInternalCall("ZorvoEngine.GUIStyle::get_wordWrap", &GUIStyle_get_wordWrap);
    RegisterTypedInternalCall("ZorvoEngine.GUIStyle::set_wordWrap", &GUIStyle_set_wordWrap);
    RegisterTypedInternalCall("ZorvoEngine.GUIStyle::INTERNAL_get_contentOffset", &GUIStyle_get_contentOffset);
    RegisterTypedInternalCall("ZorvoEngine.GUIStyle::INTERNAL_set_contentOffset", &GUIStyle_set_contentOffset);
    RegisterTypedInternalCall("ZorvoEngine.GUIStyle::INTERNAL_set_Internal_clipOffset", &GUIStyle_set_clipOffset);
    RegisterTypedInternalCall("ZorvoEngine.GUIStyle::get_fixedWidth", &GUIStyle_get_fixedWidth);
    RegisterTypedInternalCall("ZorvoEngine.GUIStyle::get_fixedHeight", &GUIStyle_get_fixedHeight);
    RegisterTypedInternalCall("ZorvoEngine.GUIStyle::set_fixedHeight", &GUIStyle_set_fixedHeight);
    RegisterTypedInternalCall("ZorvoEngine.GUIStyle::get_stretchWidth", &GUIStyle_get_stretchWidth);
    RegisterTypedInternalCall("ZorvoEngine.GUIStyle::set_stretchWidth", &GUIStyle_set_stretchWidth);
    RegisterTypedInternalCall("ZorvoEngine.GUIStyle::get_stretchHeight", &GUIStyle_get_stretchHeight);
    RegisterTypedInternalCall("ZorvoEngine.GUIStyle::set_stretchHeight", &GUIStyle_set_stretchHeight);
    RegisterTypedInternalCall("ZorvoEngine.GUIStyle::set_fontSize", &GUIStyle_set_fontSize);
    RegisterTypedInternalCall("ZorvoEngine.GUIStyle::set_fontStyle", &GUIStyle_set_fontStyle);
    RegisterTypedInternalCall("ZorvoEngine.GUIStyle::SetFontInternal", &GUIStyle_SetFontInternal);
    RegisterTypedInternalCall("ZorvoEngine.GUIStyle::GetFontInternal", &GUIStyle_GetFontInternal);
    RegisterTypedInternalCall("ZorvoEngine.GUIStyle::SetDefaultFont", &GUIStyle_SetDefaultFont);
    RegisterTypedInternalCall("ZorvoEngine.GUIStyle::Internal_GetLineHeight", &GUIStyle_Internal_GetLineHeight);
    RegisterTypedInternalCall("ZorvoEngine.GUIStyle::Internal_Draw", &GUIStyle_Internal_Draw);
    RegisterTypedInternalCall("ZorvoEngine.GUIStyle::INTERNAL_CALL_Internal_Draw2", &GUIStyle_Internal_Draw2);
    RegisterTypedInternalCall("ZorvoEngine.GUIStyle::Internal_GetCursorFlashOffset", &GUIStyle_Internal_GetCursorFlashOffset);
    RegisterTypedInternalCall("ZorvoEngine.GUIStyle::Internal_DrawWithTextSelection", &GUIStyle_Internal_DrawWithTextSelection);
    RegisterTypedInternalCall("ZorvoEngine.GUIStyle::INTERNAL_CALL_Internal_DrawCursor", &GUIStyle_Internal_DrawCursor);
    RegisterTypedInternalCall("ZorvoEngine.GUIStyle::INTERNAL_CALL_Internal_GetCursorPixelPosition",
                              &GUIStyle_Internal_GetCursorPixelPosition);
    RegisterTypedInternalCall("ZorvoEngine.GUIStyle::INTERNAL_CALL_Internal_GetCursorStringIndex",
                              &GUIStyle_Internal_GetCursorStringIndex);
    RegisterTypedInternalCall("ZorvoEngine.GUIStyle::Internal_CalcSize", &GUIStyle_Internal_CalcSize);
    RegisterTypedInternalCall("ZorvoEngine.GUIStyle::Internal_CalcHeight", &GUIStyle_Internal_CalcHeight);
    RegisterTypedInternalCall("ZorvoEngine.GUIStyle::Internal_CalcMinMaxWidth", &GUIStyle_Internal_CalcMinMaxWidth);
    RegisterTypedInternalCall("ZorvoEngine.GUI::INTERNAL_CALL_DoLabel", &GUI_INTERNAL_CALL_DoLabel);
    RegisterTypedInternalCall("ZorvoEngine.GUI::INTERNAL_CALL_DoButton", &GUI_INTERNAL_CALL_DoButton);
    RegisterTypedInternalCall("ZorvoEngine.GUI::INTERNAL_CALL_DoToggle", &GUI_INTERNAL_CALL_DoToggle);
}
} // namespace ZorvoEngine
