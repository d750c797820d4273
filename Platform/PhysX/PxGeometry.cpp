// Geometries, meshes and cooking: validity, Bullet shapes, mass properties, world bounds and the
// kit's cooked mesh form.

#include "Platform/PhysX/PxInternal.h"

#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>
#include <BulletCollision/CollisionShapes/btScaledBvhTriangleMeshShape.h>
#include <LinearMath/btConvexHullComputer.h>

#include <algorithm>
#include <cstring>

namespace physx
{
namespace
{
constexpr PxReal kPxPi = 3.14159265358979323846f;

bool ScaleIsValid(const PxMeshScale& scale)
{
    return scale.scale.isFinite() && scale.rotation.isUnit() && scale.scale.x != 0 && scale.scale.y != 0 &&
           scale.scale.z != 0;
}

// Reads little-endian values from a stream, remembering the first failure.
class StreamReader
{
public:
    explicit StreamReader(PxInputStream& stream) : m_Stream(stream) {}
    bool Read(void* out, PxU32 bytes)
    {
        if (!m_Ok)
            return false;
        if (m_Stream.read(out, bytes) != bytes)
            m_Ok = false;
        return m_Ok;
    }
    bool U32(PxU32& value) { return Read(&value, 4); }
    bool Ok() const { return m_Ok; }

private:
    PxInputStream& m_Stream;
    bool m_Ok = true;
};

// Reads count values into an empty vector in blocks, so that a count the data does not back up costs
// at most one block of memory before the stream runs dry.
template<class T>
bool ReadArray(StreamReader& in, std::vector<T>& values, size_t count)
{
    constexpr size_t kBlock = 65536;
    values.clear();
    while (values.size() < count)
    {
        const size_t at = values.size();
        const size_t n = std::min(kBlock, count - at);
        values.resize(at + n);
        if (!in.Read(values.data() + at, PxU32(n * sizeof(T))))
            return false;
    }
    return in.Ok();
}

class StreamWriter
{
public:
    explicit StreamWriter(PxOutputStream& stream) : m_Stream(stream) {}
    void Write(const void* data, PxU32 bytes)
    {
        if (m_Ok && bytes > 0 && m_Stream.write(data, bytes) != bytes)
            m_Ok = false;
    }
    void U32(PxU32 value) { Write(&value, 4); }
    bool Ok() const { return m_Ok; }

private:
    PxOutputStream& m_Stream;
    bool m_Ok = true;
};

PxU32 ReadIndex(const PxBoundedData& triangles, bool sixteenBit, PxU32 triangle, PxU32 corner)
{
    const PxU8* row = static_cast<const PxU8*>(triangles.data) + size_t(triangle) * triangles.stride;
    if (sixteenBit)
        return reinterpret_cast<const PxU16*>(row)[corner];
    return reinterpret_cast<const PxU32*>(row)[corner];
}

PxVec3 ReadPoint(const PxBoundedData& points, PxU32 index)
{
    PxVec3 p;
    std::memcpy(&p, static_cast<const PxU8*>(points.data) + size_t(index) * points.stride, sizeof(PxVec3));
    return p;
}

// Inertia of a solid tetrahedron (origin, a, b, c) at density 1 about the origin, accumulated with its
// volume and first moment (the classic polyhedral mass integrals, per tetrahedron).
struct MassAccumulator
{
    double volume = 0;
    double first[3] = {0, 0, 0};
    double second[6] = {0, 0, 0, 0, 0, 0}; // xx yy zz xy yz zx

