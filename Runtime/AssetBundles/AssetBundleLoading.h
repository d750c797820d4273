#pragma once
// Turning a downloaded web stream into a loaded asset bundle: its serialized files are loaded under
// "archive:/" paths, checked against this runtime, and the bundle object is linked to the stream
// and registered. Every failure is logged and gives null.

#include <string>

class AssetBundle;
class WebStream;
class WWW;

AssetBundle* ExtractAssetBundleFromWWW(WWW& request);
AssetBundle* ExtractAssetBundle(WebStream* stream, const char* displayName, bool checkCompatibility);
AssetBundle* LoadAssetBundleObject(const char* displayName, const std::string& firstFilePath, WebStream& stream,
                                   bool checkCompatibility);
bool CheckAssetBundleRuntimeCompatibility(AssetBundle& bundle, const char* displayName, std::string& message);
bool CheckAssetBundleScriptCompatibility(const std::string& path, const char* displayName, std::string& message);

// Destroys a bundle that failed its checks, the objects loaded from its files, and unloads the files.
void DiscardAssetBundle(AssetBundle& bundle, WebStream& stream);
