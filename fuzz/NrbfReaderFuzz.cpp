// libFuzzer target for the record reader. Beyond "no crash": whatever the reader accepts, the writer
// must write, the reader must read back to the same graph, and writing that again gives the same
// bytes; its JSON form (nrbf dump) must encode back to the same graph.
#include "platform/nrbf/GraphJson.h"
#include "platform/nrbf/NrbfReader.h"
#include "platform/nrbf/NrbfWriter.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace eng::nrbf;
    const ReadResult first = readNrbf({data, size});
    if (!first)
        return 0;
    const WriteResult written = writeNrbf(first.graph);
    if (written.error) {
        std::fprintf(stderr, "accepted but not writable: %s\n", written.error->reason.c_str());
        std::abort();
    }
    const ReadResult second = readNrbf(
        {reinterpret_cast<const std::uint8_t*>(written.bytes.data()), written.bytes.size()});
    if (!second || !equivalent(first.graph, second.graph)) {
        std::fprintf(stderr, "written graph does not read back the same\n");
        std::abort();
    }
    const WriteResult again = writeNrbf(second.graph);
    if (again.error || again.bytes != written.bytes) {
        std::fprintf(stderr, "writing is not stable\n");
        std::abort();
    }
    Graph fromJson;
    if (const auto error = graphFromJson(graphToJson(first.graph), fromJson)) {
        std::fprintf(stderr, "dumped graph does not encode: %s\n", error->reason.c_str());
        std::abort();
    }
    if (!equivalent(first.graph, fromJson)) {
        std::fprintf(stderr, "dumped graph encodes to another graph\n");
        std::abort();
    }
    return 0;
}
