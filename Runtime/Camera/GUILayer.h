#pragma once
// Screen-space elements placed by their transform in viewport coordinates, drawn over a camera's
// image by the GUILayer on the camera's game object and hit-tested against screen points.

#include <cstdint>
#include <set>
#include <utility>
#include <vector>

#include "Runtime/Math/Color.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/ObjectModel/Behaviour.h"
#include "Runtime/ObjectModel/PPtr.h"

class Camera;
class Material;
class Texture;
namespace Quillon
{
class PropertySheet;
}

class GUIElement : public Behaviour
{
    DECLARE_OBJECT_CLASS(GUIElement, Behaviour, ClassID_GUIElement)
    DECLARE_OBJECT_SERIALIZE()
public:
    explicit GUIElement(int memLabel) : Behaviour(memLabel) {}
    void AddToManager() override;
    void RemoveFromManager() override;
    virtual void RenderGUIElement(const Rectf& cameraRect) = 0;
    virtual Rectf GetScreenRect(const Rectf& cameraRect) = 0;
    // Left and bottom edges belong to the element, right and top do not.
    bool HitTest(const Vector3f& point, const Rectf& cameraRect);
};

class GUILayer : public Behaviour
{
    DECLARE_OBJECT_CLASS(GUILayer, Behaviour, ClassID_GUILayer)
    DECLARE_OBJECT_SERIALIZE()
public:
    explicit GUILayer(int memLabel) : Behaviour(memLabel) {}
    void AddToManager() override {}
    void RemoveFromManager() override {}
    void Render();
    // The topmost element under the screen point, or null.
    GUIElement* HitTest(const Vector3f& screenPoint);
};

class GUITexture : public GUIElement
{
    DECLARE_SERIALIZED_OBJECT_CLASS(GUITexture, GUIElement, ClassID_GUITexture)
    void ResetToDefaults() override;
    void RenderGUIElement(const Rectf& cameraRect) override;
    Rectf GetScreenRect(const Rectf& cameraRect) override;

    void SetTexture(Texture* texture);
    Texture* GetTexture() const;
    void SetColor(const ColorRGBAf& color) { m_Color = color; }
    const ColorRGBAf& GetColor() const { return m_Color; }
    void SetPixelInset(const Rectf& inset) { m_PixelInset = inset; }
    void SetBorders(int left, int right, int top, int bottom);

private:
    int m_LeftBorder, m_RightBorder, m_TopBorder, m_BottomBorder;
    PPtr<Texture> m_Texture;
    ColorRGBAf m_Color;
    Rectf m_PixelInset;
};

// The registered elements by instance ID, and the adds and removes waiting for the next layer render.
class GUIElementManager
{
public:
    void QueueAdd(int instanceID) { m_Pending.emplace_back(true, instanceID); }
    void QueueRemove(int instanceID) { m_Pending.emplace_back(false, instanceID); }
    void ApplyPending();
    const std::set<int>& GetElements() const { return m_Elements; }

private:
    std::set<int> m_Elements;
    std::vector<std::pair<bool, int>> m_Pending;
};

GUIElementManager& GetGUIElementManager();

// Draws the texture into a screen rectangle with a source rectangle, unstretched borders and a
// colour, with the material (null: the GUI texture material). Errors for a null texture.
void DrawGUITexture(const Rectf& screenRect, Texture* texture, const Rectf& sourceRect, int leftBorder, int rightBorder, int topBorder,
                    int bottomBorder, ColorRGBA32 color, Material* material);
// The material GUI textures draw with: the built-in "Internal-GUITexture.shader", made once.
Material* GetGUITextureMaterial();
// The texture-coordinate scale of a texture the device padded to a power of two.
void ComputeGUITextureScale(const Texture& texture, int mipLimit, float& scaleX, float& scaleY);
// Vertex and index counts of the last GUI texture draw (the nine-slice form has 16 and 54).
void GetLastGUIDrawCounts(int& vertices, int& indices);

void RegisterGUIClasses();
