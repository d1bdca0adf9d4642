#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace eng::detail {

/// Little-endian fixed-width fields and length-prefixed strings into a byte string.
class ByteWriter {
public:
    void u8(uint8_t v) { out_.push_back(static_cast<char>(v)); }
    void u16(uint16_t v) { fixed(v, 2); }
    void u32(uint32_t v) { fixed(v, 4); }
    void u64(uint64_t v) { fixed(v, 8); }
    void i32(int32_t v) { u32(static_cast<uint32_t>(v)); }
    void i64(int64_t v) { u64(static_cast<uint64_t>(v)); }
    void f32(float v);
    void f64(double v);
    /// A u32 length, then the bytes.
    void str(std::string_view s);
    void raw(std::string_view s) { out_.append(s); }

    const std::string& bytes() const { return out_; }
    std::string take() { return std::move(out_); }

private:
    void fixed(uint64_t v, int n);
    std::string out_;
};

} // namespace eng::detail
