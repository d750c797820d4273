#pragma once
// Motion sensors and an operation queue with a thread of its own. The motion manager's readings
// come from the driver: the headless driver's are scripted by tests.

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace ios
{
// Runs its operations in order on its own thread.
class OperationQueue
{
public:
    OperationQueue();
    ~OperationQueue();
    void AddOperation(std::function<void()> operation);
    void WaitUntilAllOperationsAreFinished();
    bool IsQueueThread() const { return std::this_thread::get_id() == m_Thread.get_id(); }

private:
    void Run();
    std::mutex m_Mutex;
    std::condition_variable m_Wake, m_Idle;
    std::deque<std::function<void()>> m_Operations;
    bool m_Busy = false;
    bool m_Stop = false;
    std::thread m_Thread;
};

struct Vector3d { double x = 0, y = 0, z = 0; };
struct Quaterniond { double x = 0, y = 0, z = 0, w = 1; };

struct AccelerometerData { Vector3d acceleration; double timestamp = 0; };
struct DeviceMotion
{
    Vector3d rotationRate;
    Vector3d userAcceleration;
    Vector3d gravity;
    Quaterniond attitude;
};

class MotionManager
{
public:
    MotionManager();
    ~MotionManager();

    bool AccelerometerAvailable() const;
    bool GyroAvailable() const;
    bool DeviceMotionAvailable() const;

    void SetAccelerometerUpdateInterval(double seconds) { m_AccelerometerInterval = seconds; }
    double AccelerometerUpdateInterval() const { return m_AccelerometerInterval; }
    void StartAccelerometerUpdates(OperationQueue* queue, std::function<void(const AccelerometerData&)> handler);
    void StopAccelerometerUpdates();
    bool AccelerometerActive() const;

    void SetGyroUpdateInterval(double seconds) { m_GyroInterval = seconds; }
    double GyroUpdateInterval() const { return m_GyroInterval; }
    void StartGyroUpdates() { m_GyroActive = true; }
    void StopGyroUpdates() { m_GyroActive = false; }
    bool GyroActive() const { return m_GyroActive; }
    void SetDeviceMotionUpdateInterval(double seconds) { m_MotionInterval = seconds; }
    double DeviceMotionUpdateInterval() const { return m_MotionInterval; }
    void StartDeviceMotionUpdates() { m_MotionActive = true; }
    void StopDeviceMotionUpdates() { m_MotionActive = false; }
    bool DeviceMotionActive() const { return m_MotionActive; }

    // The latest readings; false when there are none (updates not running or no sample yet).
    bool GyroData(Vector3d& rotationRate) const;
    bool GetDeviceMotion(DeviceMotion& motion) const;

    // Driver side: the readings of every live manager.
    static void PushAccelerometerSample(const AccelerometerData& sample);
    static void SetGyroReading(const Vector3d& rotationRate);
    static void SetDeviceMotionReading(const DeviceMotion& motion);
    static void ResetReadings();

private:
    double m_AccelerometerInterval = 0;
    double m_GyroInterval = 0;
    double m_MotionInterval = 0;
    bool m_GyroActive = false;
    bool m_MotionActive = false;
    OperationQueue* m_AccelerometerQueue = nullptr;
    std::function<void(const AccelerometerData&)> m_AccelerometerHandler;
};
}
