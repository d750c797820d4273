#include "Tools/SampleData/SampleLightProbes.h"

#include <vector>

#include "Runtime/Lighting/LightProbes.h"

namespace
{
// A probe's light: its colour from every side, brighter from above.
SphericalHarmonicsL2 ProbeLight(float r, float g, float b)
{
    SphericalHarmonicsL2 sh = ConstantProbeLighting(r, g, b);
    for (int c = 0; c < 3; ++c)
        sh.sh[c * 9 + 1] = 0.5f * sh.sh[c * 9]; // the linear term along +Y
    return sh;
}
} // namespace

bool BakeSampleLightProbes(LightProbesFileRecord& probes, std::string* error)
{
    // The probes: x -3.9 (red) and -1.3 (blue), y -3.0 and -1.5, z 4 and 6.
    std::vector<Vector3f> positions;
    for (int k = 0; k < 8; ++k)
        positions.push_back(Vector3f(k & 1 ? -1.3f : -3.9f, k & 2 ? -1.5f : -3.0f, k & 4 ? 6.0f : 4.0f));
    LightProbeBakeResult baked;
    std::string bakeError;
    if (!BakeLightProbeCells(positions, probes.data, baked, bakeError))
    {
        if (error != nullptr)
            *error = "light probes: " + bakeError;
        return false;
    }
    for (const Vector3f& p : positions)
        probes.coefficients.push_back(StoredSphericalHarmonicsL2(p.x < -2.6f ? ProbeLight(1.0f, 0.1f, 0.1f) : ProbeLight(0.1f, 0.2f, 1.0f)));
    return true;
}
