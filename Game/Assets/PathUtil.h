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

    // Eight bytes each; other lengths are refused (false, nothing changed).
    static bool SetCipherKey(const std::string& key);
    static bool SetCipherIv(const std::string& iv);
    static void ResetCipherSettings();
};
} // namespace Game
