// Light-probe asset: stored form, probe-set lookups, realtime output, and interpolation over a small
// hand-built cloud (one corner tetrahedron and the outer cell beyond its slanted face).
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Runtime/Lighting/LightProbeGroup.h"
#include "Runtime/Lighting/LightProbes.h"
#include "Runtime/Math/AABB.h"
#include "Runtime/Serialization/TypeTree.h"
#include "Runtime/Serialization/TypeTreeBuildTransfer.h"
#include "Tests/Runtime/Lighting/LightingTestRenderer.h"
#include "Tests/Support/Serialization/TransferTestSupport.h"

namespace
{
Hash128 ProbeHash(std::initializer_list<std::pair<int, uint8_t>> bytes)
{
    Hash128 h;
    for (auto [i, v] : bytes)
        h.bytes[i] = v;
    return h;
}

// Probes 0..3 at the origin and the three unit axes; cell 0 the tetrahedron between them, cell 1
// the outer cell beyond the face x + y + z = 1, whose hull rays run along that face's normal.
// kind is the outer cell's fourth index: -1 cubic, -2 quadratic (both give t = distance to the face).
void FillCorner(LightProbes& probes, int kind)
{
    LightProbeData& data = probes.GetData();
    data.m_Positions.clear();
    data.m_Positions.push_back(Vector3f(0, 0, 0));
    data.m_Positions.push_back(Vector3f(1, 0, 0));
    data.m_Positions.push_back(Vector3f(0, 1, 0));
    data.m_Positions.push_back(Vector3f(0, 0, 1));
    const float k = 1.0f / std::sqrt(3.0f);
    data.m_Tetrahedralization.m_HullRays.clear();
    for (int i = 0; i < 4; ++i)
        data.m_Tetrahedralization.m_HullRays.push_back(Vector3f(k, k, k));

    auto& cells = data.m_Tetrahedralization.m_Tetrahedra;
    cells.clear();
    Tetrahedron inner;
    const int32_t innerIndices[4] = {1, 2, 3, 0};
    const int32_t innerNeighbors[4] = {0, 0, 0, 1};
    for (int i = 0; i < 4; ++i)
    {
        inner.indices[i] = innerIndices[i];
        inner.neighbors[i] = innerNeighbors[i];
    }
    // Weights of probes 1, 2, 3 are x, y, z relative to probe 0.
    inner.matrix.e[0][0] = inner.matrix.e[1][1] = inner.matrix.e[2][2] = 1.0f;
    cells.push_back(inner);

    Tetrahedron outer;
    const int32_t outerIndices[4] = {1, 3, 2, kind};
    const int32_t outerNeighbors[4] = {1, 1, 1, 0};
    for (int i = 0; i < 4; ++i)
    {
        outer.indices[i] = outerIndices[i];
        outer.neighbors[i] = outerNeighbors[i];
    }
    // tau = (x + y + z - 1) / sqrt(3). Quadratic: 0 t^2 + t - tau. Cubic: (t - tau)(t^2 + 1).
    const float tauRow[4] = {-k, -k, -k, k};
    for (int c = 0; c < 4; ++c)
    {
        outer.matrix.e[1][c] = c == 3 ? 1.0f : 0.0f;
        outer.matrix.e[2][c] = tauRow[c];
        outer.matrix.e[0][c] = kind == -1 ? tauRow[c] : 0.0f;
    }
    cells.push_back(outer);

    auto& baked = probes.GetBakedCoefficients();
    baked.clear();
    for (int p = 0; p < 4; ++p)
    {
        StoredSphericalHarmonicsL2 sh;
        for (int i = 0; i < 27; ++i)
            sh.sh[i] = float((p + 1) * 100 + i);
        baked.push_back(sh);
    }
}

float Baked(int probe, int i) { return float((probe + 1) * 100 + i); }

std::vector<std::string> TreeLines(Object& object, int& version)
{
    TypeTree tree;
    TypeTreeBuildTransfer build(tree, 0);
    object.VirtualTransferTypeTree(build);
    version = tree.Root().GetNode().m_Version;
    std::vector<std::string> lines;
    for (size_t i = 1; i < tree.Nodes().size(); ++i)
    {
        TypeTreeIterator it(&tree, i);
        char text[256];
        std::snprintf(text, sizeof(text), "%d %s %s %#x", int(it.GetNode().m_Depth), it.Name(), it.Type(),
                      it.GetNode().m_MetaFlag & ~0x4000u);
        lines.push_back(text);
    }
    return lines;
}

bool HasLine(const std::vector<std::string>& lines, const std::string& line)
{
    for (const std::string& l : lines)
        if (l == line)
            return true;
    return false;
}
} // namespace

