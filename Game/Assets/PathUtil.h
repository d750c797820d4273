#pragma once
// The text cipher of the game's own files (the enciphered version and bundle lists): DES in CBC
// mode with PKCS#7 padding, Base64 outside. The key and the initialisation vector are settings.

#include "Platform/Managed/Array.h"
#include "Platform/Managed/IO.h"
#include "Platform/Managed/String.h"

#include <cstdint>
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

    // ---- The resource server ----
    // The server root: "http://" + GameSettings::serverAddress + "/" + serverPath + "/" once an
    // address is set (ApplyServerSettings), else the download base given to SetFolders.
    static void ApplyServerSettings();
    static std::string ServerRoot() { return DownloadRootUrl(); }
    // The edition's folder on the server, chosen from the folder list (empty until then).
    static const std::string& FolderName();
    static const std::string& FolderPath();
    static void SetFolder(const std::string& folderName);
    static void ClearFolder();
    // The base of remote files: the page's address up to its last "/" when the game runs from a
    // web page, else the server root and the edition's folder.
    static std::string GetBaseUrl();
    // The current local time as an OLE Automation date in its default text form; a new value at
    // each call keeps caches between the device and the server from answering old files.
    static std::string TimeStamp();
    static std::string RemoteUrl(const std::string& relativePath);
    static std::string ResourceUrl(const std::string& fileName);
    static std::string PatchFileUrl(const std::string& fileName);
    static std::string FullFileUrl(const std::string& fileName);
    static const char* GetResourceFolder() { return kResourceFolder; }
    static const char* GetPatchFolder() { return kPatchFolder; }
    static const char* GetFullFolder() { return kFullFolder; }
    // The folder list's address (with its time stamp).
    static std::string FolderListUrl();

    static constexpr const char* kResourceFolder = "res/";
    static constexpr const char* kPatchFolder = "patch/";
    static constexpr const char* kFullFolder = "full/";
    static constexpr const char* kTimeStampSeparator = "?t=";
    static constexpr const char* kFolderListFile = "folders.json";
    static constexpr const char* kBundleExtension = ".bundle";
    static constexpr const char* kTextExtension = ".txt";

    // ---- Files of the device and of the package ----
    static std::string PersistentPath(const std::string& fileName) { return PersistentFilePath(fileName); }
    static bool PackageFileExists(const std::string& fileName);
    static std::string PackageFileUrl(const std::string& fileName) { return PackagedFileUrl(fileName); }
    // The player runs as the iPhone platform, which loads its assets from bundles.
    static bool UseBundles() { return true; }
    // A downloaded copy wins over the shipped one, which wins over the server's.
    static std::string BundleUrl(const std::string& bundleName);

    // ---- The game's own files in the persistent folder, excluded from the device's backup ----
    // UTF-8 without byte-order mark, enciphered when asked; exceptions reach the caller.
    static void SaveText(const std::string& name, const std::string& text, bool encipher);
    // False (and logged) on any failure.
    static bool SaveBytes(const System::Ref<System::Array<uint8_t>>& bytes, const std::string& name);
    // Null (and logged) on any failure.
    static System::Ref<System::Array<uint8_t>> LoadBytes(const std::string& name);

    // ---- Helpers ----
    // MD5 of a file as 32 lower-case hexadecimal digits (empty when it cannot be read).
    static std::string FileMd5(const std::string& path);
    // The game's CRC-32 of a whole file (0 when it cannot be read).
    static uint32_t FileCrc32(const std::string& path);
    static std::string PadNumber(int32_t value, int32_t width);
    // Moves every file of the folder matching the pattern ("*" and "?" wildcards; sub-folders too
    // when asked) to the same path with the extension (".x" or "x").
    static void RenameExtension(const std::string& folder, const std::string& pattern, bool allFolders,
                                const std::string& extension);
    // Copies in blocks of 2048 bytes until a read returns less than 1, then flushes the target; an
    // exception goes to the engine's log and ends the copy.
    static void CopyStream(const System::Ref<System::IO::Stream>& from, const System::Ref<System::IO::Stream>& to);

private:
    static std::string DownloadRootUrl();
};
} // namespace Game
