#include "Platform/iOS/Motion.h"

#include <algorithm>
#include <vector>

#include "Platform/iOS/Device.h"

namespace ios
{
OperationQueue::OperationQueue() : m_Thread([this] { Run(); }) {}

OperationQueue::~OperationQueue()
{
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Stop = true;
    }
    m_Wake.notify_all();
    m_Thread.join();
}

void OperationQueue::AddOperation(std::function<void()> operation)
{
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Operations.push_back(std::move(operation));
    }
    m_Wake.notify_one();
}

void OperationQueue::WaitUntilAllOperationsAreFinished()
{
    std::unique_lock<std::mutex> lock(m_Mutex);
    m_Idle.wait(lock, [this] { return m_Operations.empty() && !m_Busy; });
}

void OperationQueue::Run()
{
    std::unique_lock<std::mutex> lock(m_Mutex);
    for (;;)
    {
        m_Wake.wait(lock, [this] { return m_Stop || !m_Operations.empty(); });
        if (m_Operations.empty())
            return; // stopping with nothing left
        auto operation = std::move(m_Operations.front());
        m_Operations.pop_front();
        m_Busy = true;
        lock.unlock();
        operation();
        lock.lock();
        m_Busy = false;
        if (m_Operations.empty())
            m_Idle.notify_all();
    }
}

namespace
{
// Never destroyed: managers released at exit still unregister.
std::mutex& gMotionMutex = *new std::mutex();
std::vector<MotionManager*>& gManagers = *new std::vector<MotionManager*>();
bool gHaveGyro = false;
Vector3d gGyro;
bool gHaveMotion = false;
DeviceMotion gMotion;

// The latest sample into out when the manager takes updates and a sample has come (all read under
// the lock).
template<class T>
bool LatestSample(const bool& active, const bool& have, const T& latest, T& out)
{
    std::lock_guard<std::mutex> lock(gMotionMutex);
    if (!active || !have)
        return false;
    out = latest;
    return true;
}
}

MotionManager::MotionManager()
{
    std::lock_guard<std::mutex> lock(gMotionMutex);
    gManagers.push_back(this);
}

MotionManager::~MotionManager()
{
    std::lock_guard<std::mutex> lock(gMotionMutex);
    std::erase(gManagers, this);
}

bool MotionManager::AccelerometerAvailable() const { return GetDeviceProfile().hasAccelerometer; }
bool MotionManager::GyroAvailable() const { return GetDeviceProfile().hasGyroscope; }
bool MotionManager::DeviceMotionAvailable() const { return GetDeviceProfile().hasDeviceMotion; }

void MotionManager::StartAccelerometerUpdates(OperationQueue* queue, std::function<void(const AccelerometerData&)> handler)
{
    std::lock_guard<std::mutex> lock(gMotionMutex);
    m_AccelerometerQueue = queue;
    m_AccelerometerHandler = std::move(handler);
}

void MotionManager::StopAccelerometerUpdates()
{
    std::lock_guard<std::mutex> lock(gMotionMutex);
    m_AccelerometerQueue = nullptr;
    m_AccelerometerHandler = nullptr;
}

bool MotionManager::AccelerometerActive() const
{
    std::lock_guard<std::mutex> lock(gMotionMutex);
    return m_AccelerometerQueue != nullptr;
}

bool MotionManager::GyroData(Vector3d& rotationRate) const { return LatestSample(m_GyroActive, gHaveGyro, gGyro, rotationRate); }

bool MotionManager::GetDeviceMotion(DeviceMotion& motion) const { return LatestSample(m_MotionActive, gHaveMotion, gMotion, motion); }

void MotionManager::PushAccelerometerSample(const AccelerometerData& sample)
{
    std::lock_guard<std::mutex> lock(gMotionMutex);
    for (MotionManager* manager : gManagers)
    {
        if (manager->m_AccelerometerQueue == nullptr || !manager->m_AccelerometerHandler)
            continue;
        auto handler = manager->m_AccelerometerHandler;
        manager->m_AccelerometerQueue->AddOperation([handler, sample] { handler(sample); });
    }
}

void MotionManager::SetGyroReading(const Vector3d& rotationRate)
{
    std::lock_guard<std::mutex> lock(gMotionMutex);
    gHaveGyro = true;
    gGyro = rotationRate;
}

void MotionManager::SetDeviceMotionReading(const DeviceMotion& motion)
{
    std::lock_guard<std::mutex> lock(gMotionMutex);
    gHaveMotion = true;
    gMotion = motion;
}

void MotionManager::ResetReadings()
{
    std::lock_guard<std::mutex> lock(gMotionMutex);
    gHaveGyro = gHaveMotion = false;
    gGyro = {};
    gMotion = {};
}
}