TEST(LightProbes, TypeTreeNamesEveryFieldAndFlagsOnlyVectors)
{
    LightProbes probes(kMemBaseObject);
    int version = 0;
    const std::vector<std::string> lines = TreeLines(probes, version);
    EXPECT_EQ(version, 1);
    const char* const expected[] = {
        "1 m_Data LightProbeData 0",
        "2 m_Tetrahedralization ProbeSetTetrahedralization 0",
        "3 m_Tetrahedra vector 0",
        "5 data Tetrahedron 0",
        "6 indices[3] int 0",
        "6 neighbors[0] int 0",
        "6 matrix Matrix3x4f 0",
        "7 e23 float 0",
        "3 m_HullRays vector 0",
        "5 data Vector3f 0x200000",
        "2 m_ProbeSets vector 0",
        "4 data ProbeSetIndex 0",
        "5 m_Hash Hash128 0",
        "6 bytes[15] UInt8 0",
        "5 m_Offset int 0",
        "5 m_Size int 0",
        "2 m_Positions vector 0",
        "4 data Vector3f 0x200000",
        "2 m_NonTetrahedralizedProbeSetIndexMap map 0",
        "4 data pair 0",
        "5 first Hash128 0",
        "5 second int 0",
        "1 m_BakedCoefficients vector 0",
        "3 data SphericalHarmonicsL2 0",
        "4 sh[ 0] float 0",
        "4 sh[26] float 0",
    };
    for (const char* line : expected)
        EXPECT_TRUE(HasLine(lines, line)) << line;
    // Below the name (whose string nodes carry the editor's flags) only the vectors are flagged.
    bool inData = false;
    for (const std::string& line : lines)
    {
        inData = inData || line == "1 m_Data LightProbeData 0";
        if (inData && line.find("Vector3f") == std::string::npos)
        {
            EXPECT_EQ(line.substr(line.size() - 2), " 0") << line;
        }
    }
}

TEST(LightProbes, StoredFormRoundTripsWithTheGivenElementSizes)
{
    LightProbes probes(kMemBaseObject);
    FillCorner(probes, -2);
    LightProbeData& data = probes.GetData();
    ProbeSetIndex set;
    set.m_Hash = ProbeHash({{0, 9}, {15, 4}});
    set.m_Offset = 1;
    set.m_Size = 3;
    data.m_ProbeSets.push_back(set);
    data.m_NonTetrahedralizedProbeSetIndexMap[set.m_Hash] = 0;

    const dynamic_array<uint8_t> bytes = WriteFields(data);
    // counts (5 x 4) + 2 cells x 80 + 4 rays x 12 + 1 set x 24 + 4 positions x 12 + 1 pair x 20
    EXPECT_EQ(bytes.size(), 20u + 160u + 48u + 24u + 48u + 20u);

    LightProbeData copy;
    ReadFields(copy, bytes);
    ASSERT_EQ(copy.m_Tetrahedralization.m_Tetrahedra.size(), 2u);
    EXPECT_EQ(copy.m_Tetrahedralization.m_Tetrahedra[1].indices[3], -2);
    EXPECT_EQ(copy.m_Tetrahedralization.m_Tetrahedra[1].matrix.e[2][3], data.m_Tetrahedralization.m_Tetrahedra[1].matrix.e[2][3]);
    EXPECT_EQ(copy.m_Positions[3].z, 1.0f);
    ASSERT_EQ(copy.m_ProbeSets.size(), 1u);
    EXPECT_TRUE(copy.m_ProbeSets[0].m_Hash == set.m_Hash);
    EXPECT_EQ(copy.m_NonTetrahedralizedProbeSetIndexMap.size(), 1u);
}

