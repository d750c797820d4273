#include "Game/Loading/AssetSource.h"

#include "Game/Foundation/GameClasses.h"
#include "Platform/Managed/ClassInfo.h"
#include "Platform/Managed/Exception.h"

#include <cstdio>
#include <string_view>

namespace Game
{
using namespace System;

Ref<String> WebDownload::Text()
{
    Ref<Array<uint8_t>> bytes = Bytes();
    if (bytes.Get() == nullptr)
        return String::New("");
    std::string_view view(reinterpret_cast<const char*>(bytes->Data()), static_cast<size_t>(bytes->GetLength()));
    if (view.size() >= 3 && static_cast<unsigned char>(view[0]) == 0xEF && static_cast<unsigned char>(view[1]) == 0xBB &&
        static_cast<unsigned char>(view[2]) == 0xBF)
        view.remove_prefix(3);
    return String::New(view);
}

bool WebDownload::Failed()
{
    Ref<String> error = Error();
    return error.Get() != nullptr && error->Length() > 0;
}

namespace
{
// A Download whose bytes go to the file once it is done (polled on the main thread).
class WholeFileDownload final : public FileDownload
{
public:
    WholeFileDownload(Ref<WebDownload> download, std::string path) : m_Download(std::move(download)), m_Path(std::move(path)) {}
    ~WholeFileDownload() override { Abort(); }

    bool IsDone() override
    {
        if (m_Download.Get() == nullptr)
            return true;
        if (!m_Download->IsDone())
            return false;
        if (m_Download->Failed())
            m_Error = m_Download->Error()->ToUtf8();
        else
        {
            Ref<Array<uint8_t>> bytes = m_Download->Bytes();
            const size_t length = bytes.Get() != nullptr ? static_cast<size_t>(bytes->GetLength()) : 0;
            std::FILE* file = std::fopen(m_Path.c_str(), "wb");
            bool ok = file != nullptr;
            if (ok && length > 0)
                ok = std::fwrite(bytes->Data(), 1, length, file) == length;
            if (file != nullptr && std::fclose(file) != 0)
                ok = false;
            if (!ok)
                m_Error = "Cannot write " + m_Path;
            else
                m_Received = static_cast<int64_t>(length);
        }
        m_Download->Dispose();
        m_Download = nullptr;
        return true;
    }
    std::string Error() override { return m_Error; }
    int64_t ReceivedBytes() const override { return m_Received; }
    void Abort() override
    {
        if (m_Download.Get() != nullptr)
            m_Download->Dispose();
        m_Download = nullptr;
    }

private:
    Ref<WebDownload> m_Download;
    std::string m_Path, m_Error;
    int64_t m_Received = 0;
};
} // namespace

std::unique_ptr<FileDownload> AssetSource::DownloadToFile(const std::string& url, const std::string& path)
{
    return std::make_unique<WholeFileDownload>(Download(url), path);
}

AssetSource& AssetSource::Get()
{
    if (s_Source == nullptr)
        ThrowInvalidOperationException("No asset source is installed.");
    return *s_Source;
}

GAME_DEFINE_CLASS(WebDownload) {}
GAME_DEFINE_CLASS(AssetOperation) {}
} // namespace Game
