#pragma once
// Lens flares: screen-facing sprites along the line from a bright source to the view centre. A Flare
// asset describes the sprites; LensFlare components and lights with a flare own entries of the flare
// manager; cameras whose game object has an enabled FlareLayer keep one fade per entry and draw the
// flares after their scene.

#include <cstdint>
#include <map>
#include <vector>

#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/ObjectModel/Behaviour.h"
#include "Runtime/ObjectModel/NamedObject.h"
#include "Runtime/ObjectModel/PPtr.h"
#include "Runtime/Serialization/DeclareSerialize.h"

class Camera;
class Material;
class Texture;
namespace Quillon
{
struct ChannelAssigns;
}

struct FlareElement
{
    uint32_t m_ImageIndex = 0;
    float m_Position = 0.0f;
    float m_Size = 0.5f;
    ColorRGBAf m_Color = ColorRGBAf(1, 1, 1, 0);
    bool m_UseLightColor = true;
    bool m_Rotate = false;
    bool m_Zoom = true;
    bool m_Fade = true;

    DECLARE_SERIALIZE_NO_PPTR(FlareElement)
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

// One sprite vertex: position, packed colour (red in the low byte), one UV pair.
struct FlareVertex
{
    Vector3f position;
    uint32_t color;
    float u, v;
};

class Flare : public NamedObject
{
    DECLARE_SERIALIZED_OBJECT_CLASS(Flare, NamedObject, ClassID_Flare)
    void ResetToDefaults() override;
    void PostLoad(int mode) override;

    Texture* GetTexture() const;
    void SetTexture(Texture* texture);
    int GetTextureLayout() const { return m_TextureLayout; }
    void SetTextureLayout(int layout) { m_TextureLayout = layout; }
    std::vector<FlareElement>& GetElements() { return m_Elements; }
    bool GetUseFog() const { return m_UseFog; }
    void SetUseFog(bool fog) { m_UseFog = fog; }

    // The image rectangle of an element (U from the left, V from the top), inset by the half texel.
    void GetImageRect(uint32_t index, float& u0, float& u1, float& v0, float& v1);
    // The sprite vertices of the flare seen at view-space position with the source colour and
    // brightness (4 per element); false when nothing is to be drawn.
    void BuildVertices(const Vector3f& viewPosition, const ColorRGBAf& sourceColor, float brightness,
                       std::vector<FlareVertex>& out);
    void Draw(const Vector3f& viewPosition, const ColorRGBAf& sourceColor, const Quillon::ChannelAssigns& channels,
              float brightness);

private:
    void ComputeHalfTexel();
    PPtr<Texture> m_FlareTexture;
    int m_TextureLayout;
    std::vector<FlareElement> m_Elements;
    bool m_UseFog;
    float m_HalfTexel[2] = {-1.0f, -1.0f};
};

class LensFlare : public Behaviour
{
    DECLARE_SERIALIZED_OBJECT_CLASS(LensFlare, Behaviour, ClassID_LensFlare)
    void ResetToDefaults() override;
    void PostLoad(int mode) override;
    void AddToManager() override;
    void RemoveFromManager() override;

    void SetFlare(Flare* flare) { m_Flare = PPtr<Flare>(flare); Refresh(); }
    void SetColor(const ColorRGBAf& color) { m_Color = color; Refresh(); }
    void SetBrightness(float brightness) { m_Brightness = brightness; Refresh(); }
    void SetFadeSpeed(float speed) { m_FadeSpeed = speed; Refresh(); }
    void SetDirectional(bool directional) { m_Directional = directional; Refresh(); }
    void SetIgnoreLayers(uint32_t layers) { m_IgnoreLayers = layers; Refresh(); }
    int GetHandle() const { return m_Handle; }
    void Refresh();

private:
    PPtr<Flare> m_Flare;
    ColorRGBAf m_Color;
    float m_Brightness;
    float m_FadeSpeed;
    uint32_t m_IgnoreLayers;
    bool m_Directional;
    int m_Handle = -1;
};

class FlareLayer : public Behaviour
{
    DECLARE_OBJECT_CLASS(FlareLayer, Behaviour, ClassID_FlareLayer)
    DECLARE_OBJECT_SERIALIZE()
public:
    explicit FlareLayer(int memLabel) : Behaviour(memLabel) {}
    void AddToManager() override;
    void RemoveFromManager() override;
};

class FlareManager
{
public:
    struct Entry
    {
        ColorRGBAf color;
        Vector3f position;
        int flare;
        int32_t layerMask;
        uint32_t ignoreLayers;
        float brightness;
        float fadeSpeed;
        bool directional;
        bool used;
    };

    FlareManager();
    int AddFlare();
    void UpdateFlare(int handle, int flare, const Vector3f& position, bool directional, const ColorRGBAf& color,
                     int32_t layerMask, uint32_t ignoreLayers, float brightness, float fadeSpeed);
    void DeleteFlare(int handle);
    void AddCamera(Camera* camera);
    void RemoveCamera(Camera* camera);
    // Fades of the current camera towards each source's visibility.
    void Update();
    // Draws the flares of the current camera.
    void RenderFlares();

    const std::vector<Entry>& GetEntries() const { return m_Entries; }
    // The camera's fades, null when it has none.
    const std::vector<float>* GetFades(Camera* camera) const;
    // The frame step the fades use; negative: the time manager's delta time.
    void SetDeltaTimeOverride(float dt) { m_DeltaTimeOverride = dt; }
    int GetLastDrawnCount() const { return m_LastDrawn; }

private:
    std::vector<Entry> m_Entries;
    std::map<Camera*, std::vector<float>> m_Cameras;
    float m_DeltaTimeOverride = -1.0f;
    int m_LastDrawn = 0;
};

FlareManager& GetFlareManager();
void DestroyFlareManager();

void RegisterFlareClasses();
