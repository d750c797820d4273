#pragma once
// A projector casts its material onto the visible geometry inside its frustum: while enabled it is a
// renderable of the camera manager, and at its queue it redraws each receiver in the frustum with its
// passes and the matrices "_Projector", "_ProjectorDistance" and "_ProjectorClip".

#include <cstdint>

#include "Runtime/Camera/CameraManager.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/ObjectModel/Behaviour.h"
#include "Runtime/ObjectModel/PPtr.h"

class Material;

class Projector : public Behaviour, public Renderable
{
    DECLARE_SERIALIZED_OBJECT_CLASS(Projector, Behaviour, ClassID_Projector)
    ~Projector() override;
    void ResetToDefaults() override;
    void CheckConsistency() override;
    void AddToManager() override;
    void RemoveFromManager() override;
    void RenderRenderable(const CullingOutput& output) override;

    // The render queue it registers at: the material's queue, 2501 without a material or for queue 2000.
    int GetRegistrationQueue() const;
    Matrix4x4f GetProjectionMatrix() const;
    // Projective texture coordinates, depth / far, (depth - near) / (far - near), and the clip matrix.
    void ComputeMatrices(Matrix4x4f& projector, Matrix4x4f& distance, Matrix4x4f& clip, Matrix4x4f& culling) const;

    void SetNearClipPlane(float v) { m_NearClipPlane = v; }
    float GetNearClipPlane() const { return m_NearClipPlane; }
    void SetFarClipPlane(float v) { m_FarClipPlane = v; }
    float GetFarClipPlane() const { return m_FarClipPlane; }
    void SetFieldOfView(float v) { m_FieldOfView = v; }
    float GetFieldOfView() const { return m_FieldOfView; }
    void SetAspectRatio(float v) { m_AspectRatio = v; }
    float GetAspectRatio() const { return m_AspectRatio; }
    void SetOrthographic(bool v) { m_Orthographic = v; }
    bool GetOrthographic() const { return m_Orthographic; }
    void SetOrthographicSize(float v) { m_OrthographicSize = v; }
    float GetOrthographicSize() const { return m_OrthographicSize; }
    void SetMaterial(Material* material);
    Material* GetMaterial() const;
    void SetIgnoreLayers(uint32_t layers) { m_IgnoreLayers = layers; }
    uint32_t GetIgnoreLayers() const { return m_IgnoreLayers; }
    // Receivers drawn by the last render (tests read it).
    int GetLastDrawnCount() const { return m_LastDrawn; }

private:
    float m_NearClipPlane;
    float m_FarClipPlane;
    float m_FieldOfView;
    float m_AspectRatio;
    bool m_Orthographic;
    float m_OrthographicSize;
    PPtr<Material> m_Material;
    uint32_t m_IgnoreLayers;
    bool m_Registered = false;
    int m_LastDrawn = 0;
};

void RegisterProjectorClass();
