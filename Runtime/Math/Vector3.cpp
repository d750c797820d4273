#include "Runtime/Math/Vector3.h"

#include <cstring>

const Vector3f Vector3f::zero(0.0f, 0.0f, 0.0f);
const Vector3f Vector3f::one(1.0f, 1.0f, 1.0f);
const Vector3f Vector3f::xAxis(1.0f, 0.0f, 0.0f);
const Vector3f Vector3f::yAxis(0.0f, 1.0f, 0.0f);
const Vector3f Vector3f::zAxis(0.0f, 0.0f, 1.0f);

bool IsWithinUlps(float a, float b, int maxUlps)
{
    int32_t ia, ib;
    std::memcpy(&ia, &a, sizeof(ia));
    std::memcpy(&ib, &b, sizeof(ib));
    // Map the sign-magnitude bit patterns onto a monotonic integer line so that -0 and +0 meet.
    if (ia < 0)
        ia = (int32_t)0x80000000 - ia;
    if (ib < 0)
        ib = (int32_t)0x80000000 - ib;
    const int64_t diff = (int64_t)ia - (int64_t)ib;
    return (diff < 0 ? -diff : diff) <= maxUlps;
}

Vector3f OrthoNormalVector(const Vector3f& n)
{
    const float kHalfSqrt2 = 0.70710677f;
    if (std::fabs(n.z) > kHalfSqrt2)
    {
        // Choose p in the y-z plane.
        const float a = n.y * n.y + n.z * n.z;
        const float k = 1.0f / std::sqrt(a);
        return Vector3f(0.0f, -n.z * k, n.y * k);
    }
    // Choose p in the x-y plane.
    const float a = n.x * n.x + n.y * n.y;
    const float k = 1.0f / std::sqrt(a);
    return Vector3f(-n.y * k, n.x * k, 0.0f);
}

void OrthoNormalize(Vector3f* normal, Vector3f* tangent)
{
    float mag = Magnitude(*normal);
    if (mag > 0.00001f)
        *normal /= mag;
    else
        *normal = Vector3f(1.0f, 0.0f, 0.0f);

    const float dot0 = Dot(*normal, *tangent);
    *tangent -= *normal * dot0;
    mag = Magnitude(*tangent);
    if (mag < 0.00001f)
        *tangent = OrthoNormalVector(*normal);
    else
        *tangent /= mag;
}

Vector3f NormalizeRobust(const Vector3f& v, float& inverseLength)
{
    float c[3] = {v.x, v.y, v.z};
    float a[3];
    for (int i = 0; i < 3; ++i)
    {
        a[i] = std::fabs(c[i]);
        if (a[i] <= 0.00001f)
        {
            c[i] = 0.0f;
            a[i] = 0.0f;
        }
    }

    int largest = 0;
    if (a[1] > a[0])
        largest = 1;
    if (a[2] > a[largest])
        largest = 2;

    if (a[largest] == 0.0f)
    {
        inverseLength = 0.0f;
        return Vector3f(0.0f, 1.0f, 0.0f);
    }

    // The other two components relative to the largest magnitude stay within [-1, 1], so the
    // square root below cannot overflow.
    const int i1 = (largest + 1) % 3;
    const int i2 = (largest + 2) % 3;
    const float r1 = c[i1] / a[largest];
    const float r2 = c[i2] / a[largest];
    const double k = 1.0 / std::sqrt(1.0 + (double)r1 * r1 + (double)r2 * r2);

    Vector3f result;
    result[largest] = c[largest] < 0.0f ? (float)-k : (float)k;
    result[i1] = (float)(r1 * k);
    result[i2] = (float)(r2 * k);
    inverseLength = (float)(k / a[largest]);
    return result;
}

Vector3f NormalizeRobust(const Vector3f& v)
{
    float inverseLength;
    return NormalizeRobust(v, inverseLength);
}
