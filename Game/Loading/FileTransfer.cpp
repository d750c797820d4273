#include "Game/Loading/FileTransfer.h"

#include <curl/curl.h>

#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <map>
#include <thread>
#include <vector>

static_assert(CURL_ERROR_SIZE == 256, "FileTransfer::m_CurlError holds curl's error text");

namespace Game
{
namespace
{
std::mutex gSettingsMutex;
std::string gCAFile;
int32_t gStallSeconds = 60;

bool StartsWithIgnoringCase(const std::string& text, const char* prefix)
{
    const size_t n = std::strlen(prefix);
    if (text.size() < n)
        return false;
    for (size_t i = 0; i < n; ++i)
    {
        char c = text[i];
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        if (c != prefix[i])
            return false;
    }
    return true;
}
} // namespace

// The one worker thread: a curl multi handle driving every running transfer. Transfers are handed
// over and aborted through two lists under a mutex; the worker is woken when either changes.
class FileTransferWorker
{
public:
    static FileTransferWorker& Get()
    {
        // Lives for the process: the thread may still be waiting when static objects are destroyed.
        static FileTransferWorker* worker = new FileTransferWorker();
        return *worker;
    }

    void Add(std::shared_ptr<FileTransfer> transfer)
    {
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            m_Adds.push_back(std::move(transfer));
        }
        curl_multi_wakeup(m_Multi);
    }

    void Remove(std::shared_ptr<FileTransfer> transfer)
    {
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            m_Removes.push_back(std::move(transfer));
        }
        curl_multi_wakeup(m_Multi);
    }

private:
    FileTransferWorker()
    {
        m_Multi = curl_multi_init();
        m_Thread = std::thread([this] { Run(); });
        m_Thread.detach();
    }

    void Release(CURL* easy)
    {
        curl_multi_remove_handle(m_Multi, easy);
        curl_easy_cleanup(easy);
    }

    void Run()
    {
        std::map<CURL*, std::shared_ptr<FileTransfer>> running;
        for (;;)
        {
            std::vector<std::shared_ptr<FileTransfer>> adds, removes;
            {
                std::lock_guard<std::mutex> lock(m_Mutex);
                adds.swap(m_Adds);
                removes.swap(m_Removes);
            }
            for (std::shared_ptr<FileTransfer>& transfer : adds)
            {
                CURL* easy = static_cast<CURL*>(transfer->m_Easy);
                if (curl_multi_add_handle(m_Multi, easy) != CURLM_OK)
                {
                    transfer->Finish(CURLE_FAILED_INIT, "The transfer could not be started.");
                    curl_easy_cleanup(easy);
                    transfer->m_Easy = nullptr;
                    continue;
                }
                running[easy] = std::move(transfer);
            }
            for (const std::shared_ptr<FileTransfer>& transfer : removes)
            {
                CURL* easy = static_cast<CURL*>(transfer->m_Easy);
                auto it = running.find(easy);
                if (easy == nullptr || it == running.end() || it->second != transfer)
                    continue; // ended meanwhile
                Release(easy);
                transfer->m_Easy = nullptr;
                running.erase(it);
            }

            int stillRunning = 0;
            curl_multi_perform(m_Multi, &stillRunning);
            int left = 0;
            while (CURLMsg* message = curl_multi_info_read(m_Multi, &left))
            {
                if (message->msg != CURLMSG_DONE)
                    continue;
                CURL* easy = message->easy_handle;
                auto it = running.find(easy);
                if (it == running.end())
                    continue;
                std::shared_ptr<FileTransfer> transfer = std::move(it->second);
                running.erase(it);
                transfer->Finish(message->data.result, transfer->m_CurlError);
                Release(easy);
                transfer->m_Easy = nullptr;
            }
            curl_multi_poll(m_Multi, nullptr, 0, running.empty() ? 1000 : 100, nullptr);
        }
    }

    CURLM* m_Multi = nullptr;
    std::thread m_Thread;
    std::mutex m_Mutex;
    std::vector<std::shared_ptr<FileTransfer>> m_Adds, m_Removes;
};

void FileTransfer::SetCAFile(const std::string& path)
{
    std::lock_guard<std::mutex> lock(gSettingsMutex);
    gCAFile = path;
}

void FileTransfer::SetStallTimeoutSeconds(int32_t seconds)
{
    std::lock_guard<std::mutex> lock(gSettingsMutex);
    gStallSeconds = seconds > 0 ? seconds : 1;
}

