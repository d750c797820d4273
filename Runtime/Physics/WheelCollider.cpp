#include "Runtime/Physics/WheelCollider.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "Platform/PhysX/PxVehicle.h"
#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/MessageHandler.h"
#include "Runtime/ObjectModel/Messages.h"
#include "Runtime/ObjectModel/ObjectTransferImplementation.h"
#include "Runtime/Physics/PhysicsConversions.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Physics/WheelVehicles.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Utilities/Log.h"

IMPLEMENT_OBJECT_CLASS(WheelCollider)

namespace
{
constexpr uint32_t kMaxWheels = 20;
constexpr uint32_t kParentChanged = 0x20;
constexpr uint32_t kScaleChanged = 0x8;

const WheelFrictionCurve kForwardDefault{0.4f, 1.0f, 0.8f, 0.5f, 1.0f};
const WheelFrictionCurve kSidewaysDefault{0.2f, 1.0f, 0.5f, 0.75f, 1.0f};

Transform* TransformOf(const Zorvo::Component& c)
{
    Zorvo::GameObject* go = c.GetGameObjectPtr();
    return go != nullptr ? static_cast<Transform*>(go->GetTransform()) : nullptr;
}

float ScaleY(const Zorvo::Component& c)
{
    Transform* t = TransformOf(c);
    return t != nullptr ? t->GetLossyScale().y : 1.0f;
}

bool SameSpring(const JointSpring& a, const JointSpring& b)
{
    return a.spring == b.spring && a.damper == b.damper && a.targetPosition == b.targetPosition;
}

float Sign(float v) { return v >= 0.0f ? 1.0f : -1.0f; }
} // namespace

float EvaluateWheelFrictionCurve(const WheelFrictionCurve& c, float slip)
{
    const float x = std::fabs(slip);
    if (x < c.m_ExtremumSlip)
    {
        const float u = x / c.m_ExtremumSlip;
        return c.m_ExtremumValue * (u + u * u - u * u * u);
    }
    if (x < c.m_AsymptoteSlip)
    {
        const float u = (x - c.m_ExtremumSlip) / (c.m_AsymptoteSlip - c.m_ExtremumSlip);
        return c.m_ExtremumValue + (c.m_AsymptoteValue - c.m_ExtremumValue) * (3 * u * u - 2 * u * u * u);
    }
    return c.m_AsymptoteValue;
}

void WheelTireForceShader(const void* shaderData, float, float longSlip, float latSlip, float, float, float wheelRadius,
                          float, float, float, float tireLoad, float, float, float& wheelTorque, float& longForce,
                          float& latForce, float& alignMoment)
{
    const WheelFrictionCurve* curves = static_cast<const WheelFrictionCurve*>(shaderData);
    const WheelFrictionCurve& forward = curves[0];
    const WheelFrictionCurve& sideways = curves[1];
    float longValue = Sign(longSlip) * EvaluateWheelFrictionCurve(forward, longSlip);
    float latValue = -Sign(latSlip) * EvaluateWheelFrictionCurve(sideways, latSlip);
    // Friction ellipse; a curve whose extremum value is 0 adds no term.
    float q = 0.0f;
    if (forward.m_ExtremumValue != 0.0f)
        q += (longValue / forward.m_ExtremumValue) * (longValue / forward.m_ExtremumValue);
    if (sideways.m_ExtremumValue != 0.0f)
        q += (latValue / sideways.m_ExtremumValue) * (latValue / sideways.m_ExtremumValue);
    if (q > 1.0f && std::isfinite(q))
    {
        const float root = std::sqrt(q);
        longValue /= root;
        latValue /= root;
    }
    longForce = longValue * tireLoad * forward.m_Stiffness;
    latForce = latValue * tireLoad * sideways.m_Stiffness;
    if (!std::isfinite(longForce))
        longForce = 0.0f;
    if (!std::isfinite(latForce))
        latForce = 0.0f;
    wheelTorque = -(longForce * wheelRadius);
    alignMoment = 0.0f;
}

