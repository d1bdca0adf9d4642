/*
 * Appends values to one string, lowest byte first whatever the host's byte order, with floats
 * stored as their exact bit patterns.
 */
#include "platform/replay/detail/ByteWriter.h"

#include <bit>

namespace eng::detail {

void ByteWriter::fixed(uint64_t v, int n) {
    for (int i = 0; i < n; ++i)
        out_.push_back(static_cast<char>((v >> (8 * i)) & 0xffu));
}

void ByteWriter::f32(float v) { u32(std::bit_cast<uint32_t>(v)); }
void ByteWriter::f64(double v) { u64(std::bit_cast<uint64_t>(v)); }

void ByteWriter::str(std::string_view s) {
    u32(static_cast<uint32_t>(s.size()));
    out_.append(s);
}

} // namespace eng::detail
