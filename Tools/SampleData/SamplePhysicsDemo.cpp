#include "Tools/SampleData/SamplePhysicsDemo.h"

#include <cmath>
#include <functional>
#include <vector>

#include "Tools/SampleData/Physics3DRecords.h"
#include "Tools/SampleData/PhysicsRecords.h"

using namespace SceneRecords;

namespace
{
QuaternionRecord AboutX(float degrees)
{
    const float half = 0.5f * degrees * 3.14159265f / 180.0f;
    QuaternionRecord q;
    q.x = std::sin(half);
    q.w = std::cos(half);
    return q;
}

// One game object: its transform (under a parent when given) and the components written by the
// callbacks, each given the object's ID and the component's ID.
struct DemoObject
{
    int64_t objectID = 0;
    int64_t transformID = 0;
    GameObjectRecord object;
    TransformRecord transform;
    std::vector<std::function<void(SerializedFileWriter&)>> writes;
};

class DemoWriter
{
public:
    DemoWriter(SerializedFileWriter& writer, int64_t& localID) : m_Writer(writer), m_LocalID(localID) {}

    DemoObject& Object(const char* name, Vector3Record position, DemoObject* parent = nullptr)
    {
        m_Objects.push_back(std::make_unique<DemoObject>());
        DemoObject& o = *m_Objects.back();
        o.objectID = m_LocalID++;
        o.transformID = m_LocalID++;
        o.object.name = name;
        o.object.components.push_back(ComponentEntry{ClassID_Transform, {0, o.transformID}});
        o.transform.gameObject.pathID = o.objectID;
        o.transform.position = position;
        if (parent != nullptr)
        {
            o.transform.father.pathID = parent->transformID;
            parent->transform.children.push_back(StoredReference<ClassID_Transform>{0, o.transformID});
        }
        return o;
    }

    template<class Record>
    int64_t Add(DemoObject& o, int classID, Record record, int32_t typeKey = 0)
    {
        const int64_t id = m_LocalID++;
        o.object.components.push_back(ComponentEntry{classID, {0, id}});
        record.gameObject.pathID = o.objectID;
        const int32_t key = typeKey != 0 ? typeKey : classID;
        o.writes.push_back([id, classID, record, key](SerializedFileWriter& writer) mutable {
            writer.AddObject(id, int16_t(classID), record, key);
        });
        return id;
    }

    DemoObject& Box(const char* name, Vector3Record position, Vector3Record size, bool body, float mass = 1.0f,
                    QuaternionRecord rotation = QuaternionRecord{})
    {
        DemoObject& o = Object(name, position);
        o.transform.rotation = rotation;
        BoxColliderRecord box;
        box.size = size;
        Add(o, ClassID_BoxCollider, box);
        if (body)
        {
            RigidbodyRecord rigidbody;
            rigidbody.mass = mass;
            Add(o, ClassID_Rigidbody, rigidbody);
        }
        return o;
    }

    void Finish()
    {
        for (const std::unique_ptr<DemoObject>& o : m_Objects)
        {
            m_Writer.AddObject(o->objectID, int16_t(ClassID_GameObject), o->object, ClassID_GameObject);
            m_Writer.AddObject(o->transformID, int16_t(ClassID_Transform), o->transform, ClassID_Transform);
            for (auto& write : o->writes)
                write(m_Writer);
        }
    }

private:
    SerializedFileWriter& m_Writer;
    int64_t& m_LocalID;
    std::vector<std::unique_ptr<DemoObject>> m_Objects;
};
} // namespace