WheelCollider::WheelCollider(int memLabel) : Collider(memLabel)
{
    m_Friction[0] = kForwardDefault;
    m_Friction[1] = kSidewaysDefault;
    m_SuspensionSpring = JointSpring{0, 0, 0};
}

WheelCollider::~WheelCollider() {}

template<class TransferFunction>
void WheelCollider::Transfer(TransferFunction& transfer)
{
    Zorvo::Component::Transfer(transfer);
    transfer.Transfer(m_Center, "m_Center", 0x200000);
    transfer.Transfer(m_Radius, "m_Radius", 0x800);
    transfer.Transfer(m_SuspensionSpring, "m_SuspensionSpring", 0x800);
    transfer.Transfer(m_SuspensionDistance, "m_SuspensionDistance", 0x800);
    transfer.Transfer(m_ForceAppPointDistance, "m_ForceAppPointDistance", 0x800);
    transfer.Transfer(m_Mass, "m_Mass", 0x800);
    transfer.Transfer(m_WheelDampingRate, "m_WheelDampingRate", 0x800);
    transfer.Transfer(m_Friction[0], "m_ForwardFriction");
    transfer.Transfer(m_Friction[1], "m_SidewaysFriction");
    transfer.Transfer(m_Enabled, "m_Enabled", 0x101);
    transfer.Align();
}

IMPLEMENT_OBJECT_SERIALIZE(WheelCollider)

void WheelCollider::ResetToDefaults()
{
    Super::ResetToDefaults();
    m_Center = Vector3f(0, 0, 0);
    m_Radius = 0.5f;
    m_SuspensionSpring = JointSpring{35000, 4500, 0.5f};
    m_SuspensionDistance = 0.3f;
    m_ForceAppPointDistance = 0.0f;
    m_Mass = 20.0f;
    m_WheelDampingRate = 0.25f;
    m_Friction[0] = kForwardDefault;
    m_Friction[1] = kSidewaysDefault;
}

void WheelCollider::ResetFromContext()
{
    SetCenter(Vector3f(0, 0, 0));
    SetRadius(0.5f);
    SetSuspensionSpring(JointSpring{35000, 4500, 0.5f});
    SetSuspensionDistance(0.3f);
    SetForceAppPointDistance(0.0f);
    SetMass(20.0f);
    SetWheelDampingRate(0.25f);
    SetForwardFriction(kForwardDefault);
    SetSidewaysFriction(kSidewaysDefault);
}

void WheelCollider::CleanupBeforeDestroy()
{
    RemoveWheel();
    Super::CleanupBeforeDestroy();
}

void WheelCollider::PostLoad(int mode)
{
    // The base recreates through Create when active and enabled.
    Super::PostLoad(mode);
}

void WheelCollider::Deactivate(int mode)
{
    RemoveWheel();
    Super::Deactivate(mode);
}

bool WheelCollider::ActiveAndEnabled()
{
    Zorvo::GameObject* go = GetGameObjectPtr();
    return go != nullptr && go->IsActiveInHierarchy() && m_Enabled;
}

float WheelCollider::GetWorldRadius() const { return std::max(std::fabs(m_Radius * ScaleY(*this)), 0.00001f); }
float WheelCollider::GetWorldSuspensionDistance() const
{
    return std::max(std::fabs(m_SuspensionDistance * ScaleY(*this)), 0.00001f);
}
float WheelCollider::GetWorldForceAppPointDistance() const { return m_ForceAppPointDistance * std::fabs(ScaleY(*this)); }

Rigidbody* WheelCollider::FindRigidbody(const Rigidbody* ignore) const
{
    Zorvo::GameObject* go = GetGameObjectPtr();
    if (go == nullptr)
        return nullptr;
    if (auto* own = static_cast<Rigidbody*>(go->GetComponentExactClassID(ClassID_Rigidbody)); own != nullptr && own != ignore)
        return own;
    for (Transform* t = TransformOf(*this) != nullptr ? TransformOf(*this)->GetParent() : nullptr; t != nullptr; t = t->GetParent())
    {
        Zorvo::GameObject* parent = t->GetGameObjectPtr();
        if (parent == nullptr)
            continue;
        if (auto* body = static_cast<Rigidbody*>(parent->GetComponentExactClassID(ClassID_Rigidbody)); body != nullptr && body != ignore)
            return body;
    }
    return nullptr;
}

