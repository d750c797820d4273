#pragma once
// The physics kit's base: value types (vectors, rotations, poses, bounds, filter words), the error
// codes and the three host services it is created with (allocator, error callback, task dispatcher).
// Names and numeric values are the kit's own, so that callers pass what they would pass to it.

#include <cmath>
#include <cstddef>
#include <cstdint>

namespace physx
{
typedef float PxReal;
typedef float PxF32;
typedef double PxF64;
typedef int32_t PxI32;
typedef uint32_t PxU32;
typedef int16_t PxI16;
typedef uint16_t PxU16;
typedef uint8_t PxU8;
typedef uint64_t PxU64;

constexpr PxU32 PX_PHYSICS_VERSION = 0x03030100;
constexpr PxReal PX_MAX_F32 = 3.4028234663852886e+38f;

inline bool PxIsFinite(PxReal f) { return std::isfinite(f); }

class PxVec3
{
public:
    PxReal x, y, z;
    PxVec3() : x(0), y(0), z(0) {}
    explicit PxVec3(PxReal a) : x(a), y(a), z(a) {}
    PxVec3(PxReal nx, PxReal ny, PxReal nz) : x(nx), y(ny), z(nz) {}
    PxReal& operator[](unsigned i) { return (&x)[i]; }
    PxReal operator[](unsigned i) const { return (&x)[i]; }
    PxVec3 operator+(const PxVec3& v) const { return PxVec3(x + v.x, y + v.y, z + v.z); }
    PxVec3 operator-(const PxVec3& v) const { return PxVec3(x - v.x, y - v.y, z - v.z); }
    PxVec3 operator-() const { return PxVec3(-x, -y, -z); }
    PxVec3 operator*(PxReal f) const { return PxVec3(x * f, y * f, z * f); }
    PxVec3 operator/(PxReal f) const { return PxVec3(x / f, y / f, z / f); }
    PxVec3& operator+=(const PxVec3& v) { x += v.x; y += v.y; z += v.z; return *this; }
    PxVec3& operator-=(const PxVec3& v) { x -= v.x; y -= v.y; z -= v.z; return *this; }
    PxVec3& operator*=(PxReal f) { x *= f; y *= f; z *= f; return *this; }
    bool operator==(const PxVec3& v) const { return x == v.x && y == v.y && z == v.z; }
    bool operator!=(const PxVec3& v) const { return !(*this == v); }
    PxReal dot(const PxVec3& v) const { return x * v.x + y * v.y + z * v.z; }
    PxVec3 cross(const PxVec3& v) const { return PxVec3(y * v.z - z * v.y, z * v.x - x * v.z, x * v.y - y * v.x); }
    PxVec3 multiply(const PxVec3& v) const { return PxVec3(x * v.x, y * v.y, z * v.z); }
    PxReal magnitudeSquared() const { return dot(*this); }
    PxReal magnitude() const { return std::sqrt(magnitudeSquared()); }
    PxVec3 getNormalized() const
    {
        PxReal m = magnitudeSquared();
        return m > 0 ? *this * (1.0f / std::sqrt(m)) : PxVec3(0);
    }
    PxReal normalize()
    {
        PxReal m = magnitude();
        if (m > 0)
            *this *= 1.0f / m;
        return m;
    }
    PxVec3 abs() const { return PxVec3(std::fabs(x), std::fabs(y), std::fabs(z)); }
    PxReal maxElement() const { return std::fmax(x, std::fmax(y, z)); }
    PxReal minElement() const { return std::fmin(x, std::fmin(y, z)); }
    PxVec3 minimum(const PxVec3& v) const { return PxVec3(std::fmin(x, v.x), std::fmin(y, v.y), std::fmin(z, v.z)); }
    PxVec3 maximum(const PxVec3& v) const { return PxVec3(std::fmax(x, v.x), std::fmax(y, v.y), std::fmax(z, v.z)); }
    bool isZero() const { return x == 0 && y == 0 && z == 0; }
    bool isFinite() const { return PxIsFinite(x) && PxIsFinite(y) && PxIsFinite(z); }
};
inline PxVec3 operator*(PxReal f, const PxVec3& v) { return v * f; }

class PxQuat
{
public:
    PxReal x, y, z, w;
    PxQuat() : x(0), y(0), z(0), w(1) {}
    PxQuat(PxReal nx, PxReal ny, PxReal nz, PxReal nw) : x(nx), y(ny), z(nz), w(nw) {}
    // A rotation of angle radians about a unit axis.
    PxQuat(PxReal angle, const PxVec3& unitAxis)
    {
        const PxReal s = std::sin(angle * 0.5f);
        x = unitAxis.x * s;
        y = unitAxis.y * s;
        z = unitAxis.z * s;
        w = std::cos(angle * 0.5f);
    }
    static PxQuat identity() { return PxQuat(); }
    bool isIdentity() const { return x == 0 && y == 0 && z == 0 && w == 1; }
    bool isFinite() const { return PxIsFinite(x) && PxIsFinite(y) && PxIsFinite(z) && PxIsFinite(w); }
    // Finite and of unit length within the kit's tolerance.
    bool isUnit() const { return isFinite() && std::fabs(magnitude() - 1.0f) < 1e-4f; }
    bool isSane() const { return isFinite() && std::fabs(magnitude() - 1.0f) < 1e-2f; }
    PxReal magnitudeSquared() const { return x * x + y * y + z * z + w * w; }
    PxReal magnitude() const { return std::sqrt(magnitudeSquared()); }
    PxQuat getNormalized() const
    {
        PxReal m = magnitude();
        return m > 0 ? PxQuat(x / m, y / m, z / m, w / m) : PxQuat();
    }
    PxQuat getConjugate() const { return PxQuat(-x, -y, -z, w); }
    PxVec3 getImaginaryPart() const { return PxVec3(x, y, z); }
    PxQuat operator*(const PxQuat& q) const
    {
        return PxQuat(w * q.x + q.w * x + y * q.z - q.y * z, w * q.y + q.w * y + z * q.x - q.z * x,
                      w * q.z + q.w * z + x * q.y - q.x * y, w * q.w - x * q.x - y * q.y - z * q.z);
    }
    bool operator==(const PxQuat& q) const { return x == q.x && y == q.y && z == q.z && w == q.w; }
    bool operator!=(const PxQuat& q) const { return !(*this == q); }
    PxVec3 rotate(const PxVec3& v) const
    {
        const PxReal vx = 2.0f * v.x, vy = 2.0f * v.y, vz = 2.0f * v.z;
        const PxReal w2 = w * w - 0.5f;
        const PxReal dot2 = x * vx + y * vy + z * vz;
        return PxVec3(vx * w2 + (y * vz - z * vy) * w + x * dot2, vy * w2 + (z * vx - x * vz) * w + y * dot2,
                      vz * w2 + (x * vy - y * vx) * w + z * dot2);
    }
    PxVec3 rotateInv(const PxVec3& v) const { return getConjugate().rotate(v); }
};

class PxTransform
{
public:
    PxQuat q;
    PxVec3 p;
    PxTransform() {}
    explicit PxTransform(const PxVec3& position) : p(position) {}
    explicit PxTransform(const PxQuat& rotation) : q(rotation) {}
    PxTransform(const PxVec3& position, const PxQuat& rotation) : q(rotation), p(position) {}
    static PxTransform identity() { return PxTransform(); }
    PxTransform operator*(const PxTransform& x) const { return transform(x); }
    PxTransform transform(const PxTransform& src) const { return PxTransform(q.rotate(src.p) + p, q * src.q); }
    PxVec3 transform(const PxVec3& v) const { return q.rotate(v) + p; }
    PxVec3 transformInv(const PxVec3& v) const { return q.rotateInv(v - p); }
    PxVec3 rotate(const PxVec3& v) const { return q.rotate(v); }
    PxTransform getInverse() const { return PxTransform(q.rotateInv(-p), q.getConjugate()); }
    PxTransform transformInv(const PxTransform& src) const
    {
        const PxQuat qinv = q.getConjugate();
        return PxTransform(qinv.rotate(src.p - p), qinv * src.q);
    }
    bool isFinite() const { return p.isFinite() && q.isFinite(); }
    bool isValid() const { return p.isFinite() && q.isUnit(); }
    bool isSane() const { return p.isFinite() && q.isSane(); }
    bool operator==(const PxTransform& t) const { return p == t.p && q == t.q; }
    bool operator!=(const PxTransform& t) const { return !(*this == t); }
};

class PxBounds3
{
public:
    PxVec3 minimum, maximum;
    PxBounds3() {}
    PxBounds3(const PxVec3& mn, const PxVec3& mx) : minimum(mn), maximum(mx) {}
    static PxBounds3 empty() { return PxBounds3(PxVec3(PX_MAX_F32), PxVec3(-PX_MAX_F32)); }
    bool isEmpty() const { return minimum.x > maximum.x; }
    PxVec3 getCenter() const { return (minimum + maximum) * 0.5f; }
    PxVec3 getExtents() const { return (maximum - minimum) * 0.5f; }
    void include(const PxVec3& v) { minimum = minimum.minimum(v); maximum = maximum.maximum(v); }
    void include(const PxBounds3& b) { minimum = minimum.minimum(b.minimum); maximum = maximum.maximum(b.maximum); }
    bool intersects(const PxBounds3& b) const
    {
        return !(b.minimum.x > maximum.x || minimum.x > b.maximum.x || b.minimum.y > maximum.y ||
                 minimum.y > b.maximum.y || b.minimum.z > maximum.z || minimum.z > b.maximum.z);
    }
};

struct PxFilterData
{
    PxU32 word0 = 0, word1 = 0, word2 = 0, word3 = 0;
    PxFilterData() {}
    PxFilterData(PxU32 w0, PxU32 w1, PxU32 w2, PxU32 w3) : word0(w0), word1(w1), word2(w2), word3(w3) {}
    bool operator==(const PxFilterData& o) const
    {
        return word0 == o.word0 && word1 == o.word1 && word2 == o.word2 && word3 == o.word3;
    }
    bool operator!=(const PxFilterData& o) const { return !(*this == o); }
};

struct PxErrorCode
{
    enum Enum
    {
        eNO_ERROR = 0,
        eDEBUG_INFO = 1,
        eDEBUG_WARNING = 2,
        eINVALID_PARAMETER = 4,
        eINVALID_OPERATION = 8,
        eOUT_OF_MEMORY = 16,
        eINTERNAL_ERROR = 32,
        eABORT = 64,
        ePERF_WARNING = 128,
        eMASK_ALL = -1,
    };
};

class PxAllocatorCallback
{
public:
    virtual ~PxAllocatorCallback() {}
    // 16-byte aligned memory.
    virtual void* allocate(size_t size, const char* typeName, const char* filename, int line) = 0;
    virtual void deallocate(void* ptr) = 0;
};

class PxErrorCallback
{
public:
    virtual ~PxErrorCallback() {}
    virtual void reportError(PxErrorCode::Enum code, const char* message, const char* file, int line) = 0;
};

class PxFoundation
{
public:
    void release();
    PxErrorCallback& getErrorCallback() { return *mError; }
    PxAllocatorCallback& getAllocatorCallback() { return *mAllocator; }
    // Codes outside the level are not reported.
    void setErrorLevel(PxU32 mask = PxU32(PxErrorCode::eMASK_ALL)) { mErrorLevel = mask; }
    PxU32 getErrorLevel() const { return mErrorLevel; }

