// libFuzzer target for the replay file reader. Each input is read twice: as it is (a damaged file
// must be refused by its checksum) and sealed with a right checksum, so that the reader's checks
// of counts, lengths and values behind the checksum are reached too. Beyond "no crash, no hang":
// what a read file writes reads back and writes again to the same bytes.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/replay/Hash64.h"
#include "platform/replay/ReplayFile.h"

namespace {

std::string sealed(std::string_view body) {
    eng::Hash64 h;
    h.bytes(body.data(), body.size());
    std::string out(body);
    const uint64_t sum = h.value();
    for (int i = 0; i < 8; ++i)
        out.push_back(static_cast<char>((sum >> (8 * i)) & 0xffu));
    return out;
}

void check(std::string_view bytes) {
    eng::ReplayDecoded d = eng::ReplayFile::decode(bytes);
    if (!d.file) {
        if (d.error.empty()) {
            std::fprintf(stderr, "a refused file without a reason\n");
            std::abort();
        }
        return;
    }
    const std::string written = d.file->encode();
    eng::ReplayDecoded again = eng::ReplayFile::decode(written);
    if (!again.file || again.file->encode() != written) {
        std::fprintf(stderr, "a file written does not read back as itself\n");
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    check(bytes);
    check(sealed(bytes));
    return 0;
}