bool WheelCollider::HasLiveWheel() const
{
    return m_WheelIndex != -1 && m_AttachedRigidbody != nullptr && m_AttachedRigidbody->GetActor() != nullptr &&
           m_AttachedRigidbody->GetVehicle() != nullptr;
}

void WheelCollider::WakeBody()
{
    if (m_AttachedRigidbody != nullptr && m_AttachedRigidbody->GetActor() != nullptr &&
        m_AttachedRigidbody->GetActor()->getScene() != nullptr)
        m_AttachedRigidbody->GetActor()->wakeUp();
}

void WheelCollider::Create(const Rigidbody* ignore)
{
    if (m_WheelIndex != -1)
        RemoveWheel();
    if (FindRigidbody(ignore) == nullptr)
    {
        ErrorStringObject("WheelCollider requires an attached Rigidbody to function.", GetInstanceID());
        return;
    }
    AttachToRigidbody(ignore);
}

void WheelCollider::AttachToRigidbody(const Rigidbody* ignore)
{
    Rigidbody* body = FindRigidbody(ignore);
    if (body == nullptr)
        return;
    body->Create(true);
    m_AttachedRigidbody = body;
    if (body->GetActor() == nullptr)
    {
        ErrorStringObject("Could not create actor. Maybe you are using too many colliders or rigidbodies in your scene?",
                          GetInstanceID());
        return;
    }
    if (physx::PxVehicleNoDrive* vehicle = body->GetVehicle())
        for (uint32_t slot = 0; slot < vehicle->getNbWheels(); ++slot)
            if (vehicle->mWheelsSimData.getIsWheelDisabled(slot))
            {
                SetupWheel(*body, *vehicle, slot);
                MarkVehicleDirty(body->GetVehicleIndex());
                return;
            }
    AddWheelToVehicle(*body);
}

void WheelCollider::AddWheelToVehicle(Rigidbody& body)
{
    physx::PxVehicleNoDrive* old = body.GetVehicle();
    const uint32_t n = old != nullptr ? old->getNbWheels() : 0;
    if (n == kMaxWheels)
    {
        ErrorStringObject("Could not create wheel collider.  Maximum number of wheels per actor is 20.", GetInstanceID());
        return;
    }
    physx::PxVehicleNoDrive* vehicle = physx::PxVehicleNoDrive::allocate(n + 1);
    auto* results = new physx::PxWheelQueryResult[n + 1];
    for (uint32_t i = 0; i < n && body.GetWheelResults() != nullptr && i < body.GetWheelResultCount(); ++i)
        results[i] = body.GetWheelResults()[i];
    body.ReplaceWheelResults(results, n + 1);
    const int oldIndex = body.GetVehicleIndex();
    body.SetVehicle(vehicle);
    const int index = AddVehicle(vehicle, results, n + 1);
    body.SetVehicleIndex(index);
    m_WheelIndex = int(n);

    physx::PxVehicleWheelsSimData* sim = physx::PxVehicleWheelsSimData::allocate(n + 1);
    sim->setMinLongSlipDenominator(4.0f);
    if (old != nullptr)
        sim->setTireLoadFilterData(old->mWheelsSimData.getTireLoadFilterData());
    for (uint32_t i = 0; i < n; ++i)
    {
        sim->copy(old->mWheelsSimData, i, i);
        physx::PxFilterData data = old->mWheelsSimData.getSceneQueryFilterData(i);
        data.word2 = (data.word2 & 0xFFFFu) | (uint32_t(index + 1) << 16);
        sim->setSceneQueryFilterData(i, data);
        vehicle->mWheelsDynData.setUserData(i, old->mWheelsDynData.getUserData(i));
    }
    // The slot is set up in the new vehicle's data first (it reads the other slots for sprung masses).
    vehicle->setup(nullptr, body.GetActor(), *sim);
    sim->free();
    SetupWheel(body, *vehicle, n);
    vehicle->setToRestState();
    for (uint32_t i = 0; i < n; ++i)
    {
        vehicle->mWheelsDynData.setWheelRotationSpeed(i, old->mWheelsDynData.getWheelRotationSpeed(i));
        vehicle->mWheelsDynData.setWheelRotationAngle(i, old->mWheelsDynData.getWheelRotationAngle(i));
        vehicle->mWheelsDynData.setTireForceShaderData(i, old->mWheelsDynData.getTireForceShaderData(i));
    }
    vehicle->mWheelsDynData.setTireForceShaderData(n, m_Friction);
    vehicle->mWheelsDynData.setTireForceShaderFunction(&WheelTireForceShader);
    if (old != nullptr)
    {
        RemoveVehicle(old, oldIndex);
        old->release();
    }
}