TEST(LightProbes, DamagedCellsAreDroppedOnLoad)
{
    struct Case
    {
        const char* what;
        int cell, field, value;
    };
    // field 0..3 an index, 4..7 a neighbour.
    const Case cases[] = {{"probe index past the positions", 0, 0, 4},
                          {"negative probe index", 0, 1, -3},
                          {"neighbour past the cells", 0, 4, 2},
                          {"negative neighbour", 1, 7, -1}};
    for (const Case& c : cases)
    {
        LightProbes probes(kMemBaseObject);
        FillCorner(probes, -2);
        EXPECT_TRUE(probes.ValidateTetrahedralization());
        Tetrahedron& t = probes.GetData().m_Tetrahedralization.m_Tetrahedra[size_t(c.cell)];
        (c.field < 4 ? t.indices[c.field] : t.neighbors[c.field - 4]) = c.value;
        EXPECT_FALSE(probes.ValidateTetrahedralization()) << c.what;
        probes.PostLoad(0);
        EXPECT_TRUE(probes.GetData().m_Tetrahedralization.m_Tetrahedra.empty()) << c.what;
        EXPECT_EQ(probes.GetData().GetProbeCount(), 4) << c.what;
    }
    // An outer corner without a hull ray.
    LightProbes probes(kMemBaseObject);
    FillCorner(probes, -2);
    probes.GetData().m_Tetrahedralization.m_HullRays.resize_uninitialized(2);
    EXPECT_FALSE(probes.ValidateTetrahedralization());
}

TEST(LightProbes, ProbeSetLookupsCompareHashesAsUnsignedLittleEndianWords)
{
    LightProbes probes(kMemBaseObject);
    EXPECT_EQ(probes.FindProbeSetOffset(Hash128()), -1);
    EXPECT_EQ(probes.FindNonTetrahedralizedProbeSet(Hash128()), 0x00000000FFFFFFFFull);

    const Hash128 low = ProbeHash({{7, 0x7F}});
    const Hash128 high = ProbeHash({{7, 0xFF}});
    EXPECT_TRUE(low < high);
    EXPECT_FALSE(high < low);

    LightProbeData& data = probes.GetData();
    const Hash128 hashes[3] = {high, ProbeHash({{0, 1}}), low};
    for (int i = 0; i < 3; ++i)
    {
        ProbeSetIndex set;
        set.m_Hash = hashes[i];
        set.m_Offset = 10 * (i + 1);
        set.m_Size = i + 2;
        data.m_ProbeSets.push_back(set);
    }
    EXPECT_EQ(probes.FindProbeSetOffset(low), -1) << "empty until rebuilt";
    probes.RebuildProbeSetMap();
    probes.RebuildProbeSetMap();
    EXPECT_EQ(probes.FindProbeSetOffset(high), 10);
    EXPECT_EQ(probes.FindProbeSetOffset(ProbeHash({{0, 1}})), 20);
    EXPECT_EQ(probes.FindProbeSetOffset(low), 30);
    // Equal in bytes 0..7, greater in the second word: absent.
    EXPECT_EQ(probes.FindProbeSetOffset(ProbeHash({{7, 0x7F}, {8, 1}})), -1);

    data.m_NonTetrahedralizedProbeSetIndexMap[low] = 2;
    data.m_NonTetrahedralizedProbeSetIndexMap[ProbeHash({{3, 3}})] = 99; // no such set
    EXPECT_EQ(probes.FindNonTetrahedralizedProbeSet(low), (uint64_t(4) << 32) | 30u);
    EXPECT_EQ(probes.FindNonTetrahedralizedProbeSet(high), 0x00000000FFFFFFFFull);
    EXPECT_EQ(probes.FindNonTetrahedralizedProbeSet(ProbeHash({{3, 3}})), 0x00000000FFFFFFFFull);
}

