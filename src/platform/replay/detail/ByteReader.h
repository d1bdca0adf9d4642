#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace eng::detail {

/// Reads what ByteWriter wrote, never past the end: the first field that does not fit (or a
/// count or length larger than the bytes left could hold) sets the error, and every read after
/// it yields zero. Callers check failed() once a section is read.
class ByteReader {
public:
    explicit ByteReader(std::string_view bytes) : bytes_(bytes) {}

    uint8_t u8() { return static_cast<uint8_t>(fixed(1)); }
    uint16_t u16() { return static_cast<uint16_t>(fixed(2)); }
    uint32_t u32() { return static_cast<uint32_t>(fixed(4)); }
    uint64_t u64() { return fixed(8); }
    int32_t i32() { return static_cast<int32_t>(u32()); }
    int64_t i64() { return static_cast<int64_t>(u64()); }
    float f32();
    double f64();
    /// A length-prefixed string of at most maxLength bytes.
    std::string str(std::size_t maxLength);
    /// A count of items each at least minItemBytes long, at most maxCount.
    uint32_t count(std::size_t minItemBytes, std::size_t maxCount);

    /// Marks the input bad with a reason (the first reason is kept).
    void fail(std::string reason);
    bool failed() const { return !error_.empty(); }
    const std::string& error() const { return error_; }
    std::size_t offset() const { return at_; }
    std::size_t left() const { return bytes_.size() - at_; }

private:
    uint64_t fixed(int n);
    std::string_view bytes_;
    std::size_t at_ = 0;
    std::string error_;
};

} // namespace eng::detail
