#pragma once

#include "Runtime/Math/Vector3.h"

// A point p is in front of (inside) the plane when dot(normal, p) + distance >= 0.
struct Plane
{
    Vector3f normal;
    float distance = 0.0f;

    Plane() = default;
    Plane(const Vector3f& n, float d) : normal(n), distance(d) {}
    Plane(float a, float b, float c, float d) : normal(a, b, c), distance(d) {}

    float GetDistanceToPoint(const Vector3f& p) const { return Dot(normal, p) + distance; }
    void SetNormalAndPosition(const Vector3f& n, const Vector3f& p)
    {
        normal = n;
        distance = -Dot(n, p);
    }
};

// Direction need not be unit length; distances along the ray are in units of it.
struct Ray
{
    Vector3f origin;
    Vector3f direction;

    Ray() = default;
    Ray(const Vector3f& o, const Vector3f& d) : origin(o), direction(d) {}
    Vector3f GetPoint(float t) const { return origin + direction * t; }
};

struct Sphere
{
    Vector3f center;
    float radius = 0.0f;

    Sphere() = default;
    Sphere(const Vector3f& c, float r) : center(c), radius(r) {}
};