TEST(LightProbes, RealtimeOutputAttachesOnlyAtTheProbeCountAndAddsScaledL1)
{
    LightProbes probes(kMemBaseObject);
    FillCorner(probes, -2);
    RealtimeProbeOutput wrong;
    wrong.values.resize_initialized(12 * 3, 0.0f);
    RealtimeProbeOutput output;
    output.values.resize_initialized(12 * 4, 0.0f);
    for (int c = 0; c < 3; ++c)
        for (int j = 0; j < 4; ++j)
            output.values[12 * 2 + 4 * c + j] = float(1 + c * 4 + j); // probe 2: DC, x, y, z per channel

    probes.SetRealtimeProbeOutput(&wrong);
    EXPECT_EQ(probes.GetRealtimeProbeOutput(), nullptr);
    probes.SetRealtimeProbeOutput(&output);
    EXPECT_EQ(probes.GetRealtimeProbeOutput(), &output);
    probes.SetRealtimeProbeOutput(&wrong);
    EXPECT_EQ(probes.GetRealtimeProbeOutput(), &output) << "a wrong size keeps the attachment";

    SphericalHarmonicsL2 sh;
    probes.GetProbeCoefficients(2, sh, 0.5f);
    for (int c = 0; c < 3; ++c)
    {
        const float dc = float(1 + c * 4), x = dc + 1, y = dc + 2, z = dc + 3;
        EXPECT_FLOAT_EQ(sh.sh[9 * c + 0], Baked(2, 9 * c + 0) + 0.5f * dc);
        EXPECT_FLOAT_EQ(sh.sh[9 * c + 1], Baked(2, 9 * c + 1) + 0.5f * y);
        EXPECT_FLOAT_EQ(sh.sh[9 * c + 2], Baked(2, 9 * c + 2) + 0.5f * z);
        EXPECT_FLOAT_EQ(sh.sh[9 * c + 3], Baked(2, 9 * c + 3) + 0.5f * x);
        EXPECT_FLOAT_EQ(sh.sh[9 * c + 4], Baked(2, 9 * c + 4));
    }
    // Beyond the baked sets only the realtime part is left.
    probes.GetBakedCoefficients().resize_uninitialized(2);
    probes.GetProbeCoefficients(2, sh, 1.0f);
    EXPECT_FLOAT_EQ(sh.sh[0], 1.0f);
    EXPECT_FLOAT_EQ(sh.sh[4], 0.0f);
    probes.SetRealtimeProbeOutput(nullptr);
    EXPECT_EQ(probes.GetRealtimeProbeOutput(), nullptr);
    probes.GetProbeCoefficients(2, sh, 1.0f);
    EXPECT_FLOAT_EQ(sh.sh[0], 0.0f);
}

TEST(LightProbes, WithoutCellsTheQueryAnswersNothing)
{
    LightProbes probes(kMemBaseObject);
    int cell = 3;
    float weights[4] = {9, 9, 9, 9};
    float ray = 42.0f;
    SphericalHarmonicsL2 sh;
    sh.sh[0] = 5.0f;
    probes.GetInterpolatedProbe(Vector3f(1, 2, 3), cell, weights, ray, sh, 1.0f);
    EXPECT_EQ(cell, -1);
    for (float w : weights)
        EXPECT_EQ(w, 0.0f);
    EXPECT_EQ(ray, 42.0f);
    for (float v : sh.sh)
        EXPECT_EQ(v, 0.0f);
}

TEST(LightProbes, InterpolationWalksToTheCellAndBlendsItsProbes)
{
    struct Case
    {
        const char* what;
        int kind;
        Vector3f point;
        int startCell;
        int endCell;
        int steps;
        // weights of cell corners
        float w[4];
    };
    const float third = 1.0f / 3.0f;
    // Outer corners are probes 1, 3, 2: a point's weights are those of its projection onto x + y + z = 1.
    auto outerWeights = [](Vector3f p, float out[4]) {
        const float s = (p.x + p.y + p.z - 1.0f) / 3.0f;
        out[0] = p.x - s;
        out[1] = p.z - s;
        out[2] = p.y - s;
        out[3] = 0.0f;
    };
    std::vector<Case> cases = {
        {"inside, cached cell", -2, Vector3f(0.2f, 0.3f, 0.1f), 0, 0, 0, {0.2f, 0.3f, 0.1f, 0.4f}},
        {"inside, start -5", -2, Vector3f(0.2f, 0.3f, 0.1f), -5, 0, 0, {0.2f, 0.3f, 0.1f, 0.4f}},
        {"inside, start past the cells", -2, Vector3f(0.2f, 0.3f, 0.1f), 2, 0, 0, {0.2f, 0.3f, 0.1f, 0.4f}},
        {"inside, found from the outer cell", -2, Vector3f(0.2f, 0.3f, 0.1f), 1, 0, 1, {0.2f, 0.3f, 0.1f, 0.4f}},
        {"on the shared face, first cell accepts", -2, Vector3f(0.5f, 0.25f, 0.25f), 0, 0, 0, {0.5f, 0.25f, 0.25f, 0.0f}},
        {"outside, quadratic", -2, Vector3f(1, 1, 1), 0, 1, 1, {third, third, third, 0}},
        {"outside, cubic", -1, Vector3f(1, 1, 1), 0, 1, 1, {third, third, third, 0}},
        {"outside off-centre, quadratic", -2, Vector3f(0.8f, 0.5f, 0.4f), 1, 1, 0, {}},
        {"outside off-centre, cubic", -1, Vector3f(0.8f, 0.5f, 0.4f), 1, 1, 0, {}},
    };
    outerWeights(cases[7].point, cases[7].w);
    outerWeights(cases[8].point, cases[8].w);
    for (const Case& c : cases)
    {
        LightProbes probes(kMemBaseObject);
        FillCorner(probes, c.kind);
        int cell = c.startCell;
        float weights[4];
        float ray = -100.0f;
        int steps = -1;
        probes.GetData().FindTetrahedron(c.point, cell, weights, ray, steps);
        EXPECT_EQ(cell, c.endCell) << c.what;
        EXPECT_EQ(steps, c.steps) << c.what;
        for (int k = 0; k < 4; ++k)
            EXPECT_NEAR(weights[k], c.w[k], 1e-5f) << c.what << " weight " << k;
        if (c.endCell == 1)
        {
            EXPECT_NEAR(weights[0] + weights[1] + weights[2], 1.0f, 1e-5f) << c.what;
            EXPECT_NEAR(ray, (c.point.x + c.point.y + c.point.z - 1.0f) / std::sqrt(3.0f), 1e-5f) << c.what;
        }

        int queryCell = c.startCell;
        SphericalHarmonicsL2 sh;
        probes.GetInterpolatedProbe(c.point, queryCell, weights, ray, sh, 1.0f);
        EXPECT_EQ(queryCell, c.endCell);
        const Tetrahedron& t = probes.GetData().m_Tetrahedralization.m_Tetrahedra[size_t(c.endCell)];
        const int corners = t.indices[3] < 0 ? 3 : 4;
        for (int i = 0; i < 27; ++i)
        {
            float expected = 0.0f;
            for (int k = 0; k < corners; ++k)
                expected += c.w[k] * Baked(t.indices[k], i);
            EXPECT_NEAR(sh.sh[i], expected, 2e-3f) << c.what << " coefficient " << i;
        }
    }
}

