#include "Tools/SampleData/SampleCanvas.h"

#include <cfloat>
#include <vector>

#include "Runtime/Canvas/Canvas.h"
#include "Runtime/Canvas/CanvasRenderer.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Mono/BuiltinResourceManager.h"
#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/Player/ScreenManager.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Text/TextMeshGenerator.h"
#include "Runtime/Textures/Image/TextureFormat.h"
#include "Runtime/Transform/Transform.h"
#include "Tools/SampleData/SampleData.h"

using TextRenderingPrivate::Font;

namespace
{
// The objects of the sample canvas, by instance ID (the scene may take them away).
struct SampleCanvasObjects
{
    int label = 0;     // the label's canvas renderer
    int labelMesh = 0;
    int font = 0;
    float labelX = 0, labelTop = 0;
} gSampleCanvas;

Mesh* NewSampleMesh()
{
    return static_cast<Mesh*>(ProduceObject(ClassID_Mesh, 0, kMemBaseObject, kCreateObjectDefault));
}

// Quads of four vertices each (positions already in canvas space).
void FillSampleMesh(Mesh& mesh, const std::vector<Vector3f>& positions, const std::vector<ColorRGBA32>& colors, const std::vector<float>& uvs)
{
    const uint32_t count = uint32_t(positions.size());
    std::vector<uint16_t> indices;
    for (uint32_t q = 0; q + 4 <= count; q += 4)
    {
        const uint16_t b = uint16_t(q);
        const uint16_t quad[6] = {b, uint16_t(b + 1), uint16_t(b + 2), b, uint16_t(b + 2), uint16_t(b + 3)};
        indices.insert(indices.end(), quad, quad + 6);
    }
    mesh.Clear(false);
    mesh.ResizeVerticesDefault(count, (1u << kShaderChannelVertex) | (1u << kShaderChannelColor) | (1u << kShaderChannelTexCoord0));
    mesh.SetVertices(positions.data(), count);
    mesh.SetColors32(colors.data(), count);
    mesh.SetUv(0, uvs.data(), 2, count);
    mesh.SetTrianglesU16(indices.data(), uint32_t(indices.size()), 0, kPrimitiveTriangles);
    mesh.RecalculateBounds();
}

UI::CanvasRenderer* AddSampleElement(const char* name, Transform& canvasTransform, Material* material)
{
    Zorvo::GameObject* go = CreateGameObjectWithComponents(name, "RectTransform", "CanvasRenderer", nullptr);
    UI::CanvasRenderer* renderer =
        go != nullptr ? static_cast<UI::CanvasRenderer*>(go->GetComponentExactClassID(ClassID_CanvasRenderer)) : nullptr;
    if (renderer == nullptr)
        return nullptr;
    static_cast<Transform*>(go->GetTransform())->SetParent(&canvasTransform, kTransformLocalPositionStays);
    renderer->SetMaterialCount(1);
    renderer->SetMaterial(material, 0);
    return renderer;
}

// The label's glyphs laid out at the label's place; the renderer takes the font's texture.
void LayOutSampleLabel()
{
    UI::CanvasRenderer* label = dynamic_object_cast<UI::CanvasRenderer>(FindObjectInRegistry(gSampleCanvas.label));
    Mesh* mesh = dynamic_object_cast<Mesh>(FindObjectInRegistry(gSampleCanvas.labelMesh));
    if (label == nullptr || mesh == nullptr)
        return;
    Font* font = dynamic_object_cast<Font>(FindObjectInRegistry(gSampleCanvas.font));
    if (font == nullptr || font->GetTexture() == nullptr)
        return;
    static const char kText[] = "Zorvo UI";
    std::vector<uint16_t> text(kText, kText + sizeof(kText) - 1);
    dynamic_array<UIVertex> vertices(kMemTempAlloc);
    // The generator keeps room for one quad past the text.
    vertices.resize_initialized((text.size() + 1) * 4, MakeDefaultUIVertex());
    TextMeshGenerator layout(text.data(), int(text.size()), *font, ColorRGBA32(255, 255, 255, 255), 18, 0.0f, FLT_MAX, false, 0, 1.0f,
                             1.0f, 1.0f, kTextAlignLeft, 4, true, false, vertices);
    layout.Prepare();
    layout.Generate();
    std::vector<Vector3f> positions;
    std::vector<ColorRGBA32> colors;
    std::vector<float> uvs;
    for (int i = 0; i < layout.GetVertexCount(); ++i)
    {
        // Layout runs downwards from the top of the text; canvas space runs upwards.
        positions.push_back(Vector3f(gSampleCanvas.labelX + vertices[size_t(i)].position.x,
                                     gSampleCanvas.labelTop - vertices[size_t(i)].position.y, 0.0f));
        colors.push_back(vertices[size_t(i)].color);
        uvs.push_back(vertices[size_t(i)].uv0.x);
        uvs.push_back(vertices[size_t(i)].uv0.y);
    }
    FillSampleMesh(*mesh, positions, colors, uvs);
    label->SetTexture(int(font->GetTexture()->GetTextureID()), true);
    label->SetMesh(mesh);
}
} // namespace

