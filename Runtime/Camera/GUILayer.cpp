#include "Runtime/Camera/GUILayer.h"
#include "Runtime/ObjectModel/ObjectTransferImplementation.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraUtil.h"
#include "Runtime/Graphics/DynamicVBO.h"
#include "Runtime/Graphics/GfxDevice.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Mesh/MeshVertexFormat.h"
#include "Runtime/Mono/BuiltinResourceManager.h"
#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/Player/ScreenManager.h"
#include "Runtime/Serialization/PPtrRemapTransfer.h"
#include "Runtime/Serialization/PPtrTransfer.h"
#include "Runtime/Serialization/StreamedBinaryTransfer.h"
#include "Runtime/Serialization/StoredColorRGBA.h"
#include "Runtime/Serialization/TolerantReadTransfer.h"
#include "Runtime/Serialization/TypeTreeBuildTransfer.h"
#include "Runtime/ShaderBridge/GfxShaderDevice.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/PropertyNames.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Utilities/Log.h"

IMPLEMENT_ABSTRACT_OBJECT_CLASS(GUIElement)
IMPLEMENT_OBJECT_CLASS(GUILayer)
IMPLEMENT_OBJECT_CLASS(GUITexture)

namespace
{
GUIElementManager* gGUIElements = nullptr;
Material* gGUIMaterial = nullptr;
int gLastVertices = 0, gLastIndices = 0;

float Snap(float a) { return std::floor(a + 0.5f); }

Transform* TransformOf(const Zorvo::Component& c)
{
    Zorvo::GameObject* go = c.GetGameObjectPtr();
    return go != nullptr ? static_cast<Transform*>(go->GetTransform()) : nullptr;
}

float LocalZ(const Zorvo::Component& c)
{
    Transform* t = TransformOf(c);
    return t != nullptr ? t->GetLocalPosition().z : 0.0f;
}

uint32_t LayerOf(const Zorvo::Component& c)
{
    Zorvo::GameObject* go = c.GetGameObjectPtr();
    return go != nullptr ? go->GetLayer() : 0;
}

Camera* CameraOf(const Zorvo::Component& c)
{
    Zorvo::GameObject* go = c.GetGameObjectPtr();
    return go != nullptr ? static_cast<Camera*>(go->GetComponentExactClassID(ClassID_Camera)) : nullptr;
}

ColorRGBA32 ToColor32(const ColorRGBAf& c)
{
    auto byte = [](float v) { return uint8_t(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    return ColorRGBA32(byte(c.r), byte(c.g), byte(c.b), byte(c.a));
}

struct GUIVertex
{
    float x, y, z;
    ColorRGBA32 color;
    float u, v;
};
static_assert(sizeof(GUIVertex) == 24);

// Writes the vertices and indices into a dynamic-buffer chunk and draws it with every pass of the material.
void DrawGUIMesh(const GUIVertex* vertices, int vertexCount, const uint16_t* indices, int indexCount, Material& material)
{
    gLastVertices = vertexCount;
    gLastIndices = indexCount;
    GfxDevice& device = GetGfxDevice();
    DynamicVBO& vbo = device.GetDynamicVBO();
    Quillon::GlobalShaderProperties& globals = Quillon::GetGlobalShaderProperties();
    VertexDeclaration* decl = GetMeshVertexFormatManager().GetOrCreateFormatForMask(13)->GetVertexDeclaration(13);
    const int passCount = material.GetPassCount();
    Shader* shader = material.GetShader();
    const int subShader = shader != nullptr ? shader->GetActiveSubShaderIndex() : 0;
    for (int pass = 0; pass < passCount; ++pass)
    {
        if (material.SetPass(pass, globals, subShader) == nullptr || material.LastPassSkipped())
            continue;
        ApplyGfxShaderValues(material.GetProperties(), globals);
        const Quillon::ChannelAssigns* channels = GetGfxShaderChannelAssigns();
        if (channels == nullptr)
            continue;
        DynamicVBOChunk chunk;
        if (!vbo.GetChunk(sizeof(GUIVertex), uint32_t(vertexCount), uint32_t(indexCount), kPrimitiveTriangles, &chunk))
            return;
        std::memcpy(chunk.vertices, vertices, sizeof(GUIVertex) * size_t(vertexCount));
        std::memcpy(chunk.indices, indices, sizeof(uint16_t) * size_t(indexCount));
        vbo.ReleaseChunk(chunk, uint32_t(vertexCount), uint32_t(indexCount));
        device.AddSetPassCallStats();
        vbo.DrawChunk(chunk, *channels, decl);
    }
}

// The nine-slice mesh: four columns and four rows of vertices, 54 indices.
void BuildNineSlice(const float xs[4], const float us[4], const float ys[4], const float vs[4], ColorRGBA32 color, GUIVertex vertices[16],
                    uint16_t indices[54])
{
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            vertices[row * 4 + column] = GUIVertex{xs[column], ys[row], 0.0f, color, us[column], vs[row]};
    int n = 0;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
        {
            const uint16_t b = uint16_t(4 * r + c);
            const uint16_t cell[6] = {b, uint16_t(b + 4), uint16_t(b + 1), uint16_t(b + 1), uint16_t(b + 4), uint16_t(b + 5)};
            for (uint16_t i : cell)
                indices[n++] = i;
        }
}

void BindMainTexture(Material& material, Texture& texture, int mipLimit)
{
    const int32_t name = PropertyNameToIndex("_MainTex");
    material.SetTexture(name, texture.GetInstanceID());
    float sx = 1, sy = 1;
    ComputeGUITextureScale(texture, mipLimit, sx, sy);
    material.SetTextureScale(name, sx, sy);
    material.SetTextureOffset(name, 0, 0);
}
} // namespace

// ---- Elements ----

void GUIElement::AddToManager() { GetGUIElementManager().QueueAdd(GetInstanceID()); }
void GUIElement::RemoveFromManager() { GetGUIElementManager().QueueRemove(GetInstanceID()); }

bool GUIElement::HitTest(const Vector3f& point, const Rectf& cameraRect)
{
    const Rectf r = GetScreenRect(cameraRect);
    return r.x <= point.x && point.x < r.x + r.width && r.y <= point.y && point.y < r.y + r.height;
}

template<class TransferFunction>
void GUIElement::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}
IMPLEMENT_OBJECT_SERIALIZE(GUIElement)

template<class TransferFunction>
void GUILayer::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}
IMPLEMENT_OBJECT_SERIALIZE(GUILayer)

