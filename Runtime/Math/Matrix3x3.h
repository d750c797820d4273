#pragma once

#include "Runtime/Math/Vector3.h"

class Matrix4x4f;

// 3x3 float matrix, column-major: element (row r, column c) at index r + 3c.
class Matrix3x3f
{
public:
    float m_Data[9];

    Matrix3x3f() = default; // uninitialised, as the engine's other value types that are filled by builders
    explicit Matrix3x3f(const Matrix4x4f& m) { FromMatrix4x4(m); }
    enum InitIdentity { kIdentity };
    constexpr explicit Matrix3x3f(InitIdentity) : m_Data{1, 0, 0, 0, 1, 0, 0, 0, 1} {}

    float& Get(int row, int column) { return m_Data[row + column * 3]; }
    const float& Get(int row, int column) const { return m_Data[row + column * 3]; }
    float& operator[](int i) { return m_Data[i]; }
    const float& operator[](int i) const { return m_Data[i]; }
    float* GetPtr() { return m_Data; }
    const float* GetPtr() const { return m_Data; }

    Vector3f GetColumn(int c) const { return Vector3f(Get(0, c), Get(1, c), Get(2, c)); }
    void SetColumn(int c, const Vector3f& v) { Get(0, c) = v.x; Get(1, c) = v.y; Get(2, c) = v.z; }

    Matrix3x3f& FromMatrix4x4(const Matrix4x4f& m);
    Matrix3x3f& SetIdentity();
    Matrix3x3f& SetZero();
    Matrix3x3f& SetScale(const Vector3f& s);
    Matrix3x3f& SetFromToRotation(const Vector3f& from, const Vector3f& to);
    Matrix3x3f& Transpose();
    bool Invert();
    bool InvertTranspose();

    Vector3f MultiplyVector3(const Vector3f& v) const
    {
        return Vector3f(
            m_Data[0] * v.x + m_Data[3] * v.y + m_Data[6] * v.z,
            m_Data[1] * v.x + m_Data[4] * v.y + m_Data[7] * v.z,
            m_Data[2] * v.x + m_Data[5] * v.y + m_Data[8] * v.z);
    }
    Vector3f MultiplyPoint3(const Vector3f& v) const { return MultiplyVector3(v); }

    static const Matrix3x3f identity;
};

// Columns 0, 1, 2 of the result are the right, up and view axes; the matrix maps +Z onto view.
bool LookRotationToMatrix(const Vector3f& viewVec, const Vector3f& upVec, Matrix3x3f* m);
// Rotation angles (radians, about [0, 2pi)) of a rotation matrix; false near gimbal lock.
bool MatrixToEuler(const Matrix3x3f& matrix, Vector3f& v);