void WheelCollider::SetupWheel(Rigidbody& body, physx::PxVehicleNoDrive& vehicle, uint32_t slot)
{
    physx::PxVehicleWheelsSimData& sim = vehicle.mWheelsSimData;
    sim.enableWheel(slot);
    sim.setSubStepCount(5.0f, 1, 5);
    m_WheelIndex = int(slot);
    const float r = GetWorldRadius(), d = GetWorldSuspensionDistance(), t = m_SuspensionSpring.targetPosition;

    physx::PxVehicleSuspensionData susp;
    susp.mSpringStrength = m_SuspensionSpring.spring;
    susp.mSpringDamperRate = m_SuspensionSpring.damper;
    susp.mMaxCompression = d * (1 - t);
    susp.mMaxDroop = d * t;
    susp.mSprungMass = std::max(body.GetMass(), 0.00001f);
    sim.setSuspensionData(slot, susp);

    physx::PxVehicleWheelData wheel;
    wheel.mRadius = r;
    wheel.mWidth = 0.1f;
    wheel.mMass = std::max(m_Mass, 0.00001f);
    wheel.mMOI = 0.5f * wheel.mMass * r * r;
    wheel.mDampingRate = m_WheelDampingRate;
    wheel.mMaxBrakeTorque = 1500;
    wheel.mMaxHandBrakeTorque = 0;
    wheel.mMaxSteer = 0;
    wheel.mToeAngle = 0;
    sim.setWheelData(slot, wheel);

    physx::PxVehicleTireData tire;
    tire.mLatStiffX = 2.0f;
    tire.mLatStiffY = 17.904930f;
    tire.mLongitudinalStiffnessPerUnitGravity = 1000;
    tire.mCamberStiffnessPerUnitGravity = 5.7295775f;
    tire.mType = 0;
    sim.setTireData(slot, tire);

    sim.setSuspTravelDirection(slot, physx::PxVec3(0, -1, 0));
    UpdateWheelPose();
    vehicle.mWheelsDynData.setUserData(slot, this);
    sim.setWheelShapeMapping(slot, 255);

    const uint64_t address = reinterpret_cast<uint64_t>(static_cast<Collider*>(this));
    Zorvo::GameObject* go = GetGameObjectPtr();
    sim.setSceneQueryFilterData(slot, physx::PxFilterData(go != nullptr ? go->GetLayer() : 0, uint32_t(address),
                                                          uint32_t(body.GetVehicleIndex() + 1) << 16, uint32_t(address >> 32)));
    UpdateSprungMasses(vehicle, body.GetMass());
    vehicle.mWheelsDynData.setTireForceShaderData(slot, m_Friction);
}

