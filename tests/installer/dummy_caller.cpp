// A stand-in for the program that launches the installer. Without arguments it writes
// "caller-started" into its current folder and ends (the hand-back); with "wait" it waits until a
// signal ends it; with "ignore" it ignores SIGTERM and waits until it is killed.
#include <signal.h>
#include <unistd.h>

#include <cstring>
#include <fstream>

int main(int argc, char** argv) {
    if (argc < 2) {
        std::ofstream("caller-started") << "started\n";
        return 0;
    }
    if (std::strcmp(argv[1], "ignore") == 0) {
        ::signal(SIGTERM, SIG_IGN);
    }
    for (;;) {
        ::pause();
    }
}