    void AddTetra(const PxVec3& a, const PxVec3& b, const PxVec3& c)
    {
        const double v = double(a.dot(b.cross(c))) / 6.0;
        volume += v;
        const double s[3] = {double(a.x) + b.x + c.x, double(a.y) + b.y + c.y, double(a.z) + b.z + c.z};
        for (int i = 0; i < 3; ++i)
            first[i] += v * s[i] / 4.0;
        const PxVec3 p[3] = {a, b, c};
        auto sum2 = [&](int i, int j) {
            double r = 0;
            for (int k = 0; k < 3; ++k)
                r += double(p[k][unsigned(i)]) * p[k][unsigned(j)];
            return r + s[i] * s[j];
        };
        second[0] += v * sum2(0, 0) / 20.0;
        second[1] += v * sum2(1, 1) / 20.0;
        second[2] += v * sum2(2, 2) / 20.0;
        second[3] += v * sum2(0, 1) / 20.0;
        second[4] += v * sum2(1, 2) / 20.0;
        second[5] += v * sum2(2, 0) / 20.0;
    }
};

PxBounds3 TransformBounds(const PxBounds3& local, const PxTransform& pose)
{
    const PxVec3 c = local.getCenter(), e = local.getExtents();
    const PxVec3 cx = pose.q.rotate(PxVec3(1, 0, 0)), cy = pose.q.rotate(PxVec3(0, 1, 0)), cz = pose.q.rotate(PxVec3(0, 0, 1));
    const PxVec3 we(std::fabs(cx.x) * e.x + std::fabs(cy.x) * e.y + std::fabs(cz.x) * e.z,
                    std::fabs(cx.y) * e.x + std::fabs(cy.y) * e.y + std::fabs(cz.y) * e.z,
                    std::fabs(cx.z) * e.x + std::fabs(cy.z) * e.y + std::fabs(cz.z) * e.z);
    const PxVec3 wc = pose.transform(c);
    return PxBounds3(wc - we, wc + we);
}

PxVec3 ScaledVertex(const PxVec3& v, const PxMeshScale& scale)
{
    // Scale along the scale's rotated axes.
    return scale.rotation.rotate(scale.rotation.rotateInv(v).multiply(scale.scale));
}
} // namespace

// ---- Validity --------------------------------------------------------------------------------------

bool PxConvexMeshGeometry::isValid() const { return convexMesh != nullptr && ScaleIsValid(scale); }
bool PxTriangleMeshGeometry::isValid() const { return triangleMesh != nullptr && ScaleIsValid(scale); }
bool PxHeightFieldGeometry::isValid() const
{
    return heightField != nullptr && PxIsFinite(heightScale) && PxIsFinite(rowScale) && PxIsFinite(columnScale) &&
           heightScale > 0 && rowScale != 0 && columnScale != 0;
}

bool IsGeometryValid(const PxGeometry& geometry)
{
    switch (geometry.getType())
    {
    case PxGeometryType::eBOX: return static_cast<const PxBoxGeometry&>(geometry).isValid();
    case PxGeometryType::eSPHERE: return static_cast<const PxSphereGeometry&>(geometry).isValid();
    case PxGeometryType::eCAPSULE: return static_cast<const PxCapsuleGeometry&>(geometry).isValid();
    case PxGeometryType::ePLANE: return true;
    case PxGeometryType::eCONVEXMESH: return static_cast<const PxConvexMeshGeometry&>(geometry).isValid();
    case PxGeometryType::eTRIANGLEMESH: return static_cast<const PxTriangleMeshGeometry&>(geometry).isValid();
    case PxGeometryType::eHEIGHTFIELD: return static_cast<const PxHeightFieldGeometry&>(geometry).isValid();
    default: return false;
    }
}

void PxGeometryHolder::storeAny(const PxGeometry& geometry)
{
    mType = geometry.getType();
    switch (mType)
    {
    case PxGeometryType::eBOX: new (&mStorage.box) PxBoxGeometry(static_cast<const PxBoxGeometry&>(geometry)); break;
    case PxGeometryType::eSPHERE: new (&mStorage.sphere) PxSphereGeometry(static_cast<const PxSphereGeometry&>(geometry)); break;
    case PxGeometryType::eCAPSULE: new (&mStorage.capsule) PxCapsuleGeometry(static_cast<const PxCapsuleGeometry&>(geometry)); break;
    case PxGeometryType::ePLANE: new (&mStorage.plane) PxPlaneGeometry(); break;
    case PxGeometryType::eCONVEXMESH:
        new (&mStorage.convex) PxConvexMeshGeometry(static_cast<const PxConvexMeshGeometry&>(geometry));
        break;
    case PxGeometryType::eTRIANGLEMESH:
        new (&mStorage.triangles) PxTriangleMeshGeometry(static_cast<const PxTriangleMeshGeometry&>(geometry));
        break;
    case PxGeometryType::eHEIGHTFIELD:
        new (&mStorage.heightField) PxHeightFieldGeometry(static_cast<const PxHeightFieldGeometry&>(geometry));
        break;
    default: mType = PxGeometryType::eINVALID; break;
    }
}

void AcquireGeometryReferences(const PxGeometry& geometry)
{
    if (geometry.getType() == PxGeometryType::eCONVEXMESH)
        static_cast<const PxConvexMeshGeometry&>(geometry).convexMesh->acquireReference();
    else if (geometry.getType() == PxGeometryType::eTRIANGLEMESH)
        static_cast<const PxTriangleMeshGeometry&>(geometry).triangleMesh->acquireReference();
    else if (geometry.getType() == PxGeometryType::eHEIGHTFIELD)
        static_cast<const PxHeightFieldGeometry&>(geometry).heightField->acquireReference();
}

void ReleaseGeometryReferences(const PxGeometry& geometry)
{
    if (geometry.getType() == PxGeometryType::eCONVEXMESH)
        static_cast<const PxConvexMeshGeometry&>(geometry).convexMesh->releaseReference();
    else if (geometry.getType() == PxGeometryType::eTRIANGLEMESH)
        static_cast<const PxTriangleMeshGeometry&>(geometry).triangleMesh->releaseReference();
    else if (geometry.getType() == PxGeometryType::eHEIGHTFIELD)
        static_cast<const PxHeightFieldGeometry&>(geometry).heightField->releaseReference();
}

// ---- Bullet shapes ---------------------------------------------------------------------------------

void BulletGeometry::Release()
{
    delete shape;
    delete inner;
    shape = nullptr;
    inner = nullptr;
}

BulletGeometry CreateBulletGeometry(const PxGeometry& geometry)
{
    BulletGeometry result;
    switch (geometry.getType())
    {
    case PxGeometryType::eBOX:
    {
        const PxVec3& h = static_cast<const PxBoxGeometry&>(geometry).halfExtents;
        btBoxShape* box = new btBoxShape(ToBt(h));
        // The collision margin lies inside the box; a thin box gets a thin margin.
        box->setMargin(std::min(0.04f, 0.25f * h.minElement()));
        result.shape = box;
        break;
    }
    case PxGeometryType::eSPHERE:
        result.shape = new btSphereShape(static_cast<const PxSphereGeometry&>(geometry).radius);
        break;
    case PxGeometryType::eCAPSULE:
    {
        const PxCapsuleGeometry& c = static_cast<const PxCapsuleGeometry&>(geometry);
        result.shape = new btCapsuleShapeX(c.radius, 2.0f * c.halfHeight);
        break;
    }
    case PxGeometryType::ePLANE:
        result.shape = new btStaticPlaneShape(btVector3(1, 0, 0), 0);
        break;
    case PxGeometryType::eCONVEXMESH:
    {
        const PxConvexMeshGeometry& g = static_cast<const PxConvexMeshGeometry&>(geometry);
        const PxConvexMesh::Data& data = *g.convexMesh->mData;
        btConvexHullShape* hull = new btConvexHullShape();
        for (const PxVec3& v : data.vertices)
            hull->addPoint(ToBt(ScaledVertex(v, g.scale)), false);
        hull->recalcLocalAabb();
        hull->setMargin(0.005f);
        result.shape = hull;
        break;
    }
    case PxGeometryType::eTRIANGLEMESH:
    {
        const PxTriangleMeshGeometry& g = static_cast<const PxTriangleMeshGeometry&>(geometry);
        btBvhTriangleMeshShape* bvh = g.triangleMesh->mData->bvh;
        if (bvh == nullptr)
            return result;
        result.shape = new btScaledBvhTriangleMeshShape(bvh, ToBt(g.scale.scale));
        break;
    }
    case PxGeometryType::eHEIGHTFIELD:
    {
        const PxHeightFieldGeometry& g = static_cast<const PxHeightFieldGeometry&>(geometry);
        const PxHeightField::Data& data = *g.heightField->mData;
        // The field is laid out turned a quarter about y: Bullet splits each quad along the diagonal
        // from (x, z + 1) to (x + 1, z), so turned it splits along (x, z)-(x + 1, z + 1) as the kit's
        // fields do, and its triangles still face up. Bullet's width runs along the kit's columns.
        btHeightfieldTerrainShape* field =
            new btHeightfieldTerrainShape(int(data.columns), int(data.rows), data.heights.data(), float(data.minHeight),
                                          float(data.maxHeight), 1, false);
        field->setLocalScaling(btVector3(g.columnScale, g.heightScale, g.rowScale));
        result.shape = field;
        // Bullet centres the field on its bounds; the kit's field starts at its first sample.
        result.offset.setOrigin(btVector3(0.5f * float(data.rows - 1) * g.rowScale,
                                          0.5f * (float(data.minHeight) + float(data.maxHeight)) * g.heightScale,
                                          0.5f * float(data.columns - 1) * g.columnScale));
        result.offset.setRotation(btQuaternion(btVector3(0, 1, 0), SIMD_HALF_PI));
        break;
    }
    default: break;
    }
    return result;
}

// ---- Mass ------------------------------------------------------------------------------------------

bool ComputeGeometryMass(const PxGeometry& geometry, PxReal& volume, PxVec3& centre, PxReal inertia[9])
{
    std::fill(inertia, inertia + 9, 0.0f);
    centre = PxVec3(0);
    switch (geometry.getType())
    {
    case PxGeometryType::eBOX:
    {
        const PxVec3 h = static_cast<const PxBoxGeometry&>(geometry).halfExtents;
        volume = 8.0f * h.x * h.y * h.z;
        inertia[0] = volume / 3.0f * (h.y * h.y + h.z * h.z);
        inertia[4] = volume / 3.0f * (h.x * h.x + h.z * h.z);
        inertia[8] = volume / 3.0f * (h.x * h.x + h.y * h.y);
        return true;
    }
    case PxGeometryType::eSPHERE:
    {
        const PxReal r = static_cast<const PxSphereGeometry&>(geometry).radius;
        volume = 4.0f / 3.0f * kPxPi * r * r * r;
        inertia[0] = inertia[4] = inertia[8] = 0.4f * volume * r * r;
        return true;
    }
    case PxGeometryType::eCAPSULE:
    {
        const PxCapsuleGeometry& c = static_cast<const PxCapsuleGeometry&>(geometry);
        const PxReal r = c.radius, length = 2.0f * c.halfHeight;
        const PxReal cylinder = kPxPi * r * r * length;
        const PxReal caps = 4.0f / 3.0f * kPxPi * r * r * r;
        volume = cylinder + caps;
        inertia[0] = cylinder * r * r * 0.5f + caps * 0.4f * r * r;
        const PxReal across = cylinder * (length * length / 12.0f + r * r / 4.0f) +
                              caps * (0.4f * r * r + length * length / 4.0f + 3.0f * length * r / 8.0f);
        inertia[4] = inertia[8] = across;
        return true;
    }
    case PxGeometryType::eCONVEXMESH:
    {
        const PxConvexMeshGeometry& g = static_cast<const PxConvexMeshGeometry&>(geometry);
        const PxConvexMesh::Data& data = *g.convexMesh->mData;
        MassAccumulator acc;
        const bool mirrored = g.scale.scale.x * g.scale.scale.y * g.scale.scale.z < 0;
        for (size_t t = 0; t + 2 < data.faceTriangles.size(); t += 3)
        {
            PxVec3 a = ScaledVertex(data.vertices[data.faceTriangles[t]], g.scale);
            PxVec3 b = ScaledVertex(data.vertices[data.faceTriangles[t + 1]], g.scale);
            PxVec3 c = ScaledVertex(data.vertices[data.faceTriangles[t + 2]], g.scale);
            if (mirrored)
                std::swap(b, c);
            acc.AddTetra(a, b, c);
        }
        if (!(acc.volume > 1e-12))
            return false;
        volume = PxReal(acc.volume);
        centre = PxVec3(PxReal(acc.first[0] / acc.volume), PxReal(acc.first[1] / acc.volume),
                        PxReal(acc.first[2] / acc.volume));
        // Second moments about the centre, then the inertia tensor.
        const double cx = centre.x, cy = centre.y, cz = centre.z, v = acc.volume;
        const double xx = acc.second[0] - v * cx * cx, yy = acc.second[1] - v * cy * cy, zz = acc.second[2] - v * cz * cz;
        const double xy = acc.second[3] - v * cx * cy, yz = acc.second[4] - v * cy * cz, zx = acc.second[5] - v * cz * cx;
        inertia[0] = PxReal(yy + zz);
        inertia[4] = PxReal(xx + zz);
        inertia[8] = PxReal(xx + yy);
        inertia[1] = inertia[3] = PxReal(-xy);
        inertia[5] = inertia[7] = PxReal(-yz);
        inertia[2] = inertia[6] = PxReal(-zx);
        return true;
    }
    default:
        volume = 0;
        return false;
    }
}

// ---- World bounds ----------------------------------------------------------------------------------

PxBounds3 PxGeometryQuery::getWorldBounds(const PxGeometry& geometry, const PxTransform& pose, float inflation)
{
    PxBounds3 bounds;
    switch (geometry.getType())
    {
    case PxGeometryType::eBOX:
    {
        const PxVec3 h = static_cast<const PxBoxGeometry&>(geometry).halfExtents;
        bounds = TransformBounds(PxBounds3(-h, h), pose);
        break;
    }
    case PxGeometryType::eSPHERE:
    {
        const PxReal r = static_cast<const PxSphereGeometry&>(geometry).radius;
        bounds = PxBounds3(pose.p - PxVec3(r), pose.p + PxVec3(r));
        break;
    }
    case PxGeometryType::eCAPSULE:
    {
        const PxCapsuleGeometry& c = static_cast<const PxCapsuleGeometry&>(geometry);
        const PxVec3 axis = pose.q.rotate(PxVec3(c.halfHeight, 0, 0)).abs();
        bounds = PxBounds3(pose.p - axis - PxVec3(c.radius), pose.p + axis + PxVec3(c.radius));
        break;
    }
    case PxGeometryType::eCONVEXMESH:
    {
        const PxConvexMeshGeometry& g = static_cast<const PxConvexMeshGeometry&>(geometry);
        bounds = PxBounds3::empty();
        for (const PxVec3& v : g.convexMesh->mData->vertices)
            bounds.include(pose.transform(ScaledVertex(v, g.scale)));
        break;
    }
    case PxGeometryType::eTRIANGLEMESH:
    {
        const PxTriangleMeshGeometry& g = static_cast<const PxTriangleMeshGeometry&>(geometry);
        const PxBounds3& local = g.triangleMesh->mData->bounds;
        PxBounds3 scaled = PxBounds3::empty();
        for (int i = 0; i < 8; ++i)
        {
            const PxVec3 corner((i & 1) ? local.maximum.x : local.minimum.x, (i & 2) ? local.maximum.y : local.minimum.y,
                                (i & 4) ? local.maximum.z : local.minimum.z);
            scaled.include(ScaledVertex(corner, g.scale));
        }
        bounds = TransformBounds(scaled, pose);
        break;
    }
    case PxGeometryType::eHEIGHTFIELD:
    {
        const PxHeightFieldGeometry& g = static_cast<const PxHeightFieldGeometry&>(geometry);
        const PxHeightField::Data& d = *g.heightField->mData;
        PxBounds3 local(PxVec3(0, float(d.minHeight) * g.heightScale, 0),
                        PxVec3(float(d.rows - 1) * g.rowScale, float(d.maxHeight) * g.heightScale,
                               float(d.columns - 1) * g.columnScale));
        PxBounds3 ordered(local.minimum.minimum(local.maximum), local.minimum.maximum(local.maximum));
        bounds = TransformBounds(ordered, pose);
        break;
    }
    default:
        // Planes reach everywhere.
        return PxBounds3(PxVec3(-PX_MAX_F32), PxVec3(PX_MAX_F32));
    }
    const PxVec3 c = bounds.getCenter(), e = bounds.getExtents() * inflation;
    return PxBounds3(c - e, c + e);
}

// ---- Hulls -----------------------------------------------------------------------------------------

bool ComputeHullTriangles(const std::vector<PxVec3>& points, std::vector<PxVec3>& hullVertices, std::vector<PxU32>& triangles)
{
    hullVertices.clear();
    triangles.clear();
    if (points.size() < 4)
        return false;
    btConvexHullComputer computer;
    computer.compute(&points[0].x, int(sizeof(PxVec3)), int(points.size()), 0.0f, 0.0f);
    if (computer.vertices.size() < 4 || computer.faces.size() < 4)
        return false;
    for (int i = 0; i < computer.vertices.size(); ++i)
        hullVertices.push_back(ToPx(computer.vertices[i]));
    for (int f = 0; f < computer.faces.size(); ++f)
    {
        const btConvexHullComputer::Edge* start = &computer.edges[computer.faces[f]];
        const btConvexHullComputer::Edge* edge = start;
        const PxU32 first = PxU32(edge->getSourceVertex());
        edge = edge->getNextEdgeOfFace();
        PxU32 previous = PxU32(edge->getSourceVertex());
        edge = edge->getNextEdgeOfFace();
        while (edge != start)
        {
            const PxU32 current = PxU32(edge->getSourceVertex());
            triangles.push_back(first);
            triangles.push_back(previous);
            triangles.push_back(current);
            previous = current;
            edge = edge->getNextEdgeOfFace();
        }
    }
    return !triangles.empty();
}

// ---- Mesh objects ----------------------------------------------------------------------------------

PxTriangleMesh::Data::~Data()
{
    delete bvh;
    delete array;
}

void PxTriangleMesh::release() { releaseReference(); }
void PxTriangleMesh::releaseReference()
{
    if (--mRefCount == 0)
    {
        delete mData;
        delete this;
    }
}
PxU32 PxTriangleMesh::getNbVertices() const { return PxU32(mData->vertices.size()); }
const PxVec3* PxTriangleMesh::getVertices() const { return mData->vertices.data(); }
PxU32 PxTriangleMesh::getNbTriangles() const { return PxU32(mData->indices.size() / 3); }
const void* PxTriangleMesh::getTriangles() const { return mData->indices.data(); }
PxU32 PxTriangleMesh::getTriangleMeshFlags() const { return mData->flags; }
const PxU32* PxTriangleMesh::getTrianglesRemap() const { return mData->remap.empty() ? nullptr : mData->remap.data(); }
PxBounds3 PxTriangleMesh::getLocalBounds() const { return mData->bounds; }

void PxConvexMesh::release() { releaseReference(); }
void PxConvexMesh::releaseReference()
{
    if (--mRefCount == 0)
    {
        delete mData;
        delete this;
    }
}
PxU32 PxConvexMesh::getNbVertices() const { return PxU32(mData->vertices.size()); }
const PxVec3* PxConvexMesh::getVertices() const { return mData->vertices.data(); }
PxBounds3 PxConvexMesh::getLocalBounds() const { return mData->bounds; }
void PxConvexMesh::getMassInformation(PxReal& mass, PxVec3 localInertia[3], PxVec3& localCenterOfMass) const
{
    PxReal inertia[9];
    PxConvexMeshGeometry geometry(const_cast<PxConvexMesh*>(this));
    if (!ComputeGeometryMass(geometry, mass, localCenterOfMass, inertia))
        mass = 0;
    for (int r = 0; r < 3; ++r)
        localInertia[r] = PxVec3(inertia[r * 3], inertia[r * 3 + 1], inertia[r * 3 + 2]);
}

void PxHeightField::release() { releaseReference(); }
void PxHeightField::releaseReference()
{
    if (--mRefCount == 0)
    {
        delete mData;
        delete this;
    }
}
PxU32 PxHeightField::getNbRows() const { return mData->rows; }
PxU32 PxHeightField::getNbColumns() const { return mData->columns; }
PxReal PxHeightField::getThickness() const { return mData->thickness; }
PxHeightFieldSample PxHeightField::getSample(PxU32 row, PxU32 column) const
{
    if (row >= mData->rows || column >= mData->columns)
        return PxHeightFieldSample();
    return mData->samples[size_t(row) * mData->columns + column];
}
PxReal PxHeightField::getHeight(PxReal x, PxReal z) const
{
    // Bilinear over the cell, clamped to the field.
    const PxReal fx = std::clamp(x, 0.0f, PxReal(mData->rows - 1));
    const PxReal fz = std::clamp(z, 0.0f, PxReal(mData->columns - 1));
    const PxU32 r = std::min(PxU32(fx), mData->rows > 1 ? mData->rows - 2 : 0);
    const PxU32 c = std::min(PxU32(fz), mData->columns > 1 ? mData->columns - 2 : 0);
    const PxReal tx = fx - PxReal(r), tz = fz - PxReal(c);
    auto h = [&](PxU32 rr, PxU32 cc) {
        rr = std::min(rr, mData->rows - 1);
        cc = std::min(cc, mData->columns - 1);
        return PxReal(mData->samples[size_t(rr) * mData->columns + cc].height);
    };
    return (h(r, c) * (1 - tx) + h(r + 1, c) * tx) * (1 - tz) + (h(r, c + 1) * (1 - tx) + h(r + 1, c + 1) * tx) * tz;
}

bool PxTriangleMeshDesc::isValid() const
{
    if (points.count < 3 || points.data == nullptr || points.stride < sizeof(PxVec3))
        return false;
    if (triangles.count == 0 || triangles.data == nullptr)
        return false;
    const PxU32 indexSize = (flags & PxMeshFlag::e16_BIT_INDICES) ? 2 : 4;
    return triangles.stride >= 3 * indexSize;
}

bool PxConvexMeshDesc::isValid() const
{
    return points.count >= 4 && points.data != nullptr && points.stride >= sizeof(PxVec3) && vertexLimit >= 4 &&
           (flags & PxConvexFlag::eCOMPUTE_CONVEX) != 0;
}

bool PxHeightFieldDesc::isValid() const
{
    return nbRows >= 2 && nbColumns >= 2 && samples.data != nullptr &&
           samples.stride >= sizeof(PxHeightFieldSample) && format == PxHeightFieldFormat::eS16_TM &&
           size_t(nbRows) * nbColumns <= (size_t(1) << 26);
}

// ---- Cooking ---------------------------------------------------------------------------------------

PxCooking* PxCreateCooking(PxU32 version, PxFoundation& foundation, const PxCookingParams& params)
{
    if (version != PX_PHYSICS_VERSION)
    {
        PX_CHECK_REPORT(PxErrorCode::eINVALID_PARAMETER, "PxCreateCooking: wrong version");
        return nullptr;
    }
    (void)foundation;
    return new PxCooking(params);
}

void PxCooking::release() { delete this; }

bool PxCooking::cookTriangleMesh(const PxTriangleMeshDesc& desc, PxOutputStream& stream)
{
    if (!desc.isValid())
    {
        PX_CHECK_REPORT(PxErrorCode::eINVALID_PARAMETER, "PxCooking::cookTriangleMesh: user-provided triangle mesh descriptor is invalid!");
        return false;
    }
    const bool sixteen = (desc.flags & PxMeshFlag::e16_BIT_INDICES) != 0;
    const bool flip = (desc.flags & PxMeshFlag::eFLIPNORMALS) != 0;
    std::vector<PxVec3> vertices(desc.points.count);
    for (PxU32 i = 0; i < desc.points.count; ++i)
    {
        vertices[i] = ReadPoint(desc.points, i);
        if (!vertices[i].isFinite())
        {
            PX_CHECK_REPORT(PxErrorCode::eINVALID_PARAMETER, "PxCooking::cookTriangleMesh: vertex %u is not finite", i);
            return false;
        }
    }
    std::vector<PxU32> indices;
    std::vector<PxU32> remap;
    indices.reserve(size_t(desc.triangles.count) * 3);
    for (PxU32 t = 0; t < desc.triangles.count; ++t)
    {
        PxU32 tri[3];
        for (PxU32 k = 0; k < 3; ++k)
        {
            tri[k] = ReadIndex(desc.triangles, sixteen, t, k);
            if (tri[k] >= desc.points.count)
            {
                PX_CHECK_REPORT(PxErrorCode::eINVALID_PARAMETER,
                                "PxCooking::cookTriangleMesh: triangle %u refers to vertex %u of %u", t, tri[k],
                                desc.points.count);
                return false;
            }
        }
        // Triangles with a repeated corner or no area are left out.
        if (tri[0] == tri[1] || tri[1] == tri[2] || tri[0] == tri[2])
            continue;
        const PxVec3 n = (vertices[tri[1]] - vertices[tri[0]]).cross(vertices[tri[2]] - vertices[tri[0]]);
        if (n.magnitudeSquared() == 0)
            continue;
        if (flip)
            std::swap(tri[1], tri[2]);
        indices.insert(indices.end(), tri, tri + 3);
        remap.push_back(t);
    }
    if (indices.empty())
    {
        PX_CHECK_REPORT(PxErrorCode::eINVALID_PARAMETER, "PxCooking::cookTriangleMesh: the mesh has no triangles with an area");
        return false;
    }
    if (mParams.suppressTriangleMeshRemapTable)
        remap.clear();
    StreamWriter out(stream);
    out.U32(kPxCookedTriangleMeshTag);
    out.U32(kPxCookedVersion);
    out.U32(desc.flags & (PxMeshFlag::eFLIPNORMALS | PxMeshFlag::e16_BIT_INDICES));
    out.U32(PxU32(vertices.size()));
    out.U32(PxU32(indices.size() / 3));
    out.U32(PxU32(remap.size()));
    out.Write(vertices.data(), PxU32(vertices.size() * sizeof(PxVec3)));
    out.Write(indices.data(), PxU32(indices.size() * sizeof(PxU32)));
    out.Write(remap.data(), PxU32(remap.size() * sizeof(PxU32)));
    return out.Ok();
}

bool PxCooking::cookConvexMesh(const PxConvexMeshDesc& desc, PxOutputStream& stream)
{
    if (!desc.isValid())
    {
        PX_CHECK_REPORT(PxErrorCode::eINVALID_PARAMETER, "PxCooking::cookConvexMesh: user-provided convex mesh descriptor is invalid!");
        return false;
    }
    std::vector<PxVec3> points(desc.points.count);
    for (PxU32 i = 0; i < desc.points.count; ++i)
    {
        points[i] = ReadPoint(desc.points, i);
        if (!points[i].isFinite())
        {
            PX_CHECK_REPORT(PxErrorCode::eINVALID_PARAMETER, "PxCooking::cookConvexMesh: vertex %u is not finite", i);
            return false;
        }
    }
    std::vector<PxVec3> hull;
    std::vector<PxU32> triangles;
    if (!ComputeHullTriangles(points, hull, triangles))
    {
        PX_CHECK_REPORT(PxErrorCode::eINTERNAL_ERROR, "Cooking::cookConvexMesh: user-provided hull must have more than 3 vertices with a volume");
        return false;
    }
    // Too many hull vertices: keep a spread subset (farthest points first) and take its hull.
    while (hull.size() > desc.vertexLimit)
    {
        std::vector<PxVec3> kept;
        std::vector<PxReal> distance(hull.size(), PX_MAX_F32);
        size_t next = 0;
        for (size_t i = 1; i < hull.size(); ++i)
            if (hull[i].x < hull[next].x)
                next = i;
        while (kept.size() < desc.vertexLimit)
        {
            kept.push_back(hull[next]);
            size_t best = 0;
            PxReal bestDistance = -1;
            for (size_t i = 0; i < hull.size(); ++i)
            {
                distance[i] = std::min(distance[i], (hull[i] - hull[next]).magnitudeSquared());
                if (distance[i] > bestDistance)
                {
                    bestDistance = distance[i];
                    best = i;
                }
            }
            next = best;
        }
        std::vector<PxVec3> reduced;
        if (!ComputeHullTriangles(kept, reduced, triangles))
            return false;
        hull.swap(reduced);
    }
    StreamWriter out(stream);
    out.U32(kPxCookedConvexMeshTag);
    out.U32(kPxCookedVersion);
    out.U32(PxU32(hull.size()));
    out.Write(hull.data(), PxU32(hull.size() * sizeof(PxVec3)));
    return out.Ok();
}

// ---- Reading cooked meshes -------------------------------------------------------------------------

PxTriangleMesh* PxPhysics::createTriangleMesh(PxInputStream& stream)
{
    StreamReader in(stream);
    PxU32 tag = 0, version = 0, flags = 0, vertexCount = 0, triangleCount = 0, remapCount = 0;
    in.U32(tag);
    in.U32(version);
    if (!in.Ok() || tag != kPxCookedTriangleMeshTag || version != kPxCookedVersion)
    {
        PX_CHECK_REPORT(PxErrorCode::eINVALID_PARAMETER, "PxPhysics::createTriangleMesh: the data is not a cooked triangle mesh of version %u", kPxCookedVersion);
        return nullptr;
    }
    in.U32(flags);
    in.U32(vertexCount);
    in.U32(triangleCount);
    in.U32(remapCount);
    // Counts are checked before anything is allocated: a mesh of at most 2^24 vertices and triangles.
    if (!in.Ok() || vertexCount < 3 || vertexCount > (1u << 24) || triangleCount == 0 || triangleCount > (1u << 24) ||
        (remapCount != 0 && remapCount != triangleCount) || (flags & ~PxU32(3)) != 0)
    {
        PX_CHECK_REPORT(PxErrorCode::eINVALID_PARAMETER, "PxPhysics::createTriangleMesh: the cooked mesh's counts are invalid");
        return nullptr;
    }
    PxTriangleMesh::Data* data = new PxTriangleMesh::Data();
    data->flags = (flags & PxMeshFlag::e16_BIT_INDICES) ? PxU32(PxTriangleMeshFlag::eHAS_16BIT_TRIANGLE_INDICES) : 0;
    bool valid = ReadArray(in, data->vertices, vertexCount) && ReadArray(in, data->indices, size_t(triangleCount) * 3) &&
                 ReadArray(in, data->remap, remapCount);
    for (size_t i = 0; valid && i < data->indices.size(); ++i)
        valid = data->indices[i] < vertexCount;
    for (size_t i = 0; valid && i < data->vertices.size(); ++i)
        valid = data->vertices[i].isFinite();
    if (!valid)
    {
        delete data;
        PX_CHECK_REPORT(PxErrorCode::eINVALID_PARAMETER, "PxPhysics::createTriangleMesh: the cooked mesh is truncated or refers to missing vertices");
        return nullptr;
    }
    data->bounds = PxBounds3::empty();
    for (const PxVec3& v : data->vertices)
        data->bounds.include(v);
    btIndexedMesh part;
    part.m_numTriangles = int(triangleCount);
    part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(data->indices.data());
    part.m_triangleIndexStride = 3 * int(sizeof(PxU32));
    part.m_numVertices = int(vertexCount);
    part.m_vertexBase = reinterpret_cast<const unsigned char*>(data->vertices.data());
    part.m_vertexStride = int(sizeof(PxVec3));
    part.m_indexType = PHY_INTEGER;
    part.m_vertexType = PHY_FLOAT;
    data->array = new btTriangleIndexVertexArray();
    data->array->addIndexedMesh(part, PHY_INTEGER);
    data->bvh = new btBvhTriangleMeshShape(data->array, true, true);
    PxTriangleMesh* mesh = new PxTriangleMesh();
    mesh->mData = data;
    return mesh;
}

PxConvexMesh* PxPhysics::createConvexMesh(PxInputStream& stream)
{
    StreamReader in(stream);
    PxU32 tag = 0, version = 0, vertexCount = 0;
    in.U32(tag);
    in.U32(version);
    if (!in.Ok() || tag != kPxCookedConvexMeshTag || version != kPxCookedVersion)
    {
        PX_CHECK_REPORT(PxErrorCode::eINVALID_PARAMETER, "PxPhysics::createConvexMesh: the data is not a cooked convex mesh of version %u", kPxCookedVersion);
        return nullptr;
    }
    in.U32(vertexCount);
    if (!in.Ok() || vertexCount < 4 || vertexCount > 256)
    {
        PX_CHECK_REPORT(PxErrorCode::eINVALID_PARAMETER, "PxPhysics::createConvexMesh: the cooked hull's vertex count is invalid");
        return nullptr;
    }
    std::vector<PxVec3> points(vertexCount);
    in.Read(points.data(), vertexCount * PxU32(sizeof(PxVec3)));
    bool valid = in.Ok();
    for (size_t i = 0; valid && i < points.size(); ++i)
        valid = points[i].isFinite();
    PxConvexMesh::Data* data = new PxConvexMesh::Data();
    if (!valid || !ComputeHullTriangles(points, data->vertices, data->faceTriangles))
    {
        delete data;
        PX_CHECK_REPORT(PxErrorCode::eINVALID_PARAMETER, "PxPhysics::createConvexMesh: the cooked hull is truncated or spans no volume");
        return nullptr;
    }
    data->bounds = PxBounds3::empty();
    for (const PxVec3& v : data->vertices)
        data->bounds.include(v);
    PxConvexMesh* mesh = new PxConvexMesh();
    mesh->mData = data;
    return mesh;
}

PxHeightField* PxPhysics::createHeightField(const PxHeightFieldDesc& desc)
{
    if (!desc.isValid())
    {
        PX_CHECK_REPORT(PxErrorCode::eINVALID_PARAMETER, "PxPhysics::createHeightField: descriptor is invalid");
        return nullptr;
    }
    PxHeightField::Data* data = new PxHeightField::Data();
    data->rows = desc.nbRows;
    data->columns = desc.nbColumns;
    data->thickness = desc.thickness;
    const size_t count = size_t(desc.nbRows) * desc.nbColumns;
    data->samples.resize(count);
    data->heights.resize(count);
    for (size_t i = 0; i < count; ++i)
        std::memcpy(&data->samples[i], static_cast<const PxU8*>(desc.samples.data) + i * desc.samples.stride,
                    sizeof(PxHeightFieldSample));
    data->minHeight = data->maxHeight = data->samples[0].height;
    for (PxU32 r = 0; r < desc.nbRows; ++r)
        for (PxU32 c = 0; c < desc.nbColumns; ++c)
        {
            const PxI16 h = data->samples[size_t(r) * desc.nbColumns + c].height;
            data->minHeight = std::min(data->minHeight, h);
            data->maxHeight = std::max(data->maxHeight, h);
            // Bullet's row j is the kit's row r, its column i the kit's column counted from the end.
            data->heights[size_t(r) * desc.nbColumns + (desc.nbColumns - 1 - c)] = float(h);
        }
    PxHeightField* field = new PxHeightField();
    field->mData = data;
    return field;
}
} // namespace physx
