// varnel: four-part harmony and composition.
#include "shell/ui/VarnelMain.h"

int main(int argc, char** argv) {
    return RunVarnel(argc, argv);
}
