#include "platform/data/detail/JsonFile.h"

#include <fstream>
#include <sstream>

namespace eng::detail {

std::optional<nlohmann::json> readJsonFile(const std::filesystem::path& file, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "cannot read the file";
        return std::nullopt;
    }
    std::stringstream text;
    text << in.rdbuf();
    try {
        return nlohmann::json::parse(text.str());
    } catch (const nlohmann::json::parse_error& e) {
        std::string what = e.what();
        // Drop the library's "[json.exception.parse_error.101] " prefix.
        if (auto pos = what.find("] "); pos != std::string::npos)
            what = what.substr(pos + 2);
        error = "invalid JSON: " + what;
        return std::nullopt;
    }
}

} // namespace eng::detail
