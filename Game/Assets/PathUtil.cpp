#include "Game/Assets/PathUtil.h"

#include "Game/Assets/GameSettings.h"
#include "Game/Foundation/AtomicFile.h"
#include "Game/Foundation/Crc32.h"
#include "Game/Foundation/RelativePath.h"
#include "Game/Log/GameLog.h"
#include "Platform/Managed/DateTime.h"
#include "Platform/Managed/Exception.h"
#include "Platform/Managed/Number.h"
#include "ScriptingAPI/Bindings/ApplicationBindings.h"
#include "ScriptingAPI/Bindings/DebugBindings.h"
#include "ScriptingAPI/Bindings/ShellServiceBindings.h"

#include <openssl/evp.h>

#include <algorithm>
#include <filesystem>
#include <fnmatch.h>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

namespace Game
{
namespace
{
constexpr const char* kDefaultKey = "Zv9kQ2mT";
constexpr const char* kDefaultIv = "r4Lp0xB7";

struct CipherSettings
{
    std::string key = kDefaultKey;
    std::string iv = kDefaultIv;
};
CipherSettings& Settings()
{
    static CipherSettings* s = new CipherSettings();
    return *s;
}

// Single DES through three-key DES with the key repeated: the same cipher text, on a provider
// that no longer offers single DES.
std::string Run(const std::string& in, bool encrypt)
{
    const std::string key3 = Settings().key + Settings().key + Settings().key;
    std::unique_ptr<EVP_CIPHER_CTX, void (*)(EVP_CIPHER_CTX*)> ctx(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    if (!ctx || EVP_CipherInit_ex(ctx.get(), EVP_des_ede3_cbc(), nullptr,
                                  reinterpret_cast<const unsigned char*>(key3.data()),
                                  reinterpret_cast<const unsigned char*>(Settings().iv.data()), encrypt ? 1 : 0) != 1)
        System::ThrowInvalidOperationException("The text cipher cannot be set up.");
    std::vector<unsigned char> out(in.size() + 16);
    int n = 0, tail = 0;
    if (EVP_CipherUpdate(ctx.get(), out.data(), &n, reinterpret_cast<const unsigned char*>(in.data()),
                         static_cast<int>(in.size())) != 1 ||
        EVP_CipherFinal_ex(ctx.get(), out.data() + n, &tail) != 1)
        System::ThrowInvalidOperationException("Padding is invalid and cannot be removed.");
    return std::string(reinterpret_cast<const char*>(out.data()), static_cast<size_t>(n + tail));
}
} // namespace

std::string PathUtil::EncryptText(const std::string& text)
{
    const std::string cipher = Run(text, true);
    std::string b64(4 * ((cipher.size() + 2) / 3) + 1, '\0');
    const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(b64.data()),
                                  reinterpret_cast<const unsigned char*>(cipher.data()), static_cast<int>(cipher.size()));
    b64.resize(static_cast<size_t>(n));
    return b64;
}

std::string PathUtil::DecryptText(const std::string& text)
{
    if (text.size() % 4 != 0)
        System::ThrowInvalidOperationException("The input is not a valid Base-64 string.");
    std::string raw(text.size() / 4 * 3 + 1, '\0');
    const int n = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(raw.data()),
                                  reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
    if (n < 0)
        System::ThrowInvalidOperationException("The input is not a valid Base-64 string.");
    size_t len = static_cast<size_t>(n);
    // EVP_DecodeBlock counts the padding characters as zero bytes.
    if (!text.empty() && text.back() == '=')
        len -= (text.size() >= 2 && text[text.size() - 2] == '=') ? 2 : 1;
    raw.resize(len);
    return Run(raw, false);
}

bool PathUtil::SetCipherKey(const std::string& key)
{
    if (key.size() != 8)
        return false;
    Settings().key = key;
    return true;
}

bool PathUtil::SetCipherIv(const std::string& iv)
{
    if (iv.size() != 8)
        return false;
    Settings().iv = iv;
    return true;
}

void PathUtil::ResetCipherSettings() { Settings() = CipherSettings(); }

namespace
{
struct FolderSettings
{
    std::string packaged = "Data";
    std::string persistent = "PersistentData";
    std::string downloadBase = "http://127.0.0.1/";
};
FolderSettings& Folders()
{
    static FolderSettings* s = new FolderSettings();
    return *s;
}
std::string Join(const std::string& folder, const std::string& name)
{
    return folder.empty() || folder.back() == '/' ? folder + name : folder + "/" + name;
}
std::string FileUrl(const std::string& path)
{
    std::error_code ec;
    const std::filesystem::path absolute = std::filesystem::absolute(path, ec);
    return "file://" + (ec ? path : absolute.generic_string());
}
} // namespace

void PathUtil::SetFolders(const std::string& packagedFolder, const std::string& persistentFolder,
                          const std::string& downloadBaseUrl)
{
    Folders() = FolderSettings{packagedFolder, persistentFolder, downloadBaseUrl};
}

const std::string& PathUtil::PackagedFolder() { return Folders().packaged; }
const std::string& PathUtil::PersistentFolder() { return Folders().persistent; }

bool PathUtil::IsSafeFileName(const std::string& fileName) { return IsContainedRelativePath(fileName, true); }

std::string PathUtil::PackagedFileUrl(const std::string& fileName) { return FileUrl(Join(Folders().packaged, fileName)); }

bool PathUtil::PersistentFileExists(const std::string& fileName)
{
    if (!IsSafeFileName(fileName))
        return false;
    std::error_code ec;
    return std::filesystem::is_regular_file(PersistentFilePath(fileName), ec);
}

std::string PathUtil::PersistentFilePath(const std::string& fileName) { return Join(Folders().persistent, fileName); }

std::string PathUtil::PersistentFileUrl(const std::string& fileName) { return FileUrl(PersistentFilePath(fileName)); }

std::string PathUtil::DownloadRootUrl()
{
    const std::string& base = Folders().downloadBase;
    return base.empty() || base.back() == '/' ? base : base + "/";
}

// Downloads of the game go to the edition's folder once the folder list chose it.
std::string PathUtil::DownloadBaseUrl() { return GetBaseUrl(); }

// ---- The resource server ------------------------------------------------------------------------

namespace
{
struct ServerFolder
{
    std::string name;
    std::string path;
};
ServerFolder& Folder()
{
    static ServerFolder* s = new ServerFolder();
    return *s;
}
} // namespace

void PathUtil::ApplyServerSettings()
{
    if (GameSettings::serverAddress.empty())
        return;
    // An empty path means the server's root (not an empty path segment).
    Folders().downloadBase = "http://" + GameSettings::serverAddress + "/" +
                             (GameSettings::serverPath.empty() ? std::string() : GameSettings::serverPath + "/");
}

const std::string& PathUtil::FolderName() { return Folder().name; }
const std::string& PathUtil::FolderPath() { return Folder().path; }
void PathUtil::SetFolder(const std::string& folderName) { Folder() = ServerFolder{folderName, folderName + "/"}; }
void PathUtil::ClearFolder() { Folder() = ServerFolder{}; }

std::string PathUtil::GetBaseUrl()
{
    System::Ref<System::String> page = ZorvoEngine::Application::get_absoluteURL();
    if (page.Get() != nullptr && page->Length() > 0)
    {
        const std::string text = page->ToUtf8();
        const size_t slash = text.rfind('/');
        return slash == std::string::npos ? std::string() : text.substr(0, slash + 1);
    }
    return DownloadRootUrl() + Folder().path;
}

std::string PathUtil::TimeStamp() { return System::Number::FormatDouble(System::DateTime::get_Now().ToOADate(), "G"); }

std::string PathUtil::RemoteUrl(const std::string& relativePath) { return GetBaseUrl() + relativePath + kTimeStampSeparator + TimeStamp(); }
std::string PathUtil::ResourceUrl(const std::string& fileName) { return RemoteUrl(kResourceFolder + fileName); }
std::string PathUtil::PatchFileUrl(const std::string& fileName) { return RemoteUrl(kPatchFolder + fileName); }
std::string PathUtil::FullFileUrl(const std::string& fileName) { return RemoteUrl(kFullFolder + fileName); }
std::string PathUtil::FolderListUrl() { return DownloadRootUrl() + kFolderListFile + kTimeStampSeparator + TimeStamp(); }

bool PathUtil::PackageFileExists(const std::string& fileName)
{
    if (!IsSafeFileName(fileName))
        return false;
    std::error_code ec;
    return std::filesystem::is_regular_file(Join(Folders().packaged, fileName), ec);
}

std::string PathUtil::BundleUrl(const std::string& bundleName)
{
    const std::string file = bundleName + kBundleExtension;
    if (PersistentFileExists(file))
        return PersistentFileUrl(file);
    if (PackageFileExists(file))
        return PackageFileUrl(file);
    return ResourceUrl(file);
}

// ---- The game's own files -----------------------------------------------------------------------

namespace
{
void PathUtilExcludeFromBackup(const std::string& path) { ZorvoEngine::iOS::Device::SetNoBackupFlag(System::String::New(path)); }

void PathUtilLogFailure(const char* what, const std::string& name, const std::string& message)
{
    GAME_LOG2(System::String::New(std::string(what) + name + ": " + message));
    (void)what;
    (void)name;
    (void)message;
}
} // namespace

void PathUtil::SaveText(const std::string& name, const std::string& text, bool encipher)
{
    // The names are the game's own; one that leaves the persistent folder is refused.
    if (!IsSafeFileName(name + kTextExtension))
        System::ThrowArgumentException("The file name is not a plain relative name.", "name");
    const std::string path = PersistentFilePath(name + kTextExtension);
    const std::string content = encipher ? EncryptText(text) : text;
    // Written beside the file and renamed over it: a write cut short keeps the previous save.
    RemoveStaleTemporaryFiles(path);
    AtomicFile out;
    if (!out.Open(path))
        System::ThrowInvalidOperationException(("Could not open " + path).c_str());
    if (!out.Write(reinterpret_cast<const uint8_t*>(content.data()), content.size()) || !out.Commit())
        System::ThrowInvalidOperationException(("Could not write " + path).c_str());
    PathUtilExcludeFromBackup(path);
}

bool PathUtil::SaveBytes(const System::Ref<System::Array<uint8_t>>& bytes, const std::string& name)
{
    if (bytes.Get() == nullptr || !IsSafeFileName(name))
    {
        PathUtilLogFailure("Saving failed: ", name, bytes.Get() == nullptr ? "no bytes" : "not a plain relative name");
        return false;
    }
    const std::string path = PersistentFilePath(name);
    RemoveStaleTemporaryFiles(path);
    if (!WriteFileAtomically(path, bytes->Data(), static_cast<size_t>(bytes->GetLength())))
    {
        PathUtilLogFailure("Saving failed: ", name, "the file could not be written");
        return false;
    }
    PathUtilExcludeFromBackup(path);
    return true;
}

System::Ref<System::Array<uint8_t>> PathUtil::LoadBytes(const std::string& name)
{
    if (!IsSafeFileName(name))
    {
        PathUtilLogFailure("Loading failed: ", name, "not a plain relative name");
        return nullptr;
    }
    std::ifstream in(PersistentFilePath(name), std::ios::binary);
    if (!in)
    {
        PathUtilLogFailure("Loading failed: ", name, "the file could not be opened");
        return nullptr;
    }
    const std::vector<char> content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    System::Ref<System::Array<uint8_t>> bytes = System::Array<uint8_t>::New(static_cast<int32_t>(content.size()));
    std::copy(content.begin(), content.end(), reinterpret_cast<char*>(bytes->Data()));
    return bytes;
}

// ---- Helpers ------------------------------------------------------------------------------------

namespace
{
bool PathUtilReadFile(const std::string& path, std::vector<unsigned char>& content)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    content.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}
} // namespace

