#pragma once
// Shadow and light scenes of the camera tests: renderers of a box or a plane with normals, the
// quality manager with shadows switched on, and a white texture.

#include <string>
#include <vector>

#include "Runtime/Lighting/BaseRenderer.h"
#include "Runtime/Math/Vector3.h"

class Material;
class Mesh;
class QualitySettings;
class Texture2D;
namespace Zorvo
{
class GameObject;
}

class ShadowTestRenderer : public BaseRenderer
{
public:
    // A box of the half size (a plane facing -z when the z half size is 0), casting and receiving shadows.
    ShadowTestRenderer(const std::string& name, const Vector3f& centre, const Vector3f& halfSize, Material* material, bool box);
    ~ShadowTestRenderer() override;
    void UpdateTransformInfo() override;
    void Render(int subsetIndex, const Quillon::ChannelAssigns& channels) override;
    int GetMaterialCount() const override { return 1; }
    Material* GetMaterial(int) const override { return m_Material; }
    int GetLayer() const override { return m_Layer; }
    void SetLayer(int layer);
    void SetMaterial(Material* material) { m_Material = material; }
    int draws = 0;

private:
    std::string m_Name;
    Vector3f m_Centre;
    Vector3f m_HalfSize;
    Material* m_Material;
    Mesh* m_Mesh;
    int m_Layer = 0;
};

// Installs a quality manager (slot 11) whose current level has these shadow settings.
QualitySettings* InstallShadowQuality(int shadows, float distance, int cascades, int resolution);
void RemoveShadowQuality(QualitySettings* quality);
// A new 4 x 4 white texture, uploaded to the current device (the caller deletes it before the device goes).
Texture2D* MakeWhiteTexture();
