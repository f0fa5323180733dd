#pragma once
// Reading content files: regular files only, JSON of bounded depth, and content paths that
// cannot leave the content root. Every failure adds one "file: ..." line to the caller's errors.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/json.h"

namespace engine {

// Deepest JSON nesting content may use (a scene nests two levels per object generation).
inline constexpr int kMaxContentDepth = 256;

// Parses content text; on failure (malformed, or nested deeper than kMaxContentDepth) adds
// "file: ..." to errors and returns nullopt.
std::optional<Json> ParseContentJson(const std::string& text, const std::string& displayName,
                                     std::vector<std::string>& errors);
// Reads a JSON file (regular files only, never blocking on a FIFO); on failure adds "file: ..."
// (missing, a folder, unreadable, malformed) to errors and returns nullopt.
std::optional<Json> ReadJsonFile(const std::filesystem::path& file, const std::string& displayName,
                                 std::vector<std::string>& errors);

// Maps a content path ("assets/resources/wood", "scenes/start") to a file under the root.
// Rejects absolute paths, "..", backslashes and anything that resolves outside the root.
std::optional<std::filesystem::path> ContentFile(const std::filesystem::path& root, const std::string& contentPath,
                                                 const char* extension, std::string* whyNot = nullptr);

}  // namespace engine
