#include "Runtime/AssetBundles/AssetBundleCreateRequest.h"

#include <algorithm>

#include "Runtime/AssetBundles/AssetBundle.h"
#include "Runtime/AssetBundles/AssetBundleLoading.h"
#include "Runtime/ObjectModel/PPtr.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/WebStream/WebStream.h"

namespace
{
std::vector<AssetBundleCreateRequest*>& BundleCreateRequests()
{
    static std::vector<AssetBundleCreateRequest*> requests;
    return requests;
}
} // namespace

AssetBundleCreateRequest::AssetBundleCreateRequest(const uint8_t* data, size_t size) : m_Data(data, data + size)
{
    // Bytes that do not start with a complete web-stream header are no bundle file; the request
    // completes at its first update without a stream.
    WebStreamHeader header;
    const int parsed = m_Data.empty() ? int(kWebStreamNotAWebStream) : ParseWebStreamHeader(header, m_Data.data(), m_Data.data() + m_Data.size());
    if (parsed == kWebStreamHeaderComplete)
    {
        m_Stream = new WebStream(nullptr, 0, 0, 0);
        m_Stream->Retain();
        // A whole raw file is stored at once; a compressed one goes in as the decoder makes room.
        if (!header.compressed)
        {
            m_Stream->Feed(m_Data.data(), uint32_t(m_Data.size()), true);
            m_Fed = m_Data.size();
        }
    }
    // The listed request holds a reference until it completes.
    Retain();
    BundleCreateRequests().push_back(this);
}

AssetBundleCreateRequest::~AssetBundleCreateRequest()
{
    auto& requests = BundleCreateRequests();
    requests.erase(std::remove(requests.begin(), requests.end(), this), requests.end());
    if (m_Stream != nullptr)
        m_Stream->Release();
}

float AssetBundleCreateRequest::GetProgress()
{
    if (m_Done)
        return 1.0f;
    return m_Data.empty() ? 0.0f : 0.9f * float(m_Fed) / float(m_Data.size());
}

AssetBundle* AssetBundleCreateRequest::GetAssetBundle() const { return PPtr<AssetBundle>::Deref(m_BundleID); }

void AssetBundleCreateRequest::Update()
{
    if (m_Done)
        return;
    if (m_Stream == nullptr)
    {
        ErrorString("The zorvo3d file is not a valid AssetBundle.");
        Finish();
        return;
    }
    if (m_Fed < m_Data.size())
    {
        const size_t count = std::min(m_Data.size() - m_Fed, m_Stream->GetFeedRoom());
        if (count != 0)
        {
            m_Stream->Feed(m_Data.data() + m_Fed, uint32_t(count), m_Fed + count == m_Data.size());
            m_Fed += count;
        }
        if (m_Fed < m_Data.size() && !m_Stream->HasFailed())
            return;
    }
    if (!m_Stream->HasFailed() && !m_Stream->IsFinished())
        return;
    m_Stream->WaitUntilProcessed();
    m_Stream->Update();
    if (m_Stream->HasFailed())
        ErrorString("Failed to load the AssetBundle from memory: " + m_Stream->GetError());
    else if (AssetBundle* bundle = ExtractAssetBundle(m_Stream, "memory", m_CheckCompatibility))
        m_BundleID = bundle->GetInstanceID();
    Finish();
}

void AssetBundleCreateRequest::Finish()
{
    m_Done = true;
    // The bytes are in the stream's files now.
    std::vector<uint8_t>().swap(m_Data);
    InvokeCoroutine();
}

void UpdateAssetBundleCreateRequests()
{
    // A finished request leaves the list and drops the list's reference (which may delete it).
    const std::vector<AssetBundleCreateRequest*> requests = BundleCreateRequests();
    for (AssetBundleCreateRequest* request : requests)
    {
        request->Update();
        if (request->IsDone())
        {
            auto& list = BundleCreateRequests();
            list.erase(std::remove(list.begin(), list.end(), request), list.end());
            request->Release();
        }
    }
}

void UpdateWebStreamsAndAssetBundleCreateRequests()
{
    UpdateAllWebStreams();
    UpdateAssetBundleCreateRequests();
}
