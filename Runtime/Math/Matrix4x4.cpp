#include "Runtime/Math/Matrix4x4.h"

#include <cstring>

#include "Runtime/Math/Matrix3x3.h"

namespace
{
const float kIdentityData[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
}

const Matrix4x4f Matrix4x4f::identity(Matrix4x4f::kIdentity); // constant-initialised: usable during static start-up

Matrix4x4f::Matrix4x4f(const float data[16])
{
    std::memcpy(m_Data, data, sizeof(m_Data));
}

Matrix4x4f& Matrix4x4f::SetIdentity()
{
    std::memcpy(m_Data, kIdentityData, sizeof(m_Data));
    return *this;
}

Matrix4x4f& Matrix4x4f::SetZero()
{
    for (float& v : m_Data)
        v = 0.0f;
    return *this;
}

Matrix4x4f& Matrix4x4f::SetScale(const Vector3f& s)
{
    SetIdentity();
    m_Data[0] = s.x;
    m_Data[5] = s.y;
    m_Data[10] = s.z;
    return *this;
}

Matrix4x4f& Matrix4x4f::SetTranslate(const Vector3f& t)
{
    SetIdentity();
    SetPosition(t);
    return *this;
}

Matrix4x4f& Matrix4x4f::SetTR(const Vector3f& pos, const Quaternionf& q)
{
    QuaternionToMatrix(q, *this);
    SetPosition(pos);
    return *this;
}

Matrix4x4f& Matrix4x4f::SetTRS(const Vector3f& pos, const Quaternionf& q, const Vector3f& s)
{
    QuaternionToMatrix(q, *this);
    for (int r = 0; r < 3; ++r)
    {
        m_Data[r] *= s.x;
        m_Data[4 + r] *= s.y;
        m_Data[8 + r] *= s.z;
    }
    SetPosition(pos);
    return *this;
}

Matrix4x4f& Matrix4x4f::SetTRInverse(const Vector3f& pos, const Quaternionf& q)
{
    QuaternionToMatrix(Conjugate(q), *this);
    Translate(-pos);
    return *this;
}

Matrix4x4f& Matrix4x4f::SetBasis(const Vector3f& inX, const Vector3f& inY, const Vector3f& inZ)
{
    SetIdentity();
    for (int r = 0; r < 3; ++r)
    {
        Get(r, 0) = inX[r];
        Get(r, 1) = inY[r];
        Get(r, 2) = inZ[r];
    }
    return *this;
}

Matrix4x4f& Matrix4x4f::SetBasisTransposed(const Vector3f& inX, const Vector3f& inY, const Vector3f& inZ)
{
    SetIdentity();
    for (int c = 0; c < 3; ++c)
    {
        Get(0, c) = inX[c];
        Get(1, c) = inY[c];
        Get(2, c) = inZ[c];
    }
    return *this;
}

Matrix4x4f& Matrix4x4f::SetPositionAndBasis(const Vector3f& pos, const Vector3f& inX, const Vector3f& inY, const Vector3f& inZ)
{
    SetBasis(inX, inY, inZ);
    SetPosition(pos);
    return *this;
}

Matrix4x4f& Matrix4x4f::FromMatrix3x3(const Matrix3x3f& m)
{
    for (int c = 0; c < 3; ++c)
    {
        for (int r = 0; r < 3; ++r)
            Get(r, c) = m.Get(r, c);
        Get(3, c) = 0.0f;
    }
    m_Data[12] = m_Data[13] = m_Data[14] = 0.0f;
    m_Data[15] = 1.0f;
    return *this;
}

Matrix4x4f& Matrix4x4f::SetFrustum(float left, float right, float bottom, float top, float nearval, float farval)
{
    SetZero();
    Get(0, 0) = (2.0f * nearval) / (right - left);
    Get(0, 2) = (right + left) / (right - left);
    Get(1, 1) = (2.0f * nearval) / (top - bottom);
    Get(1, 2) = (top + bottom) / (top - bottom);
    Get(2, 2) = -(farval + nearval) / (farval - nearval);
    Get(2, 3) = -(2.0f * farval * nearval) / (farval - nearval);
    Get(3, 2) = -1.0f;
    return *this;
}

Matrix4x4f& Matrix4x4f::SetPerspective(float fovy, float aspect, float zNear, float zFar)
{
    const float cotangent = 1.0f / std::tan(Deg2Rad(fovy * 0.5f));
    SetZero();
    Get(0, 0) = cotangent / aspect;
    Get(1, 1) = cotangent;
    Get(2, 2) = (zNear + zFar) / (zNear - zFar);
    Get(2, 3) = (2.0f * zNear * zFar) / (zNear - zFar);
    Get(3, 2) = -1.0f;
    return *this;
}

Matrix4x4f& Matrix4x4f::SetPerspectiveCotan(float cotangent, float zNear, float zFar)
{
    SetZero();
    Get(0, 0) = cotangent;
    Get(1, 1) = cotangent;
    Get(2, 2) = (zNear + zFar) / (zNear - zFar);
    Get(2, 3) = (2.0f * zNear * zFar) / (zNear - zFar);
    Get(3, 2) = -1.0f;
    return *this;
}

Matrix4x4f& Matrix4x4f::SetOrtho(float left, float right, float bottom, float top, float zNear, float zFar)
{
    SetZero();
    Get(0, 0) = 2.0f / (right - left);
    Get(0, 3) = -(left + right) / (right - left);
    Get(1, 1) = 2.0f / (top - bottom);
    Get(1, 3) = -(bottom + top) / (top - bottom);
    Get(2, 2) = -2.0f / (zFar - zNear);
    Get(2, 3) = -(zFar + zNear) / (zFar - zNear);
    Get(3, 3) = 1.0f;
    return *this;
}

void MultiplyMatrices4x4(const Matrix4x4f& a, const Matrix4x4f& b, Matrix4x4f& out)
{
    // Column j of the product is a's columns weighted by column j of b, summed in column order.
    for (int c = 0; c < 4; ++c)
    {
        const float b0 = b.m_Data[4 * c + 0], b1 = b.m_Data[4 * c + 1], b2 = b.m_Data[4 * c + 2], b3 = b.m_Data[4 * c + 3];
        for (int r = 0; r < 4; ++r)
            out.m_Data[4 * c + r] = a.m_Data[r] * b0 + a.m_Data[4 + r] * b1 + a.m_Data[8 + r] * b2 + a.m_Data[12 + r] * b3;
    }
}

Matrix4x4f& Matrix4x4f::MultiplyRight(const Matrix4x4f& other)
{
    Matrix4x4f result;
    MultiplyMatrices4x4(*this, other, result);
    *this = result;
    return *this;
}

void MultiplyMatricesAffine(const Matrix4x4f& a, const Matrix4x4f& b, Matrix4x4f& out)
{
    Matrix4x4f result;
    for (int c = 0; c < 4; ++c)
    {
        const float b0 = b.m_Data[4 * c + 0], b1 = b.m_Data[4 * c + 1], b2 = b.m_Data[4 * c + 2], b3 = b.m_Data[4 * c + 3];
        for (int r = 0; r < 3; ++r)
            result.m_Data[4 * c + r] = a.m_Data[r] * b0 + a.m_Data[4 + r] * b1 + a.m_Data[8 + r] * b2 + a.m_Data[12 + r] * b3;
    }
    result.m_Data[3] = result.m_Data[7] = result.m_Data[11] = 0.0f;
    result.m_Data[15] = 1.0f;
    out = result;
}

Matrix4x4f& Matrix4x4f::Scale(const Vector3f& s)
{
    for (int r = 0; r < 4; ++r)
    {
        m_Data[r] *= s.x;
        m_Data[4 + r] *= s.y;
        m_Data[8 + r] *= s.z;
    }
    return *this;
}

Matrix4x4f& Matrix4x4f::Translate(const Vector3f& t)
{
    for (int r = 0; r < 4; ++r)
        m_Data[12 + r] += m_Data[r] * t.x + m_Data[4 + r] * t.y + m_Data[8 + r] * t.z;
    return *this;
}

Matrix4x4f& Matrix4x4f::Transpose()
{
    for (int r = 0; r < 4; ++r)
    {
        for (int c = r + 1; c < 4; ++c)
        {
            const float tmp = Get(r, c);
            Get(r, c) = Get(c, r);
            Get(c, r) = tmp;
        }
    }
    return *this;
}

bool Matrix4x4f::Invert(const Matrix4x4f& in, Matrix4x4f& out)
{
    // Gauss-Jordan on [M | I]. Pivot rows are chosen from the bottom up; a row only moves up when
    // its value is strictly larger, so ties keep the current order.
    float wtmp[4][8];
    float* r0 = wtmp[0];
    float* r1 = wtmp[1];
    float* r2 = wtmp[2];
    float* r3 = wtmp[3];
    for (int r = 0; r < 4; ++r)
    {
        for (int c = 0; c < 4; ++c)
        {
            wtmp[r][c] = in.Get(r, c);
            wtmp[r][4 + c] = (r == c) ? 1.0f : 0.0f;
        }
    }

    auto swapRows = [](float*& a, float*& b) { float* t = a; a = b; b = t; };
    auto singular = [&out]() { out.SetZero(); return false; };

    float m0, m1, m2, m3, s;

    if (std::fabs(r3[0]) > std::fabs(r2[0])) swapRows(r3, r2);
    if (std::fabs(r2[0]) > std::fabs(r1[0])) swapRows(r2, r1);
    if (std::fabs(r1[0]) > std::fabs(r0[0])) swapRows(r1, r0);
    if (0.0f == r0[0])
        return singular();

    m1 = r1[0] / r0[0];
    m2 = r2[0] / r0[0];
    m3 = r3[0] / r0[0];
    for (int c = 1; c < 4; ++c)
    {
        s = r0[c];
        r1[c] -= m1 * s;
        r2[c] -= m2 * s;
        r3[c] -= m3 * s;
    }
    for (int c = 4; c < 8; ++c)
    {
        s = r0[c];
        if (s != 0.0f)
        {
            r1[c] -= m1 * s;
            r2[c] -= m2 * s;
            r3[c] -= m3 * s;
        }
    }

    if (std::fabs(r3[1]) > std::fabs(r2[1])) swapRows(r3, r2);
    if (std::fabs(r2[1]) > std::fabs(r1[1])) swapRows(r2, r1);
    if (0.0f == r1[1])
        return singular();

    m2 = r2[1] / r1[1];
    m3 = r3[1] / r1[1];
    r2[2] -= m2 * r1[2];
    r3[2] -= m3 * r1[2];
    r2[3] -= m2 * r1[3];
    r3[3] -= m3 * r1[3];
    for (int c = 4; c < 8; ++c)
    {
        s = r1[c];
        if (s != 0.0f)
        {
            r2[c] -= m2 * s;
            r3[c] -= m3 * s;
        }
    }

    if (std::fabs(r3[2]) > std::fabs(r2[2])) swapRows(r3, r2);
    if (0.0f == r2[2])
        return singular();

    m3 = r3[2] / r2[2];
    for (int c = 3; c < 8; ++c)
        r3[c] -= m3 * r2[c];

    if (0.0f == r3[3])
        return singular();

    // Back substitution.
    s = 1.0f / r3[3];
    for (int c = 4; c < 8; ++c)
        r3[c] *= s;

    m2 = r2[3];
    s = 1.0f / r2[2];
    for (int c = 4; c < 8; ++c)
        r2[c] = s * (r2[c] - r3[c] * m2);
    m1 = r1[3];
    for (int c = 4; c < 8; ++c)
        r1[c] -= r3[c] * m1;
    m0 = r0[3];
    for (int c = 4; c < 8; ++c)
        r0[c] -= r3[c] * m0;

    m1 = r1[2];
    s = 1.0f / r1[1];
    for (int c = 4; c < 8; ++c)
        r1[c] = s * (r1[c] - r2[c] * m1);
    m0 = r0[2];
    for (int c = 4; c < 8; ++c)
        r0[c] -= r2[c] * m0;

    m0 = r0[1];
    s = 1.0f / r0[0];
    for (int c = 4; c < 8; ++c)
        r0[c] = s * (r0[c] - r1[c] * m0);

    for (int c = 0; c < 4; ++c)
    {
        out.Get(0, c) = r0[4 + c];
        out.Get(1, c) = r1[4 + c];
        out.Get(2, c) = r2[4 + c];
        out.Get(3, c) = r3[4 + c];
    }
    return true;
}

bool Matrix4x4f::InvertAffine(const Matrix4x4f& inMatrix, Matrix4x4f& out)
{
    const Matrix4x4f in = inMatrix; // out may alias in
    auto m = [&in](int r, int c) { return in.Get(r, c); };

    // Positive and negative triple products are summed apart to limit cancellation.
    float pos = 0.0f, neg = 0.0f, t;
    t = m(0, 0) * m(1, 1) * m(2, 2);
    if (t >= 0.0f) pos += t; else neg += t;
    t = m(1, 0) * m(2, 1) * m(0, 2);
    if (t >= 0.0f) pos += t; else neg += t;
    t = m(2, 0) * m(0, 1) * m(1, 2);
    if (t >= 0.0f) pos += t; else neg += t;
    t = -m(2, 0) * m(1, 1) * m(0, 2);
    if (t >= 0.0f) pos += t; else neg += t;
    t = -m(1, 0) * m(0, 1) * m(2, 2);
    if (t >= 0.0f) pos += t; else neg += t;
    t = -m(0, 0) * m(2, 1) * m(1, 2);
    if (t >= 0.0f) pos += t; else neg += t;

    float det = pos + neg;
    if ((double)(det * det) < 1e-25)
    {
        out.SetZero();
        return false;
    }

    det = 1.0f / det;
    out.Get(0, 0) = (m(1, 1) * m(2, 2) - m(2, 1) * m(1, 2)) * det;
    out.Get(0, 1) = -(m(0, 1) * m(2, 2) - m(2, 1) * m(0, 2)) * det;
    out.Get(0, 2) = (m(0, 1) * m(1, 2) - m(1, 1) * m(0, 2)) * det;
    out.Get(1, 0) = -(m(1, 0) * m(2, 2) - m(2, 0) * m(1, 2)) * det;
    out.Get(1, 1) = (m(0, 0) * m(2, 2) - m(2, 0) * m(0, 2)) * det;
    out.Get(1, 2) = -(m(0, 0) * m(1, 2) - m(1, 0) * m(0, 2)) * det;
    out.Get(2, 0) = (m(1, 0) * m(2, 1) - m(2, 0) * m(1, 1)) * det;
    out.Get(2, 1) = -(m(0, 0) * m(2, 1) - m(2, 0) * m(0, 1)) * det;
    out.Get(2, 2) = (m(0, 0) * m(1, 1) - m(1, 0) * m(0, 1)) * det;

    out.Get(0, 3) = -(m(0, 3) * out.Get(0, 0) + m(1, 3) * out.Get(0, 1) + m(2, 3) * out.Get(0, 2));
    out.Get(1, 3) = -(m(0, 3) * out.Get(1, 0) + m(1, 3) * out.Get(1, 1) + m(2, 3) * out.Get(1, 2));
    out.Get(2, 3) = -(m(0, 3) * out.Get(2, 0) + m(1, 3) * out.Get(2, 1) + m(2, 3) * out.Get(2, 2));

    out.Get(3, 0) = 0.0f;
    out.Get(3, 1) = 0.0f;
    out.Get(3, 2) = 0.0f;
    out.Get(3, 3) = 1.0f;
    return true;
}

double Matrix4x4f::GetDeterminant() const
{
    double m[16];
    for (int i = 0; i < 16; ++i)
        m[i] = m_Data[i];
    auto e = [&m](int r, int c) { return m[r + 4 * c]; };

    // Expansion along row 0 with 2x2 minors of rows 2 and 3.
    const double s0 = e(2, 2) * e(3, 3) - e(2, 3) * e(3, 2);
    const double s1 = e(2, 1) * e(3, 3) - e(2, 3) * e(3, 1);
    const double s2 = e(2, 1) * e(3, 2) - e(2, 2) * e(3, 1);
    const double s3 = e(2, 0) * e(3, 3) - e(2, 3) * e(3, 0);
    const double s4 = e(2, 0) * e(3, 2) - e(2, 2) * e(3, 0);
    const double s5 = e(2, 0) * e(3, 1) - e(2, 1) * e(3, 0);

    const double c0 = e(1, 1) * s0 - e(1, 2) * s1 + e(1, 3) * s2;
    const double c1 = e(1, 0) * s0 - e(1, 2) * s3 + e(1, 3) * s4;
    const double c2 = e(1, 0) * s1 - e(1, 1) * s3 + e(1, 3) * s5;
    const double c3 = e(1, 0) * s2 - e(1, 1) * s4 + e(1, 2) * s5;

    return e(0, 0) * c0 - e(0, 1) * c1 + e(0, 2) * c2 - e(0, 3) * c3;
}

bool Matrix4x4f::IsIdentity(float tolerance) const
{
    for (int i = 0; i < 16; ++i)
    {
        if (std::fabs(m_Data[i] - kIdentityData[i]) > tolerance)
            return false;
    }
    return true;
}

bool Matrix4x4f::PerspectiveMultiplyPoint3(const Vector3f& v, Vector3f& output) const
{
    Vector3f res = MultiplyPoint3(v);
    const float w = m_Data[3] * v.x + m_Data[7] * v.y + m_Data[11] * v.z + m_Data[15];
    if (std::fabs(w) > 1.0e-7f)
    {
        const float invW = 1.0f / w;
        output = res * invW;
        return true;
    }
    output = Vector3f(0.0f, 0.0f, 0.0f);
    return false;
}

bool CompareApproximately(const Matrix4x4f& a, const Matrix4x4f& b, float tolerance)
{
    for (int i = 0; i < 16; ++i)
    {
        if (std::fabs(a.m_Data[i] - b.m_Data[i]) > tolerance)
            return false;
    }
    return true;
}

int ComputeScaleType(const Matrix4x4f& m, float tolerance)
{
    const float l0 = Magnitude(m.GetAxisX());
    const float l1 = Magnitude(m.GetAxisY());
    const float l2 = Magnitude(m.GetAxisZ());
    float minLen = l0 < l1 ? l0 : l1;
    minLen = minLen < l2 ? minLen : l2;
    float maxLen = l0 > l1 ? l0 : l1;
    maxLen = maxLen > l2 ? maxLen : l2;

    if (!(minLen < 1.0f - tolerance) && !(maxLen > 1.0f + tolerance))
        return kNoScaleTransform;
    if (minLen != 0.0f && 1.0f + tolerance > maxLen / minLen)
        return kUniformScaleTransform;
    return kNonUniformScaleTransform;
}

void TransformDirections(const Matrix4x4f& m, const Vector3f* in, Vector3f* out, int count)
{
    for (int i = 0; i < count; ++i)
        out[i] = m.MultiplyVector3(in[i]);
}

void TransformDirectionsStrided(const Matrix4x4f& m, const void* in, size_t inStride, void* out, size_t outStride, int count)
{
    const unsigned char* src = static_cast<const unsigned char*>(in);
    unsigned char* dst = static_cast<unsigned char*>(out);
    for (int i = 0; i < count; ++i, src += inStride, dst += outStride)
    {
        Vector3f v;
        std::memcpy(&v, src, sizeof(v));
        v = m.MultiplyVector3(v);
        std::memcpy(dst, &v, sizeof(v));
    }
}

void TransformPointsStrided(const Matrix4x4f& m, const void* in, size_t inStride, void* out, size_t outStride, int count)
{
    const unsigned char* src = static_cast<const unsigned char*>(in);
    unsigned char* dst = static_cast<unsigned char*>(out);
    for (int i = 0; i < count; ++i, src += inStride, dst += outStride)
    {
        Vector3f v;
        std::memcpy(&v, src, sizeof(v));
        v = m.MultiplyPoint3(v);
        std::memcpy(dst, &v, sizeof(v));
    }
}