void WritePhysics3DDemo(SerializedFileWriter& writer, int64_t& localID, const Physics3DDemoAssets& assets)
{
    DemoWriter demo(writer, localID);
    constexpr float kX = -100.0f; // out of the picture, left of the view

    // The ground and, on it, a door on a hinge at its left edge (turning about y up to 100 degrees)
    // with a box that the demo's behaviour pushes into it.
    demo.Box("Ground3D", Vector3Record{kX, -0.5f, 0}, Vector3Record{60, 1, 60}, false);
    DemoObject& door = demo.Box("Door", Vector3Record{kX, 1.05f, 3.0f}, Vector3Record{0.1f, 2.0f, 1.0f}, true, 5.0f);
    HingeJointRecord hinge;
    hinge.anchor = Vector3Record{0, 0, -0.5f};
    hinge.axis = Vector3Record{0, 1, 0};
    hinge.useLimits = true;
    hinge.limits.min = 0.0f;
    hinge.limits.max = 100.0f;
    demo.Add(door, ClassID_HingeJoint, hinge);
    demo.Box("Pusher", Vector3Record{kX - 1.5f, 0.25f, 3.3f}, Vector3Record{0.5f, 0.5f, 0.5f}, true, 2.0f);

    // A character walking along +x: up three steps of 0.25 onto a landing, then down a ramp.
    DemoObject& walker = demo.Object("Walker", Vector3Record{kX - 2.0f, 0.05f, -5.0f});
    CharacterControllerRecord controller;
    controller.height = 2.0f;
    controller.radius = 0.4f;
    controller.center = Vector3Record{0, 1.0f, 0};
    controller.stepOffset = 0.3f;
    controller.skinWidth = 0.05f;
    demo.Add(walker, ClassID_CharacterController, controller);
    for (int i = 0; i < 3; ++i)
    {
        const float top = 0.25f * float(i + 1);
        demo.Box(i == 0 ? "Step0" : i == 1 ? "Step1" : "Step2", Vector3Record{kX + float(i), 0.5f * top, -5.0f},
                 Vector3Record{1.0f, top, 3.0f}, false);
    }
    demo.Box("Landing", Vector3Record{kX + 4.0f, 0.375f, -5.0f}, Vector3Record{3.0f, 0.75f, 3.0f}, false);
    // The ramp falls 0.75 over about 4.3 (10 degrees) beyond the landing.
    const float rampAngle = 10.0f * 3.14159265f / 180.0f;
    QuaternionRecord rampRotation;
    rampRotation.z = -std::sin(0.5f * rampAngle);
    rampRotation.w = std::cos(0.5f * rampAngle);
    demo.Box("Ramp", Vector3Record{kX + 7.6f, 0.375f - 0.05f, -5.0f}, Vector3Record{4.4f, 0.1f, 3.0f}, false, 1.0f, rampRotation);

    // A cart on four wheel colliders on a slope falling towards +z.
    demo.Box("Slope", Vector3Record{kX + 20.0f, -1.0f, 10.0f}, Vector3Record{20.0f, 1.0f, 40.0f}, false, 1.0f, AboutX(8.0f));
    DemoObject& cart = demo.Box("Cart", Vector3Record{kX + 20.0f, 0.8f, 0.0f}, Vector3Record{2.0f, 0.5f, 4.0f}, true, 1000.0f);
    for (int i = 0; i < 4; ++i)
    {
        const Vector3Record local{i % 2 == 0 ? -0.8f : 0.8f, -0.2f, i < 2 ? 1.4f : -1.4f};
        DemoObject& wheel = demo.Object("Wheel", Vector3Record{kX + 20.0f + local.x, 0.8f + local.y, local.z}, &cart);
        wheel.transform.position = local;
        WheelColliderRecord collider;
        collider.radius = 0.35f;
        demo.Add(wheel, ClassID_WheelCollider, collider);
    }

    // In view, lower right: a flag pinned along its left edge, driven by a light wind.
    constexpr int kColumns = 7, kRows = 5;
    constexpr float kWidth = 1.2f, kHeight = 0.9f;
    MeshRecord flagMesh;
    flagMesh.name = "Flag";
    std::vector<MeshRecord::Vertex> vertices;
    std::vector<uint16_t> indices;
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kColumns; ++c)
        {
            const float u = float(c) / float(kColumns - 1), v = float(r) / float(kRows - 1);
            vertices.push_back(MeshRecord::Vertex{{u * kWidth, -v * kHeight, 0}, {0, 0, -1}, {u, 1 - v}});
        }
    for (int r = 0; r + 1 < kRows; ++r)
        for (int c = 0; c + 1 < kColumns; ++c)
        {
            const uint16_t a = uint16_t(r * kColumns + c), b = uint16_t(a + 1), d = uint16_t(a + kColumns), e = uint16_t(d + 1);
            indices.insert(indices.end(), {a, b, d, b, e, d});
        }
    flagMesh.SetTriangles(vertices, indices);
    const int64_t flagMeshID = localID++;
    writer.AddObject(flagMeshID, int16_t(ClassID_Mesh), flagMesh, ClassID_Mesh);

    DemoObject& flag = demo.Object("Flag", Vector3Record{4.6f, -3.3f, 8.0f});
    SkinnedMeshRendererRecord renderer;
    renderer.mesh = StoredReference<ClassID_Mesh>{0, flagMeshID};
    renderer.materials.push_back(assets.flagMaterial);
    renderer.bounds = flagMesh.localAABB;
    demo.Add(flag, ClassID_SkinnedMeshRenderer, renderer);
    ClothRecord cloth;
    cloth.coefficients.resize(size_t(kColumns * kRows));
    for (int r = 0; r < kRows; ++r)
        cloth.coefficients[size_t(r * kColumns)].maxDistance = 0.0f;
    cloth.externalAcceleration = Vector3Record{3.0f, 0.0f, 0.0f};
    cloth.randomAcceleration = Vector3Record{1.0f, 1.0f, 6.0f};
    cloth.damping = 0.1f;
    demo.Add(flag, ClassID_Cloth, cloth);

    // The behaviour that drives the demo and logs where everything is.
    DemoObject& driver = demo.Object("Physics3DDemo", Vector3Record{kX, 10.0f, 0});
    ScriptBehaviourRecord behaviour;
    behaviour.script = assets.traceScript;
    demo.Add(driver, ClassID_MonoBehaviour, behaviour, assets.traceScriptTypeKey);
    demo.Finish();
}
