#pragma once
// A part of a sample data file described in Tools/SampleData/Content, added to the file's writer
// with the shared templates and the samples' makers.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "Tools/SampleData/SampleGameUi.h"

// The description file's objects from firstLocalID on; documents are further descriptions given in
// memory (values of the writing tool), externals the file's, in order. Answers the Resources entries
// of the objects that name an "asset" (none, with the reason on the error output, when the description
// does not build).
std::vector<SampleGameUiEntry> AddSampleContentPart(SerializedFileWriter& writer, const std::string& descriptionFile,
                                                    std::vector<std::pair<std::string, nlohmann::ordered_json>> documents,
                                                    int64_t firstLocalID, const std::vector<std::string>& externals);

// The same for a part described in several files (one of them the file description; the others its
// templates, values and externals), with the reason in error when it does not build.
bool AddSampleContentPart(SerializedFileWriter& writer, const std::vector<std::string>& descriptionFiles,
                          std::vector<std::pair<std::string, nlohmann::ordered_json>> documents, int64_t firstLocalID,
                          const std::vector<std::string>& externals, std::string* error);

// Writes the sample bundle described in bundles/sample.json to a path. False with a reason.
bool WriteSampleBundle(const std::string& path, std::string* error);
