/*
 * Chains the stages behind the two commands, from file bytes to graph to JSON and back. The first
 * stage that fails prints one line on err and ends the command with 1, so a later stage never sees
 * a half-built graph.
 */
#include "platform/nrbf/NrbfCommand.h"

#include "platform/nrbf/GraphJson.h"
#include "platform/nrbf/NrbfReader.h"
#include "platform/nrbf/NrbfWriter.h"
#include "platform/store/SafeFile.h"

#include <ostream>

namespace eng::nrbf {

int runNrbfDump(const std::filesystem::path& file, std::ostream& out, std::ostream& err) {
    std::string bytes;
    if (auto error = readWholeFile(file, bytes)) {
        err << "nrbf dump: " << error->message() << '\n';
        return 1;
    }
    const ReadResult result =
        readNrbf(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
    if (!result) {
        err << "nrbf dump: " << file.string() << " at byte " << result.error->offset << ": " << result.error->reason
            << '\n';
        return 1;
    }
    // Printing waits until the whole stream has been accepted, so a refused file leaves out empty.
    out << graphToJson(result.graph);
    return 0;
}

int runNrbfEncode(const std::filesystem::path& json, const std::filesystem::path& output, std::ostream& err) {
    std::string text;
    if (auto error = readWholeFile(json, text)) {
        err << "nrbf encode: " << error->message() << '\n';
        return 1;
    }
    Graph graph;
    if (auto error = graphFromJson(text, graph)) {
        err << "nrbf encode: " << json.string() << ": " << error->reason << '\n';
        return 1;
    }
    const WriteResult written = writeNrbf(graph);
    if (!written) {
        err << "nrbf encode: " << json.string() << ": " << written.error->reason << '\n';
        return 1;
    }
    // The bytes are complete before output is touched, so a failure in an earlier stage leaves an
    // existing file as it was.
    if (auto error = writeFileAtomically(output, written.bytes)) {
        err << "nrbf encode: " << error->message() << '\n';
        return 1;
    }
    return 0;
}

} // namespace eng::nrbf
