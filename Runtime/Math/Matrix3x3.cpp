#include "Runtime/Math/Matrix3x3.h"

#include "Runtime/Math/Matrix4x4.h"

const Matrix3x3f Matrix3x3f::identity(Matrix3x3f::kIdentity);

Matrix3x3f& Matrix3x3f::FromMatrix4x4(const Matrix4x4f& m)
{
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r)
            Get(r, c) = m.Get(r, c);
    return *this;
}

Matrix3x3f& Matrix3x3f::SetIdentity()
{
    for (int i = 0; i < 9; ++i)
        m_Data[i] = (i % 4 == 0) ? 1.0f : 0.0f;
    return *this;
}

Matrix3x3f& Matrix3x3f::SetZero()
{
    for (float& v : m_Data)
        v = 0.0f;
    return *this;
}

Matrix3x3f& Matrix3x3f::SetScale(const Vector3f& s)
{
    SetZero();
    m_Data[0] = s.x;
    m_Data[4] = s.y;
    m_Data[8] = s.z;
    return *this;
}

Matrix3x3f& Matrix3x3f::Transpose()
{
    auto swap = [this](int a, int b) { float t = m_Data[a]; m_Data[a] = m_Data[b]; m_Data[b] = t; };
    swap(1, 3);
    swap(2, 6);
    swap(5, 7);
    return *this;
}

bool Matrix3x3f::Invert()
{
    Matrix4x4f m(*this);
    const bool ok = Matrix4x4f::Invert(m, m);
    FromMatrix4x4(m);
    return ok;
}

bool Matrix3x3f::InvertTranspose()
{
    const bool ok = Invert();
    Transpose();
    return ok;
}

Matrix3x3f& Matrix3x3f::SetFromToRotation(const Vector3f& from, const Vector3f& to)
{
    // Rotation taking the unit vector from onto the unit vector to (Moeller and Hughes).
    const float e = Dot(from, to);
    if ((double)e > 0.999999)
    {
        SetIdentity();
    }
    else if ((double)e < -0.999999)
    {
        // Half turn: any axis perpendicular to from will do.
        Vector3f left(0.0f, from.z, -from.y);
        if ((double)left.x * left.x + (double)left.y * left.y + (double)left.z * left.z < 1e-6)
            left = Vector3f(-from.z, 0.0f, from.x);
        left = left / Magnitude(left);
        const Vector3f up = Cross(left, from);
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                Get(r, c) = -from[r] * from[c] + up[r] * up[c] - left[r] * left[c];
    }
    else
    {
        const Vector3f v = Cross(from, to);
        const float h = (1.0f - e) / Dot(v, v);
        const float hvx = h * v.x;
        const float hvz = h * v.z;
        const float hvxy = hvx * v.y;
        const float hvxz = hvx * v.z;
        const float hvyz = hvz * v.y;
        Get(0, 0) = e + hvx * v.x;
        Get(0, 1) = hvxy - v.z;
        Get(0, 2) = hvxz + v.y;
        Get(1, 0) = hvxy + v.z;
        Get(1, 1) = e + h * v.y * v.y;
        Get(1, 2) = hvyz - v.x;
        Get(2, 0) = hvxz - v.y;
        Get(2, 1) = hvyz + v.x;
        Get(2, 2) = e + hvz * v.z;
    }
    return *this;
}

bool LookRotationToMatrix(const Vector3f& viewVec, const Vector3f& upVec, Matrix3x3f* m)
{
    Vector3f z = viewVec;
    float mag = Magnitude(z);
    if (mag < 0.00001f)
    {
        m->SetIdentity();
        return false;
    }
    z /= mag;

    Vector3f x = Cross(upVec, z);
    mag = Magnitude(x);
    if (mag < 0.00001f)
    {
        m->SetIdentity();
        return false;
    }
    x /= mag;

    const Vector3f y = Cross(z, x);
    if (!CompareApproximately(SqrMagnitude(y), 1.0f, 0.000001f))
        return false;

    m->SetColumn(0, x);
    m->SetColumn(1, y);
    m->SetColumn(2, z);
    return true;
}

namespace
{
// Brings an angle into [0, 2pi), leaving values within 1e-4 below either end as they are.
float MakePositive(float euler)
{
    const float negativeFlip = -0.0001f;
    const float positiveFlip = 6.2830853f;
    if (euler < negativeFlip)
        euler += kTwoPI;
    else if (euler > positiveFlip)
        euler -= kTwoPI;
    return euler;
}
}

bool MatrixToEuler(const Matrix3x3f& matrix, Vector3f& v)
{
    const float m12 = matrix.Get(1, 2);
    if (m12 < 0.999f)
    {
        if (m12 > -0.999f)
        {
            v.x = std::asin(-m12);
            v.y = std::atan2(matrix.Get(0, 2), matrix.Get(2, 2));
            v.z = std::atan2(matrix.Get(1, 0), matrix.Get(1, 1));
            v.x = MakePositive(v.x);
            v.y = MakePositive(v.y);
            v.z = MakePositive(v.z);
            return true;
        }
        v.x = kHalfPI;
        v.y = std::atan2(matrix.Get(0, 1), matrix.Get(0, 0));
        v.z = 0.0f;
        v.y = MakePositive(v.y);
        return false;
    }
    v.x = kThreeHalfPI;
    v.y = std::atan2(-matrix.Get(0, 1), matrix.Get(0, 0));
    v.z = 0.0f;
    v.y = MakePositive(v.y);
    return false;
}
