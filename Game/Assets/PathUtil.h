#pragma once
// The text cipher of the game's own files (the enciphered version and bundle lists): DES in CBC
// mode with PKCS#7 padding, Base64 outside. The key and the initialisation vector are settings.

#include <string>

namespace Game
{
class PathUtil
{
public:
    // UTF-8 text -> enciphered -> standard Base64.
    static std::string EncryptText(const std::string& text);
    // The reverse; InvalidOperationException for bad Base64 or a bad padding.
    static std::string DecryptText(const std::string& text);
    static std::string Encipher(const std::string& text) { return EncryptText(text); }
    static std::string Decipher(const std::string& text) { return DecryptText(text); }

    // Eight bytes each; other lengths are refused (false, nothing changed).
    static bool SetCipherKey(const std::string& key);
    static bool SetCipherIv(const std::string& iv);
    static void ResetCipherSettings();

    // Where files come from. The packaged data is the folder shipped with the application, the
    // persistent data folder holds what was downloaded, the download base is the server address
    // (without its last part). Settings of the bootstrap; tests point them at temporary folders.
    static void SetFolders(const std::string& packagedFolder, const std::string& persistentFolder,
                           const std::string& downloadBaseUrl);
    static const std::string& PackagedFolder();
    static const std::string& PersistentFolder();
    // The address of a file shipped with the application (file URL).
    static std::string PackagedFileUrl(const std::string& fileName);
    static bool PersistentFileExists(const std::string& fileName);
    static std::string PersistentFilePath(const std::string& fileName);
    static std::string PersistentFileUrl(const std::string& fileName);
    // The download base ending in "/".
    static std::string DownloadBaseUrl();
    // A relative file name without "..", NUL or "\" segments; other names are refused before
    // anything is read or written under the folders.
    static bool IsSafeFileName(const std::string& fileName);
};
} // namespace Game