void GUIElementManager::ApplyPending()
{
    for (const std::pair<bool, int>& op : m_Pending)
    {
        if (op.first)
            m_Elements.insert(op.second);
        else
            m_Elements.erase(op.second);
    }
    m_Pending.clear();
}

GUIElementManager& GetGUIElementManager()
{
    if (gGUIElements == nullptr)
        gGUIElements = new GUIElementManager();
    return *gGUIElements;
}

void GUILayer::Render()
{
    GUIElementManager& manager = GetGUIElementManager();
    manager.ApplyPending();
    if (manager.GetElements().empty())
        return;
    std::vector<GUIElement*> elements;
    for (int id : manager.GetElements())
        if (GUIElement* e = PPtr<GUIElement>::Deref(id))
            elements.push_back(e);
    std::sort(elements.begin(), elements.end(), [](GUIElement* a, GUIElement* b) { return LocalZ(*a) < LocalZ(*b); });
    Camera* camera = CameraOf(*this);
    if (camera == nullptr)
        return;
    const Rectf cameraRect = camera->ComputePixelRect();
    GfxDevice& device = GetGfxDevice();
    const bool sRGB = device.GetSRGBWrite();
    device.SetSRGBWrite(false);
    for (GUIElement* e : elements)
        if (camera->GetCullingMask() & (1u << (LayerOf(*e) & 31)))
            e->RenderGUIElement(cameraRect);
    device.SetSRGBWrite(sRGB);
}

