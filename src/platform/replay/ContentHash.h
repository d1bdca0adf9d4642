#pragma once

#include <cstdint>
#include <filesystem>

namespace eng {

/// A fingerprint of the content a run plays on: every scene, template and tuning file (the JSON
/// files under the asset folder), by relative path and bytes, in path order. Pictures and sounds
/// do not change what happens and are left out.
class ContentHash {
public:
    static uint64_t ofFolder(const std::filesystem::path& assets);
};

} // namespace eng
