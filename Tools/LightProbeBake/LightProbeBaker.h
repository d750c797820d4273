#pragma once
// Builds the cells of a light-probe asset from a cloud of probe positions: the Delaunay
// tetrahedralization of the cloud (Qhull), one outer cell per hull triangle with the hull rays of its
// corners, every cell's neighbours across its faces and the matrix the interpolation reads.

#include <string>
#include <vector>

#include "Runtime/Lighting/LightProbes.h"
#include "Runtime/Math/SphericalHarmonicsL2.h"

struct LightProbeBakeResult
{
    int innerCells = 0;
    int outerCells = 0;
    int flatCellsDropped = 0;
};

// Fills data's positions, cells and hull rays (probe sets and the index map are left empty). False
// with a message when the cloud spans no volume (fewer than four probes, or all in one plane) or the
// tetrahedralization cannot be made.
bool BakeLightProbeCells(const std::vector<Vector3f>& positions, LightProbeData& data, LightProbeBakeResult& result, std::string& error);

// Probe lighting that is constant over the sphere of directions: only the constant term of each
// channel, scaled so that the irradiance it gives is the colour.
SphericalHarmonicsL2 ConstantProbeLighting(float r, float g, float b);

// The stored form of a LightProbes object, in the asset's field order.
struct LightProbesFileRecord
{
    DECLARE_SERIALIZE_NO_PPTR(LightProbes)
    std::string name;
    LightProbeData data;
    dynamic_array<StoredSphericalHarmonicsL2> coefficients{kMemTempAlloc};

    template<class TF>
    void Transfer(TF& transfer)
    {
        transfer.Transfer(name, "m_Name");
        transfer.Align();
        transfer.Transfer(data, "m_Data");
        transfer.Transfer(coefficients, "m_BakedCoefficients");
    }
};