void WheelCollider::UpdateWheelPose()
{
    Rigidbody* body = m_AttachedRigidbody;
    if (body == nullptr || body->GetVehicle() == nullptr || m_WheelIndex < 0)
        return;
    Transform* bodyTransform = TransformOf(*body);
    Transform* own = TransformOf(*this);
    if (bodyTransform == nullptr || own == nullptr)
        return;
    physx::PxVehicleWheelsSimData& sim = body->GetVehicle()->mWheelsSimData;
    const uint32_t slot = uint32_t(m_WheelIndex);
    const Vector3f com = bodyTransform->GetLocalToWorldMatrixNoScale().MultiplyPoint3(body->GetCenterOfMass());
    const Vector3f w = own->TransformPoint(m_Center);
    const Vector3f c = bodyTransform->GetWorldToLocalMatrixNoScale().MultiplyVector3(w - com);
    const float t = m_SuspensionSpring.targetPosition, d = GetWorldSuspensionDistance();
    const physx::PxVec3 dir = sim.getSuspTravelDirection(slot);
    const physx::PxVec3 centre = physx::PxVec3(c.x, c.y, c.z) + dir * ((1 - t) * d);
    if (!centre.isFinite())
        return;
    sim.setWheelCentreOffset(slot, centre);
    UpdateForcePoints();
}

void WheelCollider::UpdateForcePoints()
{
    physx::PxVehicleWheelsSimData& sim = m_AttachedRigidbody->GetVehicle()->mWheelsSimData;
    const uint32_t slot = uint32_t(m_WheelIndex);
    const physx::PxVec3 point =
        sim.getWheelCentreOffset(slot) + sim.getSuspTravelDirection(slot) * (GetWorldRadius() - GetWorldForceAppPointDistance());
    sim.setSuspForceAppPointOffset(slot, point);
    sim.setTireForceAppPointOffset(slot, point);
}

void WheelCollider::UpdateSprungMasses(physx::PxVehicleNoDrive& vehicle, float totalMass)
{
    physx::PxVehicleWheelsSimData& sim = vehicle.mWheelsSimData;
    std::vector<uint32_t> slots;
    std::vector<physx::PxVec3> positions;
    for (uint32_t slot = 0; slot < vehicle.getNbWheels(); ++slot)
    {
        if (sim.getIsWheelDisabled(slot))
            continue;
        if (auto* wheel = static_cast<WheelCollider*>(vehicle.mWheelsDynData.getUserData(slot)))
            wheel->UpdateWheelPose();
        slots.push_back(slot);
        positions.push_back(sim.getWheelCentreOffset(slot));
    }
    if (slots.empty())
        return;
    std::vector<float> masses(slots.size(), 0.0f);
    const bool solved = physx::PxVehicleComputeSprungMasses(uint32_t(slots.size()), positions.data(), physx::PxVec3(0),
                                                            totalMass, 1, masses.data());
    const bool usable = solved && std::all_of(masses.begin(), masses.end(), [](float m) { return std::isfinite(m) && m >= 0; });
    for (size_t i = 0; i < slots.size(); ++i)
    {
        physx::PxVehicleSuspensionData susp = sim.getSuspensionData(slots[i]);
        const float share = usable ? masses[i] : totalMass / float(slots.size());
        susp.mSprungMass = std::max(std::isfinite(share) ? share : 0.0f, 0.00001f);
        sim.setSuspensionData(slots[i], susp);
    }
}

void WheelCollider::RemoveWheel()
{
    if (m_WheelIndex == -1)
        return;
    if (Rigidbody* body = m_AttachedRigidbody)
        if (physx::PxVehicleNoDrive* vehicle = body->GetVehicle())
        {
            const uint32_t slot = uint32_t(m_WheelIndex);
            vehicle->mWheelsDynData.setUserData(slot, nullptr);
            vehicle->mWheelsSimData.disableWheel(slot);
            vehicle->mWheelsSimData.setSceneQueryFilterData(slot, physx::PxFilterData());
            bool inUse = false;
            for (uint32_t i = 0; i < vehicle->getNbWheels(); ++i)
                inUse = inUse || !vehicle->mWheelsSimData.getIsWheelDisabled(i);
            if (!inUse)
            {
                RemoveVehicle(vehicle, body->GetVehicleIndex());
                vehicle->release();
                body->SetVehicleIndex(-1);
                body->SetVehicle(nullptr);
            }
        }
    m_WheelIndex = -1;
    m_AttachedRigidbody = nullptr;
}

