#include "Game/Assets/PathUtil.h"

#include "Platform/Managed/Exception.h"

#include <openssl/evp.h>

#include <algorithm>
#include <filesystem>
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

bool PathUtil::IsSafeFileName(const std::string& fileName)
{
    if (fileName.empty() || fileName.front() == '/' || fileName.find('\\') != std::string::npos ||
        fileName.find('\0') != std::string::npos)
        return false;
    size_t start = 0;
    while (start <= fileName.size())
    {
        const size_t end = std::min(fileName.find('/', start), fileName.size());
        const std::string part = fileName.substr(start, end - start);
        if (part.empty() || part == "..")
            return false;
        start = end + 1;
    }
    return true;
}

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

std::string PathUtil::DownloadBaseUrl()
{
    const std::string& base = Folders().downloadBase;
    return base.empty() || base.back() == '/' ? base : base + "/";
}
} // namespace Game