GUIElement* GUILayer::HitTest(const Vector3f& screenPoint)
{
    Camera* camera = CameraOf(*this);
    if (camera == nullptr)
        return nullptr;
    const Vector3f viewport = camera->ScreenToViewportPoint(screenPoint);
    if (viewport.x < 0 || viewport.x >= 1 || viewport.y < 0 || viewport.y >= 1)
        return nullptr;
    const Rectf cameraRect = camera->ComputePixelRect();
    ScreenManager* screen = GetScreenManagerPtr();
    const float width = screen != nullptr ? float(screen->Width()) : cameraRect.width;
    const float height = screen != nullptr ? float(screen->Height()) : cameraRect.height;
    const Vector3f point(width * viewport.x, height * viewport.y, 0);
    const uint32_t mask = camera->GetCullingMask() & ~(1u << 2);
    GUIElement* best = nullptr;
    float bestZ = 0;
    for (int id : GetGUIElementManager().GetElements())
    {
        GUIElement* e = PPtr<GUIElement>::Deref(id);
        if (e == nullptr || (mask & (1u << (LayerOf(*e) & 31))) == 0 || !e->HitTest(point, cameraRect))
            continue;
        const float z = LocalZ(*e);
        if (best == nullptr || z > bestZ)
        {
            best = e;
            bestZ = z;
        }
    }
    return best;
}

// ---- GUITexture ----

GUITexture::GUITexture(int memLabel) : GUIElement(memLabel)
{
    ResetToDefaults();
}

void GUITexture::ResetToDefaults()
{
    m_LeftBorder = m_RightBorder = m_TopBorder = m_BottomBorder = 0;
    m_Texture = PPtr<Texture>();
    m_Color = ColorRGBAf(0.5f, 0.5f, 0.5f, 0.5f);
    m_PixelInset = Rectf(0, 0, 0, 0);
}

void GUITexture::SetTexture(Texture* texture) { m_Texture = PPtr<Texture>(texture); }
Texture* GUITexture::GetTexture() const { return m_Texture; }

void GUITexture::SetBorders(int left, int right, int top, int bottom)
{
    m_LeftBorder = left;
    m_RightBorder = right;
    m_TopBorder = top;
    m_BottomBorder = bottom;
}


template<class TransferFunction>
void GUITexture::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Texture, "m_Texture", 0x800);
    TransferColorRGBAf(transfer, m_Color, "m_Color", 0x800);
    transfer.Transfer(m_PixelInset, "m_PixelInset");
    transfer.Transfer(m_LeftBorder, "m_LeftBorder");
    transfer.Transfer(m_RightBorder, "m_RightBorder");
    transfer.Transfer(m_TopBorder, "m_TopBorder");
    transfer.Transfer(m_BottomBorder, "m_BottomBorder");
}
IMPLEMENT_OBJECT_SERIALIZE(GUITexture)

Rectf GUITexture::GetScreenRect(const Rectf& cameraRect)
{
    Transform* t = TransformOf(*this);
    const Vector3f p = t != nullptr ? t->GetPosition() : Vector3f(0, 0, 0);
    const Vector3f s = t != nullptr ? t->GetLossyScale() : Vector3f(1, 1, 1);
    const float w = cameraRect.width, h = cameraRect.height;
    const float left = m_PixelInset.x + w * (p.x - s.x / 2);
    const float bottom = m_PixelInset.y + h * (p.y - s.y / 2);
    const float right = m_PixelInset.x + m_PixelInset.width + w * (p.x + s.x / 2);
    const float top = m_PixelInset.y + m_PixelInset.height + h * (p.y + s.y / 2);
    return Rectf(left, bottom, right - left, top - bottom);
}

void GUITexture::RenderGUIElement(const Rectf& cameraRect)
{
    Texture* texture = GetTexture();
    Material* material = GetGUITextureMaterial();
    if (texture == nullptr || material == nullptr)
        return;
    GfxDevice& device = GetGfxDevice();
    DeviceMatricesGuard guard(device);
    LoadPixelMatrix(Rectf(0, 0, cameraRect.width, cameraRect.height), device, true, false);
    device.SetWorldMatrix(Matrix4x4f(Matrix4x4f::kIdentity));
    const Rectf r = GetScreenRect(cameraRect);
    const float tw = float(std::max(1, texture->GetDataWidth())), th = float(std::max(1, texture->GetDataHeight()));
    const float x0 = Snap(r.x), x3 = Snap(r.x + r.width), y0 = Snap(r.y), y3 = Snap(r.y + r.height);
    const float xs[4] = {x0, x0 + float(m_LeftBorder), x3 - float(m_RightBorder), x3};
    const float us[4] = {0, float(m_LeftBorder) / tw, 1 - float(m_RightBorder) / tw, 1};
    const float ys[4] = {y0, y0 + float(m_BottomBorder), y3 - float(m_TopBorder), y3};
    const float vs[4] = {0, float(m_BottomBorder) / th, 1 - float(m_TopBorder) / th, 1};
    GUIVertex vertices[16];
    uint16_t indices[54];
    BuildNineSlice(xs, us, ys, vs, ToColor32(m_Color), vertices, indices);
    const int mipLimit = texture->HasMipMap() ? Texture::GetMasterTextureLimit() : 0;
    BindMainTexture(*material, *texture, mipLimit);
    DrawGUIMesh(vertices, 16, indices, 54, *material);
}

