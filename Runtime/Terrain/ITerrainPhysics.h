#pragma once
// The terrain physics module as the terrain module reaches it: it adds a terrain collider to a new
// terrain object without the terrain module knowing physics. Published through GetITerrainPhysics /
// SetITerrainPhysics (Runtime/Core/ModuleInterfaces.h); null while no physics module runs.

namespace Zorvo
{
class GameObject;
}
class TerrainData;

class ITerrainPhysics
{
public:
    virtual ~ITerrainPhysics() = default;
    virtual void AttachTerrainCollider(Zorvo::GameObject& gameObject, TerrainData* data) = 0;
};
