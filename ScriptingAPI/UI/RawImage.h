#pragma once
// A graphic that draws any texture as one rectangle, showing the part of it a UV rectangle names.

#include "ScriptingAPI/UI/Masks.h"

namespace ZorvoEngine::UI
{
#define ZORVO_UI_RAW_IMAGE_FIELDS(F)                                                             \
    F(Ref<Texture>, m_Texture, ::System::Fields::Private | UISerialized("m_Tex"))                 \
    F(Rect, m_UVRect, ::System::Fields::Private | UISerialized(nullptr))

class RawImage : public MaskAwareGraphic
{
    ZORVO_CLASS(RawImage, MaskAwareGraphic)
    ZORVO_DECLARE_FIELDS(ZORVO_UI_RAW_IMAGE_FIELDS)

    void Ctor();
    Ref<Texture> get_texture() const { return m_Texture; }
    void set_texture(const Ref<Texture>& value);
    Rect get_uvRect() const { return m_UVRect; }
    void set_uvRect(Rect value);
    Ref<Texture> get_mainTexture() override;
    void MatchNativeSize() override;
    void OnPopulateMesh(VertexHelper& vertices) override;
    using Graphic::OnPopulateMesh;

protected:
    bool FillInPlace(InPlaceGeometry& geometry, const InPlaceRead& read) override;
};
} // namespace ZorvoEngine::UI
