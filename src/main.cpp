#include "platform/app/Application.h"
#include "hop/HopProgram.h"
#include "run/RunProgram.h"

int main(int argc, char** argv) {
    eng::Application app("blitzorb", "Blitzorb: roll through streamed courses, or hop from cube to cube",
                         BLITZORB_ASSETS_DIR);
    app.setWindowTitle("Blitzorb");
    app.addGeneratedAssets(BLITZORB_GENERATED_DIR);
    installRunProgram(app);
    installHopProgram(app);
    return app.run(argc, argv);
}