// ---- Shared drawing ----

void ComputeGUITextureScale(const Texture& texture, int mipLimit, float& scaleX, float& scaleY)
{
    scaleX = scaleY = 1.0f;
    const int w = texture.GetDataWidth(), h = texture.GetDataHeight();
    const bool pow2 = w > 0 && h > 0 && (w & (w - 1)) == 0 && (h & (h - 1)) == 0;
    if (texture.GetDimension() != 2 || pow2 || texture.IsNPOTAllowed() || texture.GetUsageMode() == 6)
        return;
    const int gw = texture.GetGLWidth() >> mipLimit, gh = texture.GetGLHeight() >> mipLimit;
    if (gw >= 1)
        scaleX = float(w >> mipLimit) / float(gw);
    if (gh >= 1)
        scaleY = float(h >> mipLimit) / float(gh);
}

Material* GetGUITextureMaterial()
{
    if (gGUIMaterial == nullptr)
    {
        Shader* shader = dynamic_object_cast<Shader>(GetBuiltinResourceManager().GetResource(ClassID_Shader, "Internal-GUITexture.shader"));
        if (shader != nullptr)
            gGUIMaterial = Material::CreateFromShader(shader, 61);
    }
    return gGUIMaterial;
}

void GetLastGUIDrawCounts(int& vertices, int& indices)
{
    vertices = gLastVertices;
    indices = gLastIndices;
}

void DrawGUITexture(const Rectf& screenRect, Texture* texture, const Rectf& sourceRect, int left, int right, int top, int bottom,
                    ColorRGBA32 color, Material* material)
{
    if (texture == nullptr)
    {
        LogMessage("DrawGUITexture: texture is null", 0, __FILE__, __LINE__, kModeError, 0);
        return;
    }
    if (material == nullptr)
        material = GetGUITextureMaterial();
    if (material == nullptr)
        return;
    const float xl = Snap(screenRect.x), xr = Snap(screenRect.x + screenRect.width);
    const float yt = Snap(screenRect.y), yb = Snap(screenRect.y + screenRect.height);
    const float uL = sourceRect.x, uR = sourceRect.x + sourceRect.width, vB = sourceRect.y, vT = sourceRect.y + sourceRect.height;
    BindMainTexture(*material, *texture, 0);
    if (left == 0 && right == 0 && top == 0 && bottom == 0)
    {
        const GUIVertex vertices[4] = {{xl, yb, 0, color, uL, vB}, {xr, yb, 0, color, uR, vB}, {xl, yt, 0, color, uL, vT}, {xr, yt, 0, color, uR, vT}};
        const uint16_t indices[6] = {0, 2, 1, 1, 2, 3};
        DrawGUIMesh(vertices, 4, indices, 6, *material);
        return;
    }
    const float tw = float(std::max(1, texture->GetDataWidth())), th = float(std::max(1, texture->GetDataHeight()));
    const float xs[4] = {xl, xl + float(left), xr - float(right), xr};
    const float us[4] = {uL, uL + float(left) / tw, uR - float(right) / tw, uR};
    const float ys[4] = {yb, yb - float(bottom), yt + float(top), yt};
    const float vs[4] = {vB, vB + float(bottom) / th, vT - float(top) / th, vT};
    GUIVertex vertices[16];
    uint16_t indices[54];
    BuildNineSlice(xs, us, ys, vs, color, vertices, indices);
    DrawGUIMesh(vertices, 16, indices, 54, *material);
}

void RegisterGUIClasses()
{
    SetClassImplementation(ClassID_GUIElement, &GUIElement::ProduceInstance, int(sizeof(GUILayer)));
    SetClassImplementation(ClassID_GUILayer, &GUILayer::ProduceInstance, int(sizeof(GUILayer)));
    SetClassImplementation(ClassID_GUITexture, &GUITexture::ProduceInstance, int(sizeof(GUITexture)));
}
