// Light-probe cells baked from probe clouds: interpolation inside the cloud reproduces any lighting
// that is linear in position, outer cells carry points beyond the hull back onto it, and the cells
// form one closed, consistent structure.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "Runtime/Lighting/LightProbes.h"
#include "Tools/LightProbeBake/LightProbeBaker.h"

namespace
{
// Lighting linear in position: red x + 2, green y - 0.5 z, blue 3.
SphericalHarmonicsL2 LinearLight(const Vector3f& p)
{
    return ConstantProbeLighting(p.x + 2.0f, p.y - 0.5f * p.z, 3.0f);
}

struct BakedCloud
{
    LightProbes probes{kMemBaseObject};
    LightProbeBakeResult result;
};

void Bake(const std::vector<Vector3f>& positions, BakedCloud& cloud)
{
    std::string error;
    ASSERT_TRUE(BakeLightProbeCells(positions, cloud.probes.GetData(), cloud.result, error)) << error;
    for (const Vector3f& p : positions)
        cloud.probes.GetBakedCoefficients().push_back(StoredSphericalHarmonicsL2(LinearLight(p)));
}

std::vector<Vector3f> CubeOfEight(float side)
{
    std::vector<Vector3f> corners;
    const float h = side * 0.5f;
    for (int k = 0; k < 8; ++k)
        corners.push_back(Vector3f(k & 1 ? h : -h, k & 2 ? h : -h, k & 4 ? h : -h));
    return corners;
}

std::vector<Vector3f> JitteredGrid(int n, float spacing, float jitter, unsigned seed)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> offset(-jitter, jitter);
    std::vector<Vector3f> points;
    for (int z = 0; z < n; ++z)
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x)
                points.push_back(Vector3f(float(x) + offset(random), float(y) + offset(random), float(z) + offset(random)) * spacing);
    return points;
}

void ExpectLight(const LightProbes& probes, const Vector3f& at, const SphericalHarmonicsL2& want, const char* what)
{
    int cell = -1;
    float weights[4];
    float ray = 0.0f;
    SphericalHarmonicsL2 got;
    probes.GetInterpolatedProbe(at, cell, weights, ray, got, 1.0f);
    for (int c = 0; c < 3; ++c)
        EXPECT_NEAR(got.sh[9 * c], want.sh[9 * c], 2e-4f) << what << " channel " << c << " at (" << at.x << ", " << at.y << ", " << at.z << ")";
}
} // namespace

TEST(LightProbeBaker, CubeOfEightInsideOnFacesAndOutside)
{
    BakedCloud cloud;
    Bake(CubeOfEight(2.0f), cloud);
    const LightProbeData& data = cloud.probes.GetData();
    EXPECT_EQ(cloud.result.outerCells, 12) << "two hull triangles per face";
    EXPECT_EQ(cloud.result.innerCells + cloud.result.outerCells, int(data.m_Tetrahedralization.m_Tetrahedra.size()));
    EXPECT_TRUE(cloud.probes.ValidateTetrahedralization());
    // Hull rays run from the cloud's centre through the hull probes: along the cube's diagonals.
    for (size_t i = 0; i < 8; ++i)
        EXPECT_EQ(data.m_Tetrahedralization.m_HullRays[i], data.m_Positions[i]) << i;

    const Vector3f inside[] = {Vector3f(0, 0, 0), Vector3f(0.3f, -0.7f, 0.2f), Vector3f(-0.9f, 0.9f, -0.9f), Vector3f(0.5f, 0.5f, -0.25f)};
    for (const Vector3f& p : inside)
        ExpectLight(cloud.probes, p, LinearLight(p), "inside");
    const Vector3f onFaces[] = {Vector3f(1, 0.2f, -0.4f), Vector3f(-0.3f, -1, 0.6f), Vector3f(0.1f, 0.1f, 1), Vector3f(1, 1, 1), Vector3f(1, 0, 0)};
    for (const Vector3f& p : onFaces)
        ExpectLight(cloud.probes, p, LinearLight(p), "on the hull");
    // Beyond a face on the line through its centre: the face centre's light (the outer cells slide
    // the face out symmetrically).
    const struct
    {
        Vector3f at, faceCentre;
    } outside[] = {{Vector3f(3, 0, 0), Vector3f(1, 0, 0)}, {Vector3f(0, -2.5f, 0), Vector3f(0, -1, 0)}, {Vector3f(0, 0, 10), Vector3f(0, 0, 1)}};
    for (const auto& o : outside)
        ExpectLight(cloud.probes, o.at, LinearLight(o.faceCentre), "beyond a face");
    // Along a corner's diagonal: the corner's light.
    ExpectLight(cloud.probes, Vector3f(4, 4, 4), LinearLight(Vector3f(1, 1, 1)), "beyond a corner");
}