int WheelCollider::EnsureWheel()
{
    if (m_WheelIndex == -1 && ActiveAndEnabled())
        Create(nullptr);
    return m_WheelIndex;
}

void WheelCollider::RecreateIfActive(const Rigidbody* ignore)
{
    if (ActiveAndEnabled())
        Create(ignore);
}

void WheelCollider::TransformChanged(uint32_t mask)
{
    if (mask & kParentChanged)
    {
        if (FindRigidbody(nullptr) != m_AttachedRigidbody && ActiveAndEnabled())
            Create(nullptr);
        return;
    }
    if (m_AttachedRigidbody == nullptr || m_WheelIndex == -1 || m_AttachedRigidbody->GetVehicle() == nullptr)
        return;
    physx::PxVehicleNoDrive& vehicle = *m_AttachedRigidbody->GetVehicle();
    UpdateWheelPose();
    UpdateSprungMasses(vehicle, m_AttachedRigidbody->GetMass());
    if (mask & kScaleChanged)
    {
        const uint32_t slot = uint32_t(m_WheelIndex);
        physx::PxVehicleWheelData wheel = vehicle.mWheelsSimData.getWheelData(slot);
        const float r = GetWorldRadius();
        wheel.mRadius = r;
        wheel.mMOI = 0.5f * wheel.mMass * r * r;
        vehicle.mWheelsSimData.setWheelData(slot, wheel);
        physx::PxVehicleSuspensionData susp = vehicle.mWheelsSimData.getSuspensionData(slot);
        const float d = GetWorldSuspensionDistance(), t = m_SuspensionSpring.targetPosition;
        susp.mMaxCompression = d * (1 - t);
        susp.mMaxDroop = d * t;
        vehicle.mWheelsSimData.setSuspensionData(slot, susp);
    }
    WakeBody();
}

void WheelCollider::OnLayersChanged()
{
    if (!HasLiveWheel())
        return;
    physx::PxVehicleWheelsSimData& sim = m_AttachedRigidbody->GetVehicle()->mWheelsSimData;
    physx::PxFilterData data = sim.getSceneQueryFilterData(uint32_t(m_WheelIndex));
    data.word0 = GetGameObjectPtr()->GetLayer();
    sim.setSceneQueryFilterData(uint32_t(m_WheelIndex), data);
}

// ---- Setters ------------------------------------------------------------------------------------------

void WheelCollider::SetCenter(const Vector3f& center)
{
    if (center == m_Center)
        return;
    m_Center = center;
    if (HasLiveWheel())
        TransformChanged(3);
}

void WheelCollider::SetRadius(float radius)
{
    if (radius == m_Radius)
        return;
    m_Radius = radius;
    if (!HasLiveWheel())
        return;
    physx::PxVehicleWheelsSimData& sim = m_AttachedRigidbody->GetVehicle()->mWheelsSimData;
    UpdateForcePoints();
    physx::PxVehicleWheelData wheel = sim.getWheelData(uint32_t(m_WheelIndex));
    wheel.mRadius = GetWorldRadius();
    wheel.mMOI = 0.5f * wheel.mMass * wheel.mRadius * wheel.mRadius;
    sim.setWheelData(uint32_t(m_WheelIndex), wheel);
    WakeBody();
}

void WheelCollider::SetSuspensionSpring(const JointSpring& spring)
{
    if (SameSpring(spring, m_SuspensionSpring))
        return;
    m_SuspensionSpring = spring;
    if (!HasLiveWheel())
        return;
    UpdateWheelPose();
    physx::PxVehicleWheelsSimData& sim = m_AttachedRigidbody->GetVehicle()->mWheelsSimData;
    physx::PxVehicleSuspensionData susp = sim.getSuspensionData(uint32_t(m_WheelIndex));
    const float d = GetWorldSuspensionDistance(), t = spring.targetPosition;
    susp.mSpringStrength = spring.spring;
    susp.mSpringDamperRate = spring.damper;
    susp.mMaxCompression = d * (1 - t);
    susp.mMaxDroop = d * t;
    sim.setSuspensionData(uint32_t(m_WheelIndex), susp);
    WakeBody();
}

