#pragma once

// What main does first, before the Qt application exists.

#include <filesystem>
#include <string>
#include <vector>

namespace lumarok {

// The session log's buffer starts keeping this process's lines (so that the export holds
// every line from the start on), then the hand-over of an update (`finishUpdateHandOver`).
void prepareLaunch(const std::vector<std::string>& arguments, const std::filesystem::path& executable);

} // namespace lumarok
