#pragma once
// The kit's cloth fabric: the constraint structure of a cloth, cooked from a triangle mesh.
//
// Where the kit is its own:
// - Every distinct mesh edge is one stretch constraint; an edge whose direction lies within 45 degrees
//   of the gravity direction is vertical, any other horizontal. Quad diagonals are shearing
//   constraints. Every edge shared by two faces adds a bending constraint between the two vertices
//   opposite it. Constraints between two fixed particles (inverse mass 0) are dropped.
// - Phases come in the order vertical, horizontal, shearing, bending, one set each, only for kinds
//   that have constraints. Within a set, constraints are sorted by their particle pair (lower index
//   first); the rest value of each is the distance between its particles in the mesh.
// - Tethers (only when some particle is fixed): one per particle, anchored at the nearest fixed
//   particle - along the mesh edges when geodesic, in a straight line otherwise (ties: the lower
//   index); its length is that distance. A particle that no fixed particle reaches along the edges
//   gets its straight-line anchor.
// - A mesh with non-finite points, indices out of range or an inverse-mass count that does not match
//   the points creates nothing (invalid-parameter report).

#include <vector>

#include "Platform/PhysX/PxPhysicsAPI.h"

namespace physx
{
struct PxMeshFlagExt
{
    enum Enum
    {
        e16_BIT_INDICES = 1 << 1,
    };
};

class PxClothMeshDesc
{
public:
    PxBoundedData points;
    PxBoundedData invMasses; // optional: one float per point
    PxBoundedData triangles;
    PxBoundedData quads;
    PxU16 flags = 0;
    bool isValid() const;
};

struct PxClothFabricPhaseType
{
    enum Enum
    {
        eINVALID = 0,
        eVERTICAL = 1,
        eHORIZONTAL = 2,
        eBENDING = 3,
        eSHEARING = 4,
        eCOUNT = 5,
    };
};

struct PxClothFabricPhase
{
    PxClothFabricPhaseType::Enum phaseType = PxClothFabricPhaseType::eINVALID;
    PxU32 setIndex = 0;
};

class PxClothFabric : public PxUserAllocated
{
public:
    void release();
    PxConcreteType::Enum getConcreteType() const { return PxConcreteType::eCLOTH_FABRIC; }
    PxU32 getNbParticles() const { return mNbParticles; }
    PxU32 getNbPhases() const { return PxU32(mPhases.size()); }
    PxU32 getNbSets() const { return PxU32(mSets.size()); }
    PxU32 getNbParticleIndices() const { return PxU32(mIndices.size()); }
    PxU32 getNbRestvalues() const { return PxU32(mRestvalues.size()); }
    PxU32 getNbTethers() const { return PxU32(mTetherAnchors.size()); }
    // Copies at most bufferSize entries; the number copied (0 when the buffer is too small).
    PxU32 getPhases(PxClothFabricPhase* buffer, PxU32 bufferSize) const;
    PxU32 getSets(PxU32* buffer, PxU32 bufferSize) const; // end offset (in constraints) of each set
    PxU32 getParticleIndices(PxU32* buffer, PxU32 bufferSize) const;
    PxU32 getRestvalues(PxReal* buffer, PxU32 bufferSize) const;
    PxU32 getTetherAnchors(PxU32* buffer, PxU32 bufferSize) const;
    PxU32 getTetherLengths(PxReal* buffer, PxU32 bufferSize) const;

private:
    friend PxClothFabric* PxClothFabricCreate(PxPhysics&, const PxClothMeshDesc&, const PxVec3&, bool);
    PxClothFabric() {}
    PxU32 mNbParticles = 0;
    std::vector<PxClothFabricPhase> mPhases;
    std::vector<PxU32> mSets, mIndices, mTetherAnchors;
    std::vector<PxReal> mRestvalues, mTetherLengths;
};

PxClothFabric* PxClothFabricCreate(PxPhysics& physics, const PxClothMeshDesc& desc, const PxVec3& gravity,
                                   bool useGeodesicTether = true);
} // namespace physx
