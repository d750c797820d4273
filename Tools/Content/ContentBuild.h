#pragma once
// The content build: a folder of JSON descriptions (serialized files, bundles, bundle lists, packs,
// texts, templates and the names of files made elsewhere) turned into a data folder and the other
// output folders. Every object is checked against the stored layout of its class (ContentLayouts.h)
// and written in that layout; the format is described in docs/content.md.

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

class SerializedFileWriter;

namespace Content
{
using Json = nlohmann::ordered_json;
class LayoutCatalogue;

// What data cannot say, made by C++ and named by the descriptions: an object maker answers the
// descriptions that stand for it ({"make": name, "with": {...}}: an array of entries of the list it
// stands in), a file maker a whole file's bytes.
using ObjectMaker = std::function<Json(const Json& with)>;
using FileMaker = std::function<std::vector<uint8_t>(const Json& with)>;
struct ContentMakers
{
    std::map<std::string, ObjectMaker> objects;
    std::map<std::string, FileMaker> files;
};

struct ContentBuildOptions
{
    // Folders (searched with their subfolders) and files of descriptions, read in path order.
    std::vector<std::string> inputs;
    // Descriptions given in memory (a name for the errors and the description), after the files.
    std::vector<std::pair<std::string, Json>> documents;
    // The data folder: outputs whose path has no root.
    std::string output;
    // Outputs "@name/path" go to the root's folder; an empty folder leaves the root's outputs out;
    // a root not named here goes to a folder of its name beside the data folder.
    std::map<std::string, std::string> roots;
    // Each output folder is written whole beside its place and renamed into it, replacing what was
    // there; false: the built files are moved into the folders, each file whole, beside what the
    // folders hold.
    bool replace = true;
    ContentMakers makers;
    // Null: the layouts this build's content-tool wrote.
    const LayoutCatalogue* layouts = nullptr;
};

// A built bundle's serialized file and its container (asset path and local ID).
struct BuiltBundle
{
    std::vector<uint8_t> file;
    std::vector<std::pair<std::string, int64_t>> assets;
};

struct BuiltContent
{
    // Output path ("@root/path" or a path in the data folder) -> bytes.
    std::map<std::string, std::vector<uint8_t>> outputs;
    // By output path.
    std::map<std::string, BuiltBundle> bundles;
};

// The templates and values every sample's content may use (Tools/Content/Templates).
std::string SharedTemplatesFolder();

// Builds everything in memory. False with the first error ("file: object: field: what is wrong").
bool BuildContentInMemory(const ContentBuildOptions& options, BuiltContent& built, std::string* error);
// The objects of one file description (with the templates, values and externals of the options'
// inputs) added to a file that C++ writes, from a local ID on; externals are that file's, in order
// (file IDs 1, 2, ...). The part's classes take type keys of their own (negative, from the first
// local ID), beside the writer's own types of the same classes. Objects that name an "asset" are
// answered with their local IDs.
bool AddContentInto(SerializedFileWriter& writer, const ContentBuildOptions& options, int64_t firstLocalID,
                    const std::vector<std::string>& externals, std::vector<std::pair<std::string, int64_t>>& assets, std::string* error);
// Builds and writes the output folders.
bool BuildContent(const ContentBuildOptions& options, std::string* error);
// Writes built outputs as BuildContent does.
bool WriteBuiltContent(const ContentBuildOptions& options, const BuiltContent& built, std::string* error);
} // namespace Content