namespace
{
bool SampleClassCanBeMade(int classID)
{
    const ClassInfo* info = FindClassInfo(classID);
    return info != nullptr && info->factory != nullptr;
}
} // namespace

void CreateSampleCanvas()
{
    // A program without the canvas, mesh or font classes shows no canvas.
    for (int classID : {int(ClassID_Canvas), int(ClassID_CanvasRenderer), int(ClassID_RectTransform), int(ClassID_Mesh),
                        int(ClassID_Shader), int(ClassID_Material), int(ClassID_Texture2D), int(ClassID_Font)})
        if (!SampleClassCanBeMade(classID))
            return;
    ScreenManager* screen = GetScreenManagerPtr();
    if (screen == nullptr || screen->Width() <= 0 || screen->Height() <= 0)
        return;
    const float w = float(screen->Width()), h = float(screen->Height());

    // The canvas's default material ("UI/Default" through the script mapper); content without that entry
    // gets a material of its own on the same shader text.
    Material* material = UI::GetDefaultCanvasMaterial();
    if (material == nullptr)
    {
        Shader* shader = static_cast<Shader*>(ProduceObject(ClassID_Shader, 0, kMemBaseObject, kCreateObjectDefault));
        shader->SetScript(SampleUIDefaultShaderText());
        material = Material::CreateFromShader(shader, 0);
    }

    Zorvo::GameObject* canvasObject = CreateGameObjectWithComponents("Sample Canvas", "RectTransform", "Canvas", nullptr);
    UI::Canvas* canvasComponent =
        canvasObject != nullptr ? static_cast<UI::Canvas*>(canvasObject->GetComponentExactClassID(ClassID_Canvas)) : nullptr;
    if (canvasComponent == nullptr)
        return;
    UI::Canvas& canvas = *canvasComponent;
    canvas.SetRenderMode(UI::kRenderModeScreenSpaceOverlay);
    Transform& canvasTransform = *static_cast<Transform*>(canvasObject->GetTransform());

    // Canvas space has its origin at the screen centre, one unit per pixel. The image: a gold panel in
    // the lower right.
    Texture2D* gold = static_cast<Texture2D*>(ProduceObject(ClassID_Texture2D, 0, kMemBaseObject, kCreateObjectDefault));
    if (gold->InitTexture(2, 2, kTexFormatRGBA32, 0, 1))
    {
        const ColorRGBA32 pixels[4] = {{250, 200, 40, 255}, {250, 200, 40, 255}, {250, 200, 40, 255}, {250, 200, 40, 255}};
        gold->SetPixels32(0, pixels, 4);
        gold->Apply(false, false);
    }
    UI::CanvasRenderer* image = AddSampleElement("Sample Image", canvasTransform, material);
    if (image == nullptr)
        return;
    const float x0 = 0.62f * w - w / 2, x1 = 0.74f * w - w / 2, y0 = 0.06f * h - h / 2, y1 = 0.22f * h - h / 2;
    Mesh* imageMesh = NewSampleMesh();
    FillSampleMesh(*imageMesh, {Vector3f(x0, y0, 0), Vector3f(x1, y0, 0), Vector3f(x1, y1, 0), Vector3f(x0, y1, 0)},
                   std::vector<ColorRGBA32>(4, ColorRGBA32(255, 255, 255, 255)), {0, 0, 1, 0, 1, 1, 0, 1});
    image->SetTexture(int(gold->GetTextureID()), false);
    image->SetMesh(imageMesh);

    // The label beside it, white glyphs of the built-in font (looked up once: without it there is no label).
    Font* font = dynamic_object_cast<Font>(GetBuiltinResourceManager().GetResource(ClassID_Font, "Arial.ttf"));
    if (font == nullptr)
        return;
    gSampleCanvas.font = font->GetInstanceID();
    UI::CanvasRenderer* label = AddSampleElement("Sample Label", canvasTransform, material);
    if (label == nullptr)
        return;
    gSampleCanvas.label = label->GetInstanceID();
    gSampleCanvas.labelMesh = NewSampleMesh()->GetInstanceID();
    gSampleCanvas.labelX = 0.76f * w - w / 2;
    gSampleCanvas.labelTop = 0.2f * h - h / 2;
    LayOutSampleLabel();
}

void UpdateSampleCanvas()
{
    LayOutSampleLabel();
}