    PxFoundation(PxAllocatorCallback& allocator, PxErrorCallback& error) : mAllocator(&allocator), mError(&error) {}

private:
    PxAllocatorCallback* mAllocator;
    PxErrorCallback* mError;
    PxU32 mErrorLevel = PxU32(PxErrorCode::eMASK_ALL);
};

// One foundation per process: null (with an error on the callback) for another version or while one
// exists.
PxFoundation* PxCreateFoundation(PxU32 version, PxAllocatorCallback& allocator, PxErrorCallback& errorCallback);
// The process's foundation, or null.
PxFoundation* PxGetFoundation();

// Reports through the foundation's error callback when the code is within its error level.
void PxReportError(PxErrorCode::Enum code, const char* file, int line, const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 4, 5)))
#endif
    ;

// Memory from the foundation's allocator (the C library's before a foundation exists).
void* PxAllocate(size_t size, const char* typeName);
void PxDeallocate(void* pointer);

// Objects the kit creates live in its allocator.
class PxUserAllocated
{
public:
    static void* operator new(size_t size) { return PxAllocate(size, "PxObject"); }
    static void operator delete(void* pointer) { PxDeallocate(pointer); }
};

// ---- Tasks -----------------------------------------------------------------------------------------

class PxTaskManager;
class PxCpuDispatcher;

