#include "platform/app/Application.h"
#include "platform/app/InstalledFolder.h"
#include "hop/HopProgram.h"
#include "run/RunProgram.h"

int main(int argc, char** argv) {
    // Installed, the assets sit beside the program (share/blitzorb, its generated/ folder inside);
    // run from the build folder, the program uses the source tree's and the build's.
    std::optional<std::filesystem::path> installed = eng::installedShareFolder(eng::executablePath(), "blitzorb");
    eng::Application app("blitzorb", "Blitzorb: roll through streamed courses, or hop from cube to cube",
                         installed ? *installed : std::filesystem::path(BLITZORB_ASSETS_DIR));
    app.setVersion(BLITZORB_VERSION);
    app.setWindowTitle("Blitzorb");
    app.addGeneratedAssets(installed ? *installed / "generated" : std::filesystem::path(BLITZORB_GENERATED_DIR));
    installRunProgram(app);
    installHopProgram(app);
    return app.run(argc, argv);
}
