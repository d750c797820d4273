#pragma once
// GET transfers whose bodies go straight into files, on one worker thread (a libcurl client of its
// own, separate from the engine's web requests). Each transfer reads the body in blocks of
// kReadBufferSize bytes and writes each block to its file as it arrives, so memory use does not grow
// with the file size. The file is created at the first block; a transfer that ends without a body
// leaves an empty file. The state and the byte count are atomic: the main thread polls them.

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>

namespace Game
{
class FileTransfer : public std::enable_shared_from_this<FileTransfer>
{
public:
    enum class State
    {
        Running,
        Done,
        Failed,
        Aborted,
    };
    static constexpr size_t kReadBufferSize = 10240;

    // Starts the transfer of url into path. Addresses whose scheme is "https" (any case) are asked
    // with HTTP/1.0, others with HTTP/1.1; certificates are verified. Only http and https are
    // fetched, redirects included; an HTTP error status fails the transfer.
    static std::shared_ptr<FileTransfer> Start(const std::string& url, const std::string& path);
    // A CA bundle to trust instead of the system's (tests); empty for the system's.
    static void SetCAFile(const std::string& path);
    // A transfer that receives nothing for this long fails (default 60 s).
    static void SetStallTimeoutSeconds(int32_t seconds);

    State GetState() const { return m_State.load(std::memory_order_acquire); }
    bool IsDone() const { return GetState() != State::Running; }
    int64_t ReceivedBytes() const { return m_Received.load(std::memory_order_relaxed); }
    // Why the transfer failed; meaningful once the state is Failed.
    const std::string& Error() const { return m_Error; }
    const std::string& Url() const { return m_Url; }
    const std::string& Path() const { return m_Path; }

    // Stops the transfer and closes its file (kept on disk). Once this returns the transfer writes
    // nothing more; the worker releases its connection shortly after. Nothing once it has ended.
    void Abort();

    ~FileTransfer();

private:
    FileTransfer(std::string url, std::string path) : m_Url(std::move(url)), m_Path(std::move(path)) {}
    friend class FileTransferWorker;

    static size_t Write(char* data, size_t size, size_t count, void* self);
    // Worker: the transfer ended with curl's result.
    void Finish(int result, const char* detail);
    void CloseFile(std::string* error);

    const std::string m_Url, m_Path;
    std::atomic<State> m_State{State::Running};
    std::atomic<int64_t> m_Received{0};
    std::string m_Error;
    // Guards the file and the abort flag between the worker's writes and Abort.
    std::mutex m_FileMutex;
    std::FILE* m_File = nullptr;
    bool m_Aborted = false;
    std::string m_FileError;
    void* m_Easy = nullptr;
    char m_CurlError[256] = {};
};
} // namespace Game