class PxBaseTask
{
public:
    virtual ~PxBaseTask() {}
    virtual void run() = 0;
    virtual const char* getName() const = 0;
    // Called once after run by whoever ran the task.
    virtual void release() = 0;
    virtual void addReference() {}
    virtual void removeReference() {}
    virtual PxI32 getReference() const { return 0; }
    PxTaskManager* getTaskManager() const { return mTm; }

protected:
    PxTaskManager* mTm = nullptr;
};

// A task run when its reference count drops to zero; its release drops one reference of its
// continuation. The count is atomic: references are dropped on any thread.
class PxLightCpuTask : public PxBaseTask
{
public:
    PxLightCpuTask();
    ~PxLightCpuTask() override;
    // Takes one reference (the caller's), and one of the continuation when there is one.
    void setContinuation(PxTaskManager& tm, PxBaseTask* continuation);
    void setContinuation(PxBaseTask* continuation);
    PxBaseTask* getContinuation() const { return mCont; }
    void addReference() override;
    void removeReference() override;
    PxI32 getReference() const override;
    void release() override;

private:
    PxBaseTask* mCont = nullptr;
    alignas(4) PxI32 mRefCount = 0;
};

class PxCpuDispatcher
{
public:
    virtual ~PxCpuDispatcher() {}
    virtual void submitTask(PxBaseTask& task) = 0;
    virtual PxU32 getWorkerCount() const = 0;
};

class PxTaskManager
{
public:
    explicit PxTaskManager(PxCpuDispatcher* dispatcher) : mDispatcher(dispatcher) {}
    PxCpuDispatcher* getCpuDispatcher() const { return mDispatcher; }
    // Hands a task whose references are gone to the dispatcher.
    void dispatch(PxBaseTask& task);

private:
    PxCpuDispatcher* mDispatcher;
};
} // namespace physx
