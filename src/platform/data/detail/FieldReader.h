#pragma once

#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/data/detail/FileContext.h"
#include "platform/scene/Fields.h"

namespace eng {
class Component;
}

namespace eng::detail {

/// Applies a JSON object to whatever a reflect() declares: absent keys keep their defaults, keys
/// that name no field are reported, and every value of the wrong kind or range is reported at its
/// JSON pointer and left unapplied.
class FieldReader final : public Fields {
public:
    /// `owner` names the component type in messages.
    FieldReader(FileContext& ctx, std::string owner);

    /// Reads a component's "fields" object at `path`.
    static void readComponent(FileContext& ctx, Component& component, const nlohmann::json& fields,
                              const std::string& path);

    /// Reads `obj` (an object) into the fields `visit` declares.
    void readObject(const nlohmann::json& obj, const std::string& path, const std::function<void(Fields&)>& visit);

    void value(std::string_view name, bool& v) override;
    void value(std::string_view name, int& v) override;
    void value(std::string_view name, float& v) override;
    void value(std::string_view name, std::string& v) override;
    void value(std::string_view name, Vec2& v) override;
    void value(std::string_view name, Vec3& v) override;
    void value(std::string_view name, Rgba& v) override;
    void value(std::string_view name, Rotation& v) override;
    void value(std::string_view name, TemplateRef& v) override;
    void value(std::string_view name, AssetRef& v) override;
    void enumeration(std::string_view name, int& v, std::span<const std::string_view> names) override;
    void reference(std::string_view name, RefAccess& ref) override;
    void list(std::string_view name, ListAccess& l) override;
    void record(std::string_view name, const std::function<void(Fields&)>& visit) override;
    void call(std::string_view name, OperationCall& c) override;
    void operation(std::string_view name, const std::function<void()>&) override;
    void textOperation(std::string_view name, const std::function<void(const std::string&)>&) override;

private:
    struct Scope {
        const nlohmann::json* obj;
        std::string path;
        std::set<std::string, std::less<>> used;
        const nlohmann::json* element; // set while visiting one list element
        std::vector<std::string> operations;
    };

    const nlohmann::json* take(std::string_view name, std::string& path);
    bool number(const nlohmann::json& j, const std::string& path, float& out);
    bool numbers(const nlohmann::json& j, const std::string& path, float* out, size_t minN, size_t maxN,
                 const char* shape);
    bool resolve(const nlohmann::json& j, const std::string& path, RefAccess& ref);

    FileContext& ctx_;
    std::string owner_;
    std::vector<Scope> scopes_;
};

} // namespace eng::detail
