/*
 * Takes little-endian fields off a byte view, checking each against the bytes left before touching
 * them.
 */
#include "platform/replay/detail/ByteReader.h"

#include <bit>

namespace eng::detail {

void ByteReader::fail(std::string reason) {
    // The added offset also keeps error_ from being empty, so failed() holds even for an empty
    // reason.
    if (error_.empty())
        error_ = std::move(reason) + " (at byte " + std::to_string(at_) + ")";
}

uint64_t ByteReader::fixed(int n) {
    if (failed())
        return 0;
    if (left() < static_cast<std::size_t>(n)) {
        fail("cut short");
        return 0;
    }
    uint64_t v = 0;
    // The bytes 34 12 (hex) give 0x1234. Going through unsigned char keeps a byte of 0x80 or more
    // from sign-extending over the higher bits.
    for (int i = 0; i < n; ++i)
        v |= static_cast<uint64_t>(static_cast<unsigned char>(bytes_[at_ + static_cast<std::size_t>(i)])) << (8 * i);
    at_ += static_cast<std::size_t>(n);
    return v;
}

float ByteReader::f32() { return std::bit_cast<float>(u32()); }
double ByteReader::f64() { return std::bit_cast<double>(u64()); }

std::string ByteReader::str(std::size_t maxLength) {
    const uint32_t n = u32();
    if (failed())
        return {};
    if (n > maxLength || n > left()) {
        fail(n > left() ? "cut short" : "a text of " + std::to_string(n) + " bytes, more than " +
                                            std::to_string(maxLength) + " allowed");
        return {};
    }
    std::string s(bytes_.substr(at_, n));
    at_ += n;
    return s;
}

uint32_t ByteReader::count(std::size_t minItemBytes, std::size_t maxCount) {
    const uint32_t n = u32();
    if (failed())
        return 0;
    // Multiplied in 64 bits, so a huge count does not wrap in 32: 1000 items of at least 12 bytes
    // need 12000, and are refused if 5000 are left.
    if (n > maxCount || static_cast<uint64_t>(n) * minItemBytes > left()) {
        fail("a count of " + std::to_string(n) + " that the file cannot hold");
        return 0;
    }
    return n;
}

} // namespace eng::detail
