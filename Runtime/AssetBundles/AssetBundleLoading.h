#pragma once
// Turning a downloaded web stream into a loaded asset bundle: its serialized files are loaded under
// "archive:/" paths, checked against this runtime, and the bundle object is linked to the stream
// and registered. Every failure is logged and gives null.

#include <string>

class AssetBundle;
class WebStream;
class WWW;

AssetBundle* ExtractAssetBundleFromWWW(WWW& request);
// The bundle of a cached-bundle request (kind 2), read from the disk-cache entry its stream wrote.
AssetBundle* ExtractCachedAssetBundle(WWW& request);
AssetBundle* ExtractAssetBundle(WebStream* stream, const char* displayName, bool checkCompatibility);
AssetBundle* LoadAssetBundleObject(const char* displayName, const std::string& firstFilePath, WebStream& stream,
                                   bool checkCompatibility);
bool CheckAssetBundleRuntimeCompatibility(AssetBundle& bundle, const char* displayName, std::string& message);
bool CheckAssetBundleScriptCompatibility(const std::string& path, const char* displayName, std::string& message);

// Destroys a bundle that failed its checks, the objects loaded from its files, and unloads the files.
void DiscardAssetBundle(AssetBundle& bundle, WebStream& stream);

// Takes a loaded bundle out: unregisters it, destroys the objects loaded from its files (unloadAll)
// or detaches them from the files, unmounts the files, destroys the bundle object and closes its
// serialized files. A bundle whose stream was not written into memory only leaves the registry,
// with "Resource file has already been unloaded.".
void UnloadAssetBundle(AssetBundle& bundle, bool unloadAllLoadedObjects);
// Destroys every loaded object of the serialized file at the path (except the one given, the bundle
// object that the caller destroys itself), then detaches the file's objects from it.
void UnloadFileAndDestroyObjects(const std::string& path, int keepInstanceID = 0);
