#pragma once

#include <cstddef>

#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Serialization/DeclareSerialize.h"

class Matrix3x3f;

// 4x4 float matrix, column-major: element (row r, column c) at index r + 4c. Points are column
// vectors multiplied on the right; in A * B, B applies first. Translation is elements 12, 13, 14.
class Matrix4x4f
{
public:
    float m_Data[16];

    Matrix4x4f() = default; // uninitialised; every builder overwrites all 16 elements
    explicit Matrix4x4f(const float data[16]);
    enum InitIdentity { kIdentity };
    constexpr explicit Matrix4x4f(InitIdentity) : m_Data{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1} {}
    explicit Matrix4x4f(const Matrix3x3f& m) { FromMatrix3x3(m); }

    float& Get(int row, int column) { return m_Data[row + column * 4]; }
    const float& Get(int row, int column) const { return m_Data[row + column * 4]; }
    float& operator[](int i) { return m_Data[i]; }
    const float& operator[](int i) const { return m_Data[i]; }
    float* GetPtr() { return m_Data; }
    // Stored row by row as "e00" ... "e33" (row digit first), so arrays are moved element by element.
    DECLARE_SERIALIZE_NO_PPTR(Matrix4x4f)
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        static const char* const kNames[16] = {"e00", "e01", "e02", "e03", "e10", "e11", "e12", "e13",
                                               "e20", "e21", "e22", "e23", "e30", "e31", "e32", "e33"};
        for (int row = 0; row < 4; ++row)
            for (int column = 0; column < 4; ++column)
                transfer.Transfer(Get(row, column), kNames[row * 4 + column]);
    }
    const float* GetPtr() const { return m_Data; }

    Vector3f GetAxisX() const { return Vector3f(m_Data[0], m_Data[1], m_Data[2]); }
    Vector3f GetAxisY() const { return Vector3f(m_Data[4], m_Data[5], m_Data[6]); }
    Vector3f GetAxisZ() const { return Vector3f(m_Data[8], m_Data[9], m_Data[10]); }
    Vector3f GetPosition() const { return Vector3f(m_Data[12], m_Data[13], m_Data[14]); }
    Vector4f GetColumn(int c) const { return Vector4f(Get(0, c), Get(1, c), Get(2, c), Get(3, c)); }
    Vector4f GetRow(int r) const { return Vector4f(Get(r, 0), Get(r, 1), Get(r, 2), Get(r, 3)); }
    void SetColumn(int c, const Vector4f& v) { Get(0, c) = v.x; Get(1, c) = v.y; Get(2, c) = v.z; Get(3, c) = v.w; }
    void SetPosition(const Vector3f& p) { m_Data[12] = p.x; m_Data[13] = p.y; m_Data[14] = p.z; }

    Matrix4x4f& SetIdentity();
    Matrix4x4f& SetZero();
    Matrix4x4f& SetScale(const Vector3f& s);
    Matrix4x4f& SetTranslate(const Vector3f& t);
    Matrix4x4f& SetTR(const Vector3f& pos, const Quaternionf& q);
    Matrix4x4f& SetTRS(const Vector3f& pos, const Quaternionf& q, const Vector3f& s);
    Matrix4x4f& SetTRInverse(const Vector3f& pos, const Quaternionf& q);
    Matrix4x4f& SetBasis(const Vector3f& inX, const Vector3f& inY, const Vector3f& inZ);
    Matrix4x4f& SetBasisTransposed(const Vector3f& inX, const Vector3f& inY, const Vector3f& inZ);
    Matrix4x4f& SetPositionAndBasis(const Vector3f& pos, const Vector3f& inX, const Vector3f& inY, const Vector3f& inZ);
    Matrix4x4f& FromMatrix3x3(const Matrix3x3f& m);
    Matrix4x4f& SetFrustum(float left, float right, float bottom, float top, float nearval, float farval);
    Matrix4x4f& SetPerspective(float fovy, float aspect, float zNear, float zFar);
    Matrix4x4f& SetPerspectiveCotan(float cotanHalfFOV, float zNear, float zFar);
    Matrix4x4f& SetOrtho(float left, float right, float bottom, float top, float zNear, float zFar);

    Matrix4x4f& MultiplyRight(const Matrix4x4f& other);
    Matrix4x4f& operator*=(const Matrix4x4f& other) { return MultiplyRight(other); }
    Matrix4x4f& Scale(const Vector3f& s);
    Matrix4x4f& Translate(const Vector3f& t);
    Matrix4x4f& Transpose();

    // General inverse (Gauss-Jordan, partial pivoting). in and out may be the same matrix.
    static bool Invert(const Matrix4x4f& in, Matrix4x4f& out);
    // Inverse of an affine matrix from its 3x3 block and translation. in and out may be the same.
    static bool InvertAffine(const Matrix4x4f& in, Matrix4x4f& out);
    bool Invert_Full() { return Invert(*this, *this); }

    double GetDeterminant() const;
    bool IsIdentity(float tolerance = 0.00001f) const;

    Vector3f MultiplyPoint3(const Vector3f& v) const
    {
        return Vector3f(
            m_Data[0] * v.x + m_Data[4] * v.y + m_Data[8] * v.z + m_Data[12],
            m_Data[1] * v.x + m_Data[5] * v.y + m_Data[9] * v.z + m_Data[13],
            m_Data[2] * v.x + m_Data[6] * v.y + m_Data[10] * v.z + m_Data[14]);
    }
    Vector3f MultiplyVector3(const Vector3f& v) const
    {
        return Vector3f(
            m_Data[0] * v.x + m_Data[4] * v.y + m_Data[8] * v.z,
            m_Data[1] * v.x + m_Data[5] * v.y + m_Data[9] * v.z,
            m_Data[2] * v.x + m_Data[6] * v.y + m_Data[10] * v.z);
    }
    Vector4f MultiplyVector4(const Vector4f& v) const
    {
        Vector4f r;
        for (int i = 0; i < 4; ++i)
            r[i] = m_Data[i] * v.x + m_Data[4 + i] * v.y + m_Data[8 + i] * v.z + m_Data[12 + i] * v.w;
        return r;
    }
    // Projects a point; false (and the zero vector) when |w| <= 1e-7.
    bool PerspectiveMultiplyPoint3(const Vector3f& v, Vector3f& output) const;

    static const Matrix4x4f identity;
};

// out = a * b over the top three rows; the last row becomes (0, 0, 0, 1).
void MultiplyMatricesAffine(const Matrix4x4f& a, const Matrix4x4f& b, Matrix4x4f& out);
// out = a * b (full 4x4); out may not alias a or b.
void MultiplyMatrices4x4(const Matrix4x4f& a, const Matrix4x4f& b, Matrix4x4f& out);
bool CompareApproximately(const Matrix4x4f& a, const Matrix4x4f& b, float tolerance = 0.00001f);

enum ScaleType
{
    kNoScaleTransform = 0,
    kUniformScaleTransform = 1,
    kNonUniformScaleTransform = 2
};
int ComputeScaleType(const Matrix4x4f& m, float tolerance = 0.0001f);

void TransformDirections(const Matrix4x4f& m, const Vector3f* in, Vector3f* out, int count);
void TransformDirectionsStrided(const Matrix4x4f& m, const void* in, size_t inStride, void* out, size_t outStride, int count);
void TransformPointsStrided(const Matrix4x4f& m, const void* in, size_t inStride, void* out, size_t outStride, int count);
