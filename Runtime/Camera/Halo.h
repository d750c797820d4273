#pragma once
// Halos: camera-facing squares drawn with the halo material around points in the scene. Halo components
// and lights with a halo own one entry each in the halo manager, which the camera manager draws as a
// renderable at queue 3000, all visible halos of a frame in one dynamic-buffer draw.

#include <cstdint>
#include <vector>

#include "Runtime/Camera/CameraManager.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/ObjectModel/Behaviour.h"

class Material;
class Light;

class Halo : public Behaviour
{
    DECLARE_SERIALIZED_OBJECT_CLASS(Halo, Behaviour, ClassID_Halo)
    void ResetToDefaults() override;
    void PostLoad(int mode) override;
    void AddToManager() override;
    void RemoveFromManager() override;

    ColorRGBA32 GetColor() const { return m_Color; }
    void SetColor(ColorRGBA32 color) { m_Color = color; Refresh(); }
    float GetSize() const { return m_Size; }
    void SetSize(float size) { m_Size = size; Refresh(); }
    int GetHandle() const { return m_Handle; }
    // Hands position, colour, layer and size to the entry (nothing without one).
    void Refresh();

private:
    ColorRGBA32 m_Color;
    float m_Size;
    int m_Handle = 0;
};

class HaloLayer : public Behaviour
{
    DECLARE_OBJECT_CLASS(HaloLayer, Behaviour, ClassID_HaloLayer)
    DECLARE_OBJECT_SERIALIZE()
public:
    explicit HaloLayer(int memLabel) : Behaviour(memLabel) {}
    void AddToManager() override {}
    void RemoveFromManager() override {}
};

class HaloManager : public Renderable
{
public:
    struct Entry
    {
        Vector3f position;
        uint32_t color; // red in the low byte
        float size;
        int handle;
        uint32_t layerMask;
    };
    static constexpr int kMaxHalos = 3120;
    static constexpr int kVerticesPerHalo = 21;

    int Add();
    void Update(int handle, uint32_t color, uint32_t layerMask, const void* owner, const Vector3f& position, float size);
    void Delete(int handle);
    const std::vector<Entry>& GetEntries() const { return m_Entries; }
    void RenderRenderable(const CullingOutput& output) override;
    // Halos drawn by the last render (tests read it).
    int GetLastDrawnCount() const { return m_LastDrawn; }

private:
    std::vector<Entry> m_Entries;
    int m_LastDrawn = 0;
};

// Created and destroyed with the camera manager; registered as its renderable at queue 3000.
void CreateHaloManager();
void DestroyHaloManager();
HaloManager* GetHaloManager();
// The halo material ("Hidden/Internal-Halo", hide flags 61), made once; null without the shader.
Material* EnsureHaloMaterial();

// The halo vertices of one entry seen from view-space position q (21 vertices, 24 bytes each), with its
// colour faded by the distance and converted for linear colour space; false when it is not drawn.
struct HaloVertex
{
    Vector3f position;
    uint32_t color;
    float u, v;
};
static_assert(sizeof(HaloVertex) == 24);
bool BuildHaloVertices(const Vector3f& q, float size, uint32_t color, bool linear, HaloVertex out[HaloManager::kVerticesPerHalo]);

void RegisterHaloClasses();
