#pragma once
// Giving memory back: a stop-the-world mark-and-sweep over the object registry finds every loaded
// object that nothing in use reaches (roots: scene components, global managers, objects kept loaded;
// optionally the script heap) and deletes it. Destruction itself runs on the "BatchDeleteObjects"
// thread, so the main thread only unregisters.

#include <cstdint>

#include "Runtime/Player/PreloadManager.h"

// Runs the collection now (main thread) and prints its two console lines.
void CollectUnusedAssets(bool scanScripts);

// The queued form: Perform closes the serialized files nothing is loaded from, the main-thread half
// runs the collection. The loading thread waits for the collection before the next operation.
class UnloadUnusedAssetsOperation : public PreloadManagerOperation
{
public:
    explicit UnloadUnusedAssetsOperation(bool scanScripts) : m_ScanScripts(scanScripts) {}
    void Perform() override;
    void IntegrateMainThread() override;
    bool CanPerformWithoutWaiting() override { return false; }
    bool GetScanScripts() const { return m_ScanScripts; }

private:
    bool m_ScanScripts;
};

// Creates the operation (the caller owns one reference) and queues it with the preload manager.
UnloadUnusedAssetsOperation* CreateUnloadUnusedAssetsOperation(bool scanScripts);

// The batch deletion thread. Started at engine initialisation (or on first use), stopped at shutdown;
// stopping waits until every committed batch has been destroyed.
void StartBatchDeleteThread();
void StopBatchDeleteThread();
bool IsBatchDeleteThreadRunning();
// Main thread: unregisters the listed objects in batches of at most 256 under the registry lock and
// hands them to the thread for destruction. IDs that no longer resolve leave an empty slot.
void DeleteObjectsInBatches(const int32_t* instanceIDs, int count);
// Blocks until the thread has destroyed everything committed so far (tests and shutdown).
void WaitForBatchDeletes();
// The number of batches committed since the thread started (tests).
int GetCommittedBatchCount();
