#include "platform/app/Application.h"

int main(int argc, char** argv) {
    eng::Application app("blitzorb", "Blitzorb: roll through streamed courses, or hop from cube to cube");
    return app.run(argc, argv);
}
