#pragma once
// The sky a camera draws when it clears with the skybox: the Skybox component's material on the
// camera's game object, else the scene's sky material, drawn on a huge cube (six-pass sky shaders,
// face by face) or sphere centred on the camera with its far plane at infinity.

#include <vector>

#include "Runtime/Math/Vector3.h"
#include "Runtime/ObjectModel/Behaviour.h"
#include "Runtime/ObjectModel/PPtr.h"

class Camera;
class Material;
class VertexBuffer;
namespace Quillon
{
class SubShader;
}

class Skybox : public Behaviour
{
    DECLARE_OBJECT_CLASS(Skybox, Behaviour, ClassID_Skybox)
    DECLARE_OBJECT_SERIALIZE()
public:
    explicit Skybox(int memLabel) : Behaviour(memLabel) {}
    void AddToManager() override {}
    void RemoveFromManager() override {}
    Material* GetMaterial() const;
    void SetMaterial(Material* material);

private:
    PPtr<Material> m_CustomSkybox;
};

// The sky material of a camera, or null.
Material* GetCameraSkyboxMaterial(Camera& camera);
void RenderSkybox(Material* material, Camera& camera);
// Draws the sky material's sub-shader with the device's current matrices: a six-pass sky on the cube,
// face by face (only the face of `onlyPass` when it is 0-5), any other sky's passes of light modes 0, 1
// and 4 on the sphere.
void DrawSkyboxGeometry(Material& material, const Quillon::SubShader& sub, int onlyPass = -1);

// The fixed sky meshes: a 36-vertex cube (6 per face) and a subdivided unit sphere.
struct SkyboxVertex
{
    float x, y, z;
    uint32_t color;
    float u, v;
};
struct SkyboxSphereVertex
{
    float x, y, z;
    uint32_t color;
    float u, v, w;
};
const SkyboxVertex* GetSkyboxCubeVertices();
void BuildSkyboxSphere(std::vector<SkyboxSphereVertex>& vertices);
VertexBuffer* GetSkyboxCubeBuffer();
VertexBuffer* GetSkyboxSphereBuffer();
int GetSkyboxSphereVertexCount();
void ReleaseSkyboxBuffers();

void RegisterSkyboxClass();
