// Box2D settings of the engine: typed user data on bodies, fixtures and joints, and allocations on
// the engine's 2D physics memory label.
#pragma once

#include <stdarg.h>
#include <stdint.h>

#define b2_lengthUnitsPerMeter 1.0f
#define b2_maxPolygonVertices 8

class Rigidbody2D;
class Collider2D;
class Joint2D;

struct b2BodyUserData
{
    Rigidbody2D* rigidbody = nullptr;
};

struct b2FixtureUserData
{
    Collider2D* collider = nullptr;
};

struct b2JointUserData
{
    Joint2D* joint = nullptr;
};

void* b2Alloc(int32 size);
void b2Free(void* mem);
void b2Log(const char* string, ...);
