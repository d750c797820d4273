#include "Runtime/Math/Quaternion.h"

#include "Runtime/Math/Matrix3x3.h"
#include "Runtime/Math/Matrix4x4.h"

namespace
{
template<class MatrixType>
void WriteRotationBlock(const Quaternionf& q, MatrixType& m)
{
    const float x = q.x * 2.0f;
    const float y = q.y * 2.0f;
    const float z = q.z * 2.0f;
    const float xx = q.x * x;
    const float yy = q.y * y;
    const float zz = q.z * z;
    const float xy = q.x * y;
    const float xz = q.x * z;
    const float yz = q.y * z;
    const float wx = q.w * x;
    const float wy = q.w * y;
    const float wz = q.w * z;

    m.Get(0, 0) = 1.0f - (yy + zz);
    m.Get(1, 0) = xy + wz;
    m.Get(2, 0) = xz - wy;

    m.Get(0, 1) = xy - wz;
    m.Get(1, 1) = 1.0f - (xx + zz);
    m.Get(2, 1) = yz + wx;

    m.Get(0, 2) = xz + wy;
    m.Get(1, 2) = yz - wx;
    m.Get(2, 2) = 1.0f - (xx + yy);
}
}

void QuaternionToMatrix(const Quaternionf& q, Matrix3x3f& m)
{
    WriteRotationBlock(q, m);
}

void QuaternionToMatrix(const Quaternionf& q, Matrix4x4f& m)
{
    WriteRotationBlock(q, m);
    m.Get(3, 0) = 0.0f;
    m.Get(3, 1) = 0.0f;
    m.Get(3, 2) = 0.0f;
    m.Get(0, 3) = 0.0f;
    m.Get(1, 3) = 0.0f;
    m.Get(2, 3) = 0.0f;
    m.Get(3, 3) = 1.0f;
}

Vector3f RotateVectorByQuat(const Quaternionf& q, const Vector3f& v)
{
    Matrix3x3f m;
    WriteRotationBlock(q, m);
    return m.MultiplyVector3(v);
}

Quaternionf EulerToQuaternion(const Vector3f& euler)
{
    const float cx = std::cos(euler.x / 2.0f);
    const float sx = std::sin(euler.x / 2.0f);
    const float cy = std::cos(euler.y / 2.0f);
    const float sy = std::sin(euler.y / 2.0f);
    const float cz = std::cos(euler.z / 2.0f);
    const float sz = std::sin(euler.z / 2.0f);

    // qY * qX, then times qZ.
    const Quaternionf p(sx * cy, cx * sy, -sx * sy, cx * cy);
    return Quaternionf(
        p.x * cz + p.y * sz,
        p.y * cz - p.x * sz,
        p.w * sz + p.z * cz,
        p.w * cz - p.z * sz);
}

Vector3f QuaternionToEuler(const Quaternionf& q)
{
    Matrix3x3f m;
    QuaternionToMatrix(q, m);
    Vector3f euler;
    MatrixToEuler(m, euler);
    return euler;
}

void MatrixToQuaternion(const Matrix3x3f& kRot, Quaternionf& q)
{
    const float trace = kRot.Get(0, 0) + kRot.Get(1, 1) + kRot.Get(2, 2);
    if (trace > 0.0f)
    {
        float root = std::sqrt(trace + 1.0f);
        q.w = 0.5f * root;
        root = 0.5f / root;
        q.x = (kRot.Get(2, 1) - kRot.Get(1, 2)) * root;
        q.y = (kRot.Get(0, 2) - kRot.Get(2, 0)) * root;
        q.z = (kRot.Get(1, 0) - kRot.Get(0, 1)) * root;
    }
    else
    {
        static const int kNext[3] = {1, 2, 0};
        int i = 0;
        if (kRot.Get(1, 1) > kRot.Get(0, 0))
            i = 1;
        if (kRot.Get(2, 2) > kRot.Get(i, i))
            i = 2;
        const int j = kNext[i];
        const int k = kNext[j];

        float root = std::sqrt(kRot.Get(i, i) - kRot.Get(j, j) - kRot.Get(k, k) + 1.0f);
        float* apkQuat[3] = {&q.x, &q.y, &q.z};
        *apkQuat[i] = 0.5f * root;
        root = 0.5f / root;
        q.w = (kRot.Get(k, j) - kRot.Get(j, k)) * root;
        *apkQuat[j] = (kRot.Get(j, i) + kRot.Get(i, j)) * root;
        *apkQuat[k] = (kRot.Get(k, i) + kRot.Get(i, k)) * root;
    }
    q = Normalize(q);
}

void Matrix4x4ToQuaternion(const Matrix4x4f& m, Quaternionf& q)
{
    Matrix3x3f m3;
    m3.FromMatrix4x4(m);
    MatrixToQuaternion(m3, q);
}

bool LookRotationToQuaternion(const Vector3f& viewVec, const Vector3f& upVec, Quaternionf* res)
{
    Matrix3x3f m;
    if (!LookRotationToMatrix(viewVec, upVec, &m))
        return false;
    MatrixToQuaternion(m, *res);
    return true;
}

Quaternionf QuaternionLerp(const Quaternionf& q1, const Quaternionf& q2, float t)
{
    Quaternionf tmpQuat;
    if (Dot(q1, q2) < 0.0f)
        tmpQuat = Quaternionf(
            q1.x + t * (-q2.x - q1.x),
            q1.y + t * (-q2.y - q1.y),
            q1.z + t * (-q2.z - q1.z),
            q1.w + t * (-q2.w - q1.w));
    else
        tmpQuat = Quaternionf(
            q1.x + t * (q2.x - q1.x),
            q1.y + t * (q2.y - q1.y),
            q1.z + t * (q2.z - q1.z),
            q1.w + t * (q2.w - q1.w));
    return Normalize(tmpQuat);
}

Quaternionf QuaternionSlerp(const Quaternionf& q1, const Quaternionf& q2, float t)
{
    float dot = Dot(q1, q2);
    Quaternionf tmpQuat;
    if (dot < 0.0f)
    {
        dot = -dot;
        tmpQuat = -q2;
    }
    else
    {
        tmpQuat = q2;
    }

    if (dot < 0.95f)
    {
        const float angle = std::acos(dot);
        const float sina = std::sin(angle);
        const float sinat = std::sin(t * angle);
        const float sinaomt = std::sin((1.0f - t) * angle);
        return Quaternionf(
            (q1.x * sinaomt + tmpQuat.x * sinat) / sina,
            (q1.y * sinaomt + tmpQuat.y * sinat) / sina,
            (q1.z * sinaomt + tmpQuat.z * sinat) / sina,
            (q1.w * sinaomt + tmpQuat.w * sinat) / sina);
    }
    return QuaternionLerp(q1, tmpQuat, t);
}

float QuaternionAngle(const Quaternionf& q1, const Quaternionf& q2)
{
    float d = std::fabs(Dot(q1, q2));
    if (d > 1.0f)
        d = 1.0f;
    return 2.0f * std::acos(d);
}

Quaternionf AxisAngleToQuaternion(const Vector3f& axis, float angle)
{
    const float halfAngle = angle * 0.5f;
    const float s = std::sin(halfAngle);
    return Quaternionf(axis.x * s, axis.y * s, axis.z * s, std::cos(halfAngle));
}
