#include "platform/data/detail/JsonFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/data/detail/JsonPath.h"

namespace eng::detail {

using json = nlohmann::json;

namespace {

// Builds the document as the library's own parser would, but knows the JSON pointer of the value
// being read, so a refused value can be named, and stops at kMaxJsonDepth before anything recurses.
class DocumentBuilder {
public:
    json root;
    std::string errorPath;
    std::string error;

    bool null() { return put(nullptr); }
    bool boolean(bool v) { return put(v); }
    bool number_integer(json::number_integer_t v) { return put(v); }
    bool number_unsigned(json::number_unsigned_t v) { return put(v); }
    bool number_float(json::number_float_t v, const json::string_t&) { return put(v); }
    bool string(json::string_t& v) { return put(std::move(v)); }
    bool binary(json::binary_t& v) { return put(json::binary_t(std::move(v))); }
    bool start_object(size_t) { return open(json::object()); }
    bool start_array(size_t) { return open(json::array()); }
    bool key(json::string_t& k) {
        key_ = std::move(k);
        return true;
    }
    bool end_object() { return close(); }
    bool end_array() { return close(); }
    bool parse_error(size_t, const std::string& token, const nlohmann::detail::exception& e) {
        if (dynamic_cast<const json::out_of_range*>(&e)) {
            // The only range error the parser raises is a number beyond double range.
            errorPath = here();
            error = "number out of range: " + token;
            return false;
        }
        std::string what = e.what();
        // Drop the library's "[json.exception.parse_error.101] " prefix.
        if (auto pos = what.find("] "); pos != std::string::npos)
            what = what.substr(pos + 2);
        errorPath.clear();
        error = "invalid JSON: " + what;
        return false;
    }

private:
    struct Open {
        json* value;
        std::string pointer;
    };

    // The pointer of the value about to be added.
    std::string here() const {
        if (open_.empty())
            return "";
        const Open& top = open_.back();
        return top.value->is_array() ? jsonPointer(top.pointer, top.value->size()) : jsonPointer(top.pointer, key_);
    }

    json* slot() {
        if (open_.empty())
            return &root;
        json& top = *open_.back().value;
        if (top.is_array()) {
            top.emplace_back();
            return &top.back();
        }
        return &top[key_];
    }

    bool put(json v) {
        *slot() = std::move(v);
        return true;
    }

    bool open(json empty) {
        std::string pointer = here();
        if (open_.size() >= kMaxJsonDepth) {
            errorPath = pointer;
            error = "JSON nested deeper than " + std::to_string(kMaxJsonDepth) + " levels";
            return false;
        }
        json* at = slot();
        *at = std::move(empty);
        // A container is only added to after its children close, so `at` stays valid while open.
        open_.push_back({at, std::move(pointer)});
        return true;
    }

    bool close() {
        open_.pop_back();
        return true;
    }

    std::vector<Open> open_;
    std::string key_;
};

const char* notRegularKind(mode_t mode) {
    if (S_ISFIFO(mode))
        return "is a FIFO, not a regular file";
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return "is a device, not a regular file";
    if (S_ISDIR(mode))
        return "is a folder, not a regular file";
    if (S_ISSOCK(mode))
        return "is a socket, not a regular file";
    return "is not a regular file";
}

// The whole file, or why not. Opened without blocking and checked before a byte is read, so a
// FIFO or device put in place of a content file cannot stall the program.
std::optional<std::string> readRegularFile(const std::filesystem::path& file, std::string& error) {
    int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        error = std::string("cannot read the file (") + std::strerror(errno) + ")";
        return std::nullopt;
    }
    struct stat st {};
    const bool statted = ::fstat(fd, &st) == 0;
    if (!statted || !S_ISREG(st.st_mode)) {
        error = statted ? notRegularKind(st.st_mode) : "cannot read the file";
        ::close(fd);
        return std::nullopt;
    }
    std::string text;
    text.reserve(static_cast<size_t>(st.st_size));
    char buffer[65536];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            error = std::string("cannot read the file (") + std::strerror(errno) + ")";
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0)
            break;
        text.append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    return text;
}

} // namespace

std::optional<json> parseJson(const std::string& text, const std::string& label, Problems& sink) {
    DocumentBuilder builder;
    bool ok = false;
    try {
        ok = json::sax_parse(text, &builder);
    } catch (const json::exception& e) {
        // The builder stops every error itself; this is the file boundary all the same.
        builder.errorPath.clear();
        builder.error = std::string("invalid JSON: ") + e.what();
    }
    if (!ok) {
        sink.push_back({label, builder.errorPath, builder.error.empty() ? "invalid JSON" : builder.error});
        return std::nullopt;
    }
    return std::move(builder.root);
}

std::optional<json> readJsonFile(const std::filesystem::path& file, const std::string& label, Problems& sink) {
    std::string error;
    std::optional<std::string> text = readRegularFile(file, error);
    if (!text) {
        sink.push_back({label, "", error});
        return std::nullopt;
    }
    return parseJson(*text, label, sink);
}

} // namespace eng::detail
