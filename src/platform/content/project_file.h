#pragma once
// content/project.json: the scenes by build index, layers, tags, collision pairs, physics and
// navigation settings, and the application's identity.

#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/project_settings.h"

namespace engine {

// Loads content/project.json into settings. Returns false (errors filled) on any problem.
bool LoadProject(const std::filesystem::path& root, ProjectSettings& settings, std::vector<std::string>& errors);

}  // namespace engine