void WheelCollider::SetSuspensionDistance(float distance)
{
    if (distance == m_SuspensionDistance)
        return;
    m_SuspensionDistance = distance;
    if (!HasLiveWheel())
        return;
    UpdateWheelPose();
    physx::PxVehicleWheelsSimData& sim = m_AttachedRigidbody->GetVehicle()->mWheelsSimData;
    physx::PxVehicleSuspensionData susp = sim.getSuspensionData(uint32_t(m_WheelIndex));
    const float d = GetWorldSuspensionDistance(), t = m_SuspensionSpring.targetPosition;
    susp.mMaxCompression = d * (1 - t);
    susp.mMaxDroop = d * t;
    sim.setSuspensionData(uint32_t(m_WheelIndex), susp);
    WakeBody();
}

void WheelCollider::SetForceAppPointDistance(float distance)
{
    if (distance == m_ForceAppPointDistance)
        return;
    m_ForceAppPointDistance = distance;
    if (!HasLiveWheel())
        return;
    UpdateForcePoints();
    WakeBody();
}

void WheelCollider::SetMass(float mass)
{
    mass = std::max(mass, 0.00001f);
    if (mass == m_Mass)
        return;
    m_Mass = mass;
    if (!HasLiveWheel())
        return;
    physx::PxVehicleWheelsSimData& sim = m_AttachedRigidbody->GetVehicle()->mWheelsSimData;
    physx::PxVehicleWheelData wheel = sim.getWheelData(uint32_t(m_WheelIndex));
    wheel.mMass = m_Mass;
    wheel.mMOI = 0.5f * m_Mass * wheel.mRadius * wheel.mRadius;
    sim.setWheelData(uint32_t(m_WheelIndex), wheel);
    WakeBody();
}

void WheelCollider::SetWheelDampingRate(float rate)
{
    rate = std::max(rate, 0.001f);
    if (rate == m_WheelDampingRate)
        return;
    m_WheelDampingRate = rate;
    if (!HasLiveWheel())
        return;
    physx::PxVehicleWheelsSimData& sim = m_AttachedRigidbody->GetVehicle()->mWheelsSimData;
    physx::PxVehicleWheelData wheel = sim.getWheelData(uint32_t(m_WheelIndex));
    wheel.mDampingRate = m_WheelDampingRate;
    sim.setWheelData(uint32_t(m_WheelIndex), wheel);
    WakeBody();
}

void WheelCollider::SetForwardFriction(const WheelFrictionCurve& curve)
{
    m_Friction[0] = curve;
    if (HasLiveWheel())
        WakeBody();
}

void WheelCollider::SetSidewaysFriction(const WheelFrictionCurve& curve)
{
    m_Friction[1] = curve;
    if (HasLiveWheel())
        WakeBody();
}

// ---- Registration -------------------------------------------------------------------------------------

namespace
{
void HandleLayersChanged(Zorvo::Component& receiver, int, MessageData&) { static_cast<WheelCollider&>(receiver).OnLayersChanged(); }
void HandleForceRecreate(Zorvo::Component& receiver, int, MessageData&) { static_cast<WheelCollider&>(receiver).Create(nullptr); }
void HandleTransformChanged(Zorvo::Component& receiver, int, MessageData& data)
{
    static_cast<WheelCollider&>(receiver).TransformChanged(uint32_t(data.GetInt()));
}
} // namespace

void WheelCollider::InitializeClass()
{
    RegisterMessageHandler(ClassID_WheelCollider, kOnLayersChanged, &HandleLayersChanged, kMessageParamNone);
    RegisterMessageHandler(ClassID_WheelCollider, kForceRecreateCollider, &HandleForceRecreate, kMessageParamNone);
    RegisterMessageHandler(ClassID_WheelCollider, kOnTransformChanged, &HandleTransformChanged, kMessageParamInt);
}

void RegisterWheelColliderClass()
{
    SetClassImplementation(ClassID_WheelCollider, &WheelCollider::ProduceInstance, int(sizeof(WheelCollider)),
                           &WheelCollider::InitializeClass);
}
