#pragma once
// The field lists of a GUI style, its visual states and its rectangle offsets. Textures and the font
// are kept as instance IDs and stored as references.

#include <cstdint>
#include <cstring>

#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/Serialization/SerializeTraits.h"
#include "Runtime/Serialization/TypeTree.h"

namespace GUIStyleTransferPrivate
{
// A reference held as an instance ID, stored under the type name of its class.
template<class Names>
struct InstanceReference
{
    int& instanceID;
    static const char* GetTypeString() { return Names::kTypeString; }
    static constexpr bool kAllowTransferOptimization = false;
    static constexpr bool kMightContainPPtr = true;
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        int32_t id = instanceID;
        transfer.TransferPPtr(id);
        instanceID = id;
    }
};
struct TextureReferenceName
{
    static constexpr const char* kTypeString = "PPtr<Texture2D>";
};
struct FontReferenceName
{
    static constexpr const char* kTypeString = "PPtr<Font>";
};
using TextureReference = InstanceReference<TextureReferenceName>;
using FontReference = InstanceReference<FontReferenceName>;
// A float colour stored as "ColorRGBA" with four float members.
struct StoredColor
{
    ColorRGBAf& color;
    DECLARE_SERIALIZE_TYPE("ColorRGBA", false, false)
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(color.r, "r", kHideInEditorMask);
        transfer.Transfer(color.g, "g", kHideInEditorMask);
        transfer.Transfer(color.b, "b", kHideInEditorMask);
        transfer.Transfer(color.a, "a", kHideInEditorMask);
    }
};
// Flag of math values on their node.
inline constexpr uint32_t kMathValueFlag = 0x200000;

// A stored byte other than 0 and 1 is no valid bool: what was read is made one.
inline void NormalizeReadBool(bool& value)
{
    unsigned char byte;
    std::memcpy(&byte, &value, 1);
    value = byte != 0;
}
} // namespace GUIStyleTransferPrivate

template<class TransferFunction>
void GUIStyleState::Transfer(TransferFunction& transfer)
{
    GUIStyleTransferPrivate::TextureReference texture{background};
    transfer.Transfer(texture, "m_Background");
    GUIStyleTransferPrivate::StoredColor color{textColor};
    transfer.Transfer(color, "m_TextColor", GUIStyleTransferPrivate::kMathValueFlag);
}

template<class TransferFunction>
void GUIRectOffset::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(left, "m_Left");
    transfer.Transfer(right, "m_Right");
    transfer.Transfer(top, "m_Top");
    transfer.Transfer(bottom, "m_Bottom");
}

template<class TransferFunction>
void GUIStyle::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_Name, "m_Name");
    transfer.Align();
    transfer.Transfer(m_Normal, "m_Normal");
    transfer.Transfer(m_Hover, "m_Hover");
    transfer.Transfer(m_Active, "m_Active");
    transfer.Transfer(m_Focused, "m_Focused");
    transfer.Transfer(m_OnNormal, "m_OnNormal");
    transfer.Transfer(m_OnHover, "m_OnHover");
    transfer.Transfer(m_OnActive, "m_OnActive");
    transfer.Transfer(m_OnFocused, "m_OnFocused");
    transfer.Transfer(m_Border, "m_Border");
    transfer.Transfer(m_Margin, "m_Margin");
    transfer.Transfer(m_Padding, "m_Padding");
    transfer.Transfer(m_Overflow, "m_Overflow");
    GUIStyleTransferPrivate::FontReference font{m_Font};
    transfer.Transfer(font, "m_Font");
    transfer.Transfer(m_FontSize, "m_FontSize");
    transfer.Transfer(m_FontStyle, "m_FontStyle");
    transfer.Transfer(m_Alignment, "m_Alignment");
    transfer.Transfer(m_WordWrap, "m_WordWrap");
    transfer.Transfer(m_RichText, "m_RichText");
    transfer.Align();
    if (transfer.IsReading())
    {
        GUIStyleTransferPrivate::NormalizeReadBool(m_WordWrap);
        GUIStyleTransferPrivate::NormalizeReadBool(m_RichText);
    }
    transfer.Transfer(m_TextClipping, "m_TextClipping");
    transfer.Transfer(m_ImagePosition, "m_ImagePosition");
    transfer.Transfer(m_ContentOffset, "m_ContentOffset", GUIStyleTransferPrivate::kMathValueFlag);
    transfer.Transfer(m_FixedWidth, "m_FixedWidth");
    transfer.Transfer(m_FixedHeight, "m_FixedHeight");
    transfer.Transfer(m_StretchWidth, "m_StretchWidth");
    transfer.Transfer(m_StretchHeight, "m_StretchHeight");
    transfer.Align();
    if (transfer.IsReading())
    {
        GUIStyleTransferPrivate::NormalizeReadBool(m_StretchWidth);
        GUIStyleTransferPrivate::NormalizeReadBool(m_StretchHeight);
    }
}