std::string PathUtil::FileMd5(const std::string& path)
{
    std::vector<unsigned char> content;
    if (!PathUtilReadFile(path, content))
        return {};
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(content.data(), content.size(), digest, &length, EVP_md5(), nullptr) != 1)
        return {};
    static const char kHex[] = "0123456789abcdef";
    std::string text;
    for (unsigned int i = 0; i < length; ++i)
    {
        text += kHex[digest[i] >> 4];
        text += kHex[digest[i] & 15];
    }
    return text;
}

uint32_t PathUtil::FileCrc32(const std::string& path)
{
    std::vector<unsigned char> content;
    if (!PathUtilReadFile(path, content))
        return 0;
    return Crc32::Compute(content.data(), content.size());
}

std::string PathUtil::PadNumber(int32_t value, int32_t width)
{
    std::string text = std::to_string(value);
    if (static_cast<int32_t>(text.size()) < width)
        text.insert(0, static_cast<size_t>(width) - text.size(), '0');
    return text;
}

void PathUtil::RenameExtension(const std::string& folder, const std::string& pattern, bool allFolders,
                               const std::string& extension)
{
    std::error_code ec;
    std::vector<std::filesystem::path> matches;
    auto consider = [&](const std::filesystem::directory_entry& entry) {
        if (entry.is_regular_file(ec) && fnmatch(pattern.c_str(), entry.path().filename().c_str(), 0) == 0)
            matches.push_back(entry.path());
    };
    if (allFolders)
        for (const auto& entry : std::filesystem::recursive_directory_iterator(folder, ec))
            consider(entry);
    else
        for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
            consider(entry);
    for (std::filesystem::path path : matches)
    {
        std::filesystem::path target = path;
        target.replace_extension(extension);
        std::filesystem::rename(path, target, ec);
    }
}

void PathUtil::CopyStream(const System::Ref<System::IO::Stream>& from, const System::Ref<System::IO::Stream>& to)
{
    try
    {
        System::Ref<System::Array<uint8_t>> block = System::Array<uint8_t>::New(2048);
        for (;;)
        {
            const int32_t n = from->Read(block, 0, 2048);
            if (n < 1)
                break;
            to->Write(block, 0, n);
        }
        to->Flush();
    }
    catch (const System::ManagedException& e)
    {
        ZorvoEngine::Debug::LogException(e.Get());
    }
}
} // namespace Game