TEST(LightProbes, DegenerateOuterCellsStayFinite)
{
    // All-zero polynomials: the cubic has the triple root 0 and the quadratic uses the hull
    // triangle itself, so the point's weights are those of its projection onto the face.
    for (int kind : {-1, -2})
    {
        LightProbes probes(kMemBaseObject);
        FillCorner(probes, kind);
        Tetrahedron& outer = probes.GetData().m_Tetrahedralization.m_Tetrahedra[1];
        outer.matrix = ProbeMatrix3x4f();
        int cell = 1;
        float weights[4];
        float ray = 0.0f;
        SphericalHarmonicsL2 sh;
        probes.GetInterpolatedProbe(Vector3f(0.5f, 0.5f, 0.5f), cell, weights, ray, sh, 1.0f);
        EXPECT_EQ(cell, 1) << kind;
        EXPECT_EQ(ray, 0.0f) << kind;
        for (float v : sh.sh)
            EXPECT_TRUE(std::isfinite(v)) << kind;
    }
    // A collapsed hull triangle gives non-finite barycentrics: its corners are blended equally.
    LightProbes probes(kMemBaseObject);
    FillCorner(probes, -2);
    Tetrahedron& outer = probes.GetData().m_Tetrahedralization.m_Tetrahedra[1];
    float weights[4] = {NAN, NAN, NAN, 0.0f};
    SphericalHarmonicsL2 sh;
    probes.BlendProbes(1, weights, sh, 1.0f);
    for (int i = 0; i < 27; ++i)
        EXPECT_NEAR(sh.sh[i], (Baked(outer.indices[0], i) + Baked(outer.indices[1], i) + Baked(outer.indices[2], i)) / 3.0f,
                    1e-3f);
}

TEST(LightProbes, RendererCoefficientsDependOnItsUsage)
{
    LightingTestRenderer renderer;
    SphericalHarmonicsL2 sh;
    sh.Clear();
    sh.sh[0] = 7.0f;
    renderer.SetLightProbeUsage(0);
    EXPECT_FALSE(GetRendererLightProbeCoefficients(renderer, Vector3f(0, 0, 0), sh));
    EXPECT_EQ(sh.sh[0], 7.0f);
    // Without lightmap settings a probe-lit renderer gets no probe light.
    for (int usage : {1, 2})
    {
        renderer.SetLightProbeUsage(usage);
        sh.sh[0] = 7.0f;
        EXPECT_TRUE(GetRendererLightProbeCoefficients(renderer, Vector3f(0, 0, 0), sh));
        EXPECT_EQ(sh.sh[0], 0.0f);
    }
}

