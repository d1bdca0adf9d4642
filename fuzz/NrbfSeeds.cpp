// Writes the seed corpus for the reader fuzzer: streams laid out by our own writer.
#include "platform/nrbf/NrbfWriter.h"

#include "SampleGraphs.h"

#include <filesystem>
#include <fstream>
#include <iostream>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: nrbf_seeds FOLDER\n";
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::filesystem::create_directories(folder);
    const eng::nrbf::Graph graphs[] = {
        samples::models({"Classic"}, 0),
        samples::models({"Classic", "Lava", "Ice"}, 0),
        samples::models({"Classic", "Lava", "Ice", "Night"}, 2),
        samples::everything(),
    };
    int n = 0;
    for (const auto& g : graphs) {
        const auto written = eng::nrbf::writeNrbf(g);
        // The first failure ends the run with exit code 1; seeds written before it stay in the
        // folder.
        if (written.error) {
            std::cerr << "nrbf_seeds: " << written.error->reason << '\n';
            return 1;
        }
        // The index follows the array order, so the four graphs become seed0.nrbf to seed3.nrbf
        // and a rerun overwrites them. The temporary stream closes at the end of the statement,
        // which flushes the bytes.
        std::ofstream(folder / ("seed" + std::to_string(n++) + ".nrbf"), std::ios::binary) << written.bytes;
    }
    return 0;
}
