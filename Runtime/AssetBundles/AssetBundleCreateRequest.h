#pragma once
// Loading an asset bundle from a web-stream file already in memory, without holding up the main
// thread: the bytes are handed to a web stream a little every frame, its thread decodes them, and once
// it is done the bundle is loaded (with or without the compatibility checks) and the operation
// completes. The bundle is null when the bytes are not a bundle or a check fails (each logged).

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Runtime/Player/PreloadManager.h"

class AssetBundle;
class WebStream;

class AssetBundleCreateRequest : public AsyncOperation
{
public:
    // Copies the bytes; starts with one reference, the caller's. Listed for the per-frame update
    // until it completes.
    AssetBundleCreateRequest(const uint8_t* data, size_t size);
    ~AssetBundleCreateRequest() override;

    bool IsDone() override { return m_Done; }
    float GetProgress() override;
    AssetBundle* GetAssetBundle() const;
    // Only before the operation completes.
    void DisableCompatibilityChecks() { m_CheckCompatibility = false; }

    // Main thread, once per frame: feeds, and finishes a request whose stream is decoded.
    void Update();

private:
    void Finish();

    std::vector<uint8_t> m_Data;
    size_t m_Fed = 0;
    WebStream* m_Stream = nullptr;
    int m_BundleID = 0;
    bool m_CheckCompatibility = true;
    bool m_Done = false;
};

// The per-frame update of every listed request.
void UpdateAssetBundleCreateRequests();
// The web streams' per-frame update followed by the create requests' (the player-loop hook).
void UpdateWebStreamsAndAssetBundleCreateRequests();