// Probe-lit renderers: the usage asks for probes the scene has, and no lightmap (static or realtime)
// lights the renderer already.
TEST(LightProbes, RendererUsesProbesByUsageDataAndLightmaps)
{
    struct Case
    {
        int usage, interpolation, probes;
        int staticIndex, dynamicIndex;
        bool uses;
    };
    const Case cases[] = {
        {1, 1, 1, 0xFFFF, 0xFFFF, true},  {1, 0, 1, 0xFFFF, 0xFFFF, false}, {2, 0, 1, 0xFFFF, 0xFFFF, true},
        {2, 1, 2, 0xFFFF, 0xFFFF, false}, {0, 1, 1, 0xFFFF, 0xFFFF, false}, {1, 1, 1, 3, 0xFFFF, false},
        {1, 1, 1, 0xFFFE, 0xFFFF, true},  {1, 1, 1, 0xFFFF, 2, false},      {2, 1, 3, 0xFFFF, 0xFFFE, true},
    };
    LightingTestRenderer renderer;
    for (const Case& c : cases)
    {
        renderer.SetLightProbeUsage(c.usage);
        renderer.SetLightmapIndexInt(c.staticIndex, 0);
        renderer.SetLightmapIndexInt(c.dynamicIndex, 1);
        EXPECT_EQ(RendererUsesLightProbes(renderer, c.interpolation, c.probes), c.uses)
            << c.usage << " " << c.interpolation << " " << c.probes << " " << c.staticIndex << " " << c.dynamicIndex;
    }

    // The default coefficients stand unless enabled and the usage gives probe light.
    SphericalHarmonicsL2 defaults, out;
    defaults.Clear();
    defaults.sh[4] = 3.0f;
    const AABB box(Vector3f(0, 0, 0), Vector3f(1, 1, 1));
    renderer.SetLightProbeUsage(1);
    GetRendererLightProbeCoefficientsOrDefault(&renderer, box, defaults, false, out);
    EXPECT_EQ(out.sh[4], 3.0f);
    GetRendererLightProbeCoefficientsOrDefault(nullptr, box, defaults, true, out);
    EXPECT_EQ(out.sh[4], 3.0f);
    GetRendererLightProbeCoefficientsOrDefault(&renderer, box, defaults, true, out);
    EXPECT_EQ(out.sh[4], 0.0f) << "probe-lit without an asset: zero light, not the defaults";
    renderer.SetLightProbeUsage(0);
    GetRendererLightProbeCoefficientsOrDefault(&renderer, box, defaults, true, out);
    EXPECT_EQ(out.sh[4], 3.0f);
}

TEST(LightProbeGroup, GroupsLinkAtTheFrontOnceAndUnlinkCleanly)
{
    LightProbeGroupNode& head = GetLightProbeGroupList();
    ASSERT_EQ(head.next, &head);
    {
        LightProbeGroup a(kMemBaseObject), b(kMemBaseObject);
        a.RemoveFromManager(); // unlinked: nothing happens
        EXPECT_FALSE(a.GetNode().IsLinked());
        a.AddToManager();
        b.AddToManager();
        a.AddToManager(); // moves to the front, linked once
        std::vector<const LightProbeGroup*> order;
        for (const LightProbeGroupNode* n = head.next; n != &head; n = n->next)
            order.push_back(n->owner);
        EXPECT_EQ(order, (std::vector<const LightProbeGroup*>{&a, &b}));
        EXPECT_EQ(head.previous->owner, &b);
        a.RemoveFromManager();
        EXPECT_FALSE(a.GetNode().IsLinked());
        EXPECT_EQ(head.next->owner, &b);
        EXPECT_EQ(b.GetNode().previous, &head);
        // b is still linked when it goes away: destruction unlinks it.
    }
    EXPECT_EQ(head.next, &head);
    EXPECT_EQ(head.previous, &head);
}

TEST(LightProbeGroup, StoresOnlyItsBehaviourPart)
{
    LightProbeGroup group(kMemBaseObject);
    int version = 0;
    const std::vector<std::string> lines = TreeLines(group, version);
    EXPECT_EQ(version, 1);
    std::vector<std::string> topLevel;
    for (const std::string& line : lines)
        if (line.rfind("1 ", 0) == 0)
            topLevel.push_back(line.substr(0, line.find(' ', 2)));
    EXPECT_EQ(topLevel, (std::vector<std::string>{"1 m_GameObject", "1 m_Enabled"}));
    EXPECT_TRUE(group.GetEnabled());
    EXPECT_FALSE(group.GetNode().IsLinked());
}