TEST(LightProbeBaker, JitteredGridCellsAreClosedAndInterpolateLinearLight)
{
    const std::vector<Vector3f> points = JitteredGrid(5, 1.5f, 0.25f, 11);
    BakedCloud cloud;
    Bake(points, cloud);
    const dynamic_array<Tetrahedron>& cells = cloud.probes.GetData().m_Tetrahedralization.m_Tetrahedra;
    ASSERT_TRUE(cloud.probes.ValidateTetrahedralization());
    // Every neighbour names the cell back; outer cells sit beside outer cells and one inner cell.
    for (size_t i = 0; i < cells.size(); ++i)
        for (int k = 0; k < 4; ++k)
        {
            const int j = cells[i].neighbors[k];
            ASSERT_GE(j, 0);
            ASSERT_LT(size_t(j), cells.size());
            const Tetrahedron& other = cells[size_t(j)];
            EXPECT_TRUE(other.neighbors[0] == int(i) || other.neighbors[1] == int(i) || other.neighbors[2] == int(i) || other.neighbors[3] == int(i))
                << i << " -> " << j;
            if (cells[i].indices[3] < 0)
            {
                EXPECT_EQ(other.indices[3] < 0, k < 3) << i;
            }
        }

    // Inside: exact for linear light, whichever cell the walk starts from.
    std::mt19937 random(3);
    std::uniform_real_distribution<float> inner(1.0f, 5.0f);
    for (int n = 0; n < 200; ++n)
    {
        const Vector3f p(inner(random), inner(random), inner(random));
        SphericalHarmonicsL2 got;
        int cell = int(random() % cells.size());
        float weights[4], ray = 0.0f;
        cloud.probes.GetInterpolatedProbe(p, cell, weights, ray, got, 1.0f);
        ASSERT_GE(weights[0], 0.0f);
        ASSERT_GE(weights[3], 0.0f);
        EXPECT_NEAR(got.sh[0], LinearLight(p).sh[0], 2e-4f);
        EXPECT_NEAR(got.sh[9], LinearLight(p).sh[9], 2e-4f);
    }
    // Outside: an outer cell of three probes whose weights sum to one.
    std::uniform_real_distribution<float> far(-60.0f, 66.0f);
    int outerHits = 0;
    for (int n = 0; n < 1000; ++n)
    {
        const Vector3f p(far(random), far(random), far(random));
        int cell = int(random() % cells.size());
        float weights[4], ray = 0.0f;
        SphericalHarmonicsL2 got;
        cloud.probes.GetInterpolatedProbe(p, cell, weights, ray, got, 1.0f);
        ASSERT_GE(cell, 0);
        if (cells[size_t(cell)].indices[3] >= 0)
            continue;
        ++outerHits;
        EXPECT_EQ(weights[3], 0.0f);
        EXPECT_NEAR(weights[0] + weights[1] + weights[2], 1.0f, 1e-4f);
        for (int k = 0; k < 3; ++k)
            EXPECT_GE(weights[k], -1e-4f) << "the point lies in its outer cell";
        EXPECT_GT(ray, -1e-4f) << "the hull slides outward";
    }
    EXPECT_GT(outerHits, 900);
}

TEST(LightProbeBaker, CloudsWithoutVolumeAreRefused)
{
    const struct
    {
        const char* what;
        std::vector<Vector3f> points;
        const char* message;
    } cases[] = {
        {"three probes", {Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0)}, "at least four probes"},
        {"a plane", {Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0), Vector3f(1, 1, 0), Vector3f(2, 3, 0)}, "could not be tetrahedralized"},
        {"not finite", {Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0), Vector3f(0, 0, NAN)}, "not finite"},
    };
    for (const auto& c : cases)
    {
        LightProbeData data;
        LightProbeBakeResult result;
        std::string error;
        EXPECT_FALSE(BakeLightProbeCells(c.points, data, result, error)) << c.what;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.what << ": " << error;
    }
}