std::shared_ptr<FileTransfer> FileTransfer::Start(const std::string& url, const std::string& path)
{
    static const bool initialised = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    std::shared_ptr<FileTransfer> transfer(new FileTransfer(url, path));
    CURL* easy = initialised ? curl_easy_init() : nullptr;
    if (easy == nullptr)
    {
        std::lock_guard<std::mutex> lock(transfer->m_FileMutex);
        transfer->m_Error = "The web request could not be created.";
        transfer->m_State.store(State::Failed, std::memory_order_release);
        return transfer;
    }
    std::string caFile;
    int32_t stall = 60;
    {
        std::lock_guard<std::mutex> lock(gSettingsMutex);
        caFile = gCAFile;
        stall = gStallSeconds;
    }
    curl_easy_setopt(easy, CURLOPT_URL, transfer->m_Url.c_str());
    // The address names a file of the resource server: other schemes are refused, redirects included.
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 10L);
    curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(easy, CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_BUFFERSIZE, static_cast<long>(kReadBufferSize));
    curl_easy_setopt(easy, CURLOPT_HTTP_VERSION,
                     StartsWithIgnoringCase(transfer->m_Url, "https:") ? CURL_HTTP_VERSION_1_0 : CURL_HTTP_VERSION_1_1);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!caFile.empty())
        curl_easy_setopt(easy, CURLOPT_CAINFO, caFile.c_str());
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, 30L);
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, static_cast<long>(stall));
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer->m_CurlError);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &FileTransfer::Write);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, transfer.get());
    transfer->m_Easy = easy;
    FileTransferWorker::Get().Add(transfer);
    return transfer;
}

size_t FileTransfer::Write(char* data, size_t size, size_t count, void* self)
{
    FileTransfer& transfer = *static_cast<FileTransfer*>(self);
    const size_t n = size * count;
    std::lock_guard<std::mutex> lock(transfer.m_FileMutex);
    if (transfer.m_Aborted)
        return 0;
    if (transfer.m_File == nullptr)
    {
        transfer.m_File = std::fopen(transfer.m_Path.c_str(), "wb");
        if (transfer.m_File == nullptr)
        {
            transfer.m_FileError = "Cannot create " + transfer.m_Path + ": " + std::strerror(errno);
            return 0;
        }
    }
    if (n > 0 && std::fwrite(data, 1, n, transfer.m_File) != n)
    {
        transfer.m_FileError = "Cannot write " + transfer.m_Path + ": " + std::strerror(errno);
        return 0;
    }
    transfer.m_Received.fetch_add(static_cast<int64_t>(n), std::memory_order_relaxed);
    return n;
}

void FileTransfer::CloseFile(std::string* error)
{
    if (m_File == nullptr)
        return;
    const bool ok = std::fflush(m_File) == 0;
    const int flushError = errno;
    const bool closed = std::fclose(m_File) == 0;
    m_File = nullptr;
    if (error != nullptr && (!ok || !closed))
        *error = "Cannot write " + m_Path + ": " + std::strerror(ok ? errno : flushError);
}

void FileTransfer::Finish(int result, const char* detail)
{
    std::lock_guard<std::mutex> lock(m_FileMutex);
    if (m_Aborted)
        return;
    std::string error;
    if (result == CURLE_OK)
    {
        // A response without a body still leaves its (empty) file.
        if (m_File == nullptr)
        {
            m_File = std::fopen(m_Path.c_str(), "wb");
            if (m_File == nullptr)
                error = "Cannot create " + m_Path + ": " + std::strerror(errno);
        }
        CloseFile(&error);
    }
    else
    {
        CloseFile(nullptr);
        if (!m_FileError.empty())
            error = m_FileError;
        else if (detail != nullptr && *detail != 0)
            error = detail;
        else
            error = curl_easy_strerror(static_cast<CURLcode>(result));
    }
    m_Error = error;
    m_State.store(error.empty() ? State::Done : State::Failed, std::memory_order_release);
}

void FileTransfer::Abort()
{
    {
        std::lock_guard<std::mutex> lock(m_FileMutex);
        if (m_Aborted || GetState() != State::Running)
            return;
        m_Aborted = true;
        CloseFile(nullptr);
        m_State.store(State::Aborted, std::memory_order_release);
    }
    FileTransferWorker::Get().Remove(shared_from_this());
}

FileTransfer::~FileTransfer()
{
    // Only a transfer the worker never took still holds its handle here.
    if (m_Easy != nullptr)
        curl_easy_cleanup(static_cast<CURL*>(m_Easy));
    std::lock_guard<std::mutex> lock(m_FileMutex);
    CloseFile(nullptr);
}
} // namespace Game
