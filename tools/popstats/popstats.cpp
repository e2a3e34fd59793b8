// popstats: writes chord statistics from a hand-written progression list ("Pop style", "Jazz style").
#include "tools/popstats/PopStatistics.h"

#include <iostream>

// Turns the command line into one call of WritePopStatistics and the outcome into the exit code: 0
// when it succeeded, 1 when it failed, 2 when the number of arguments fits neither form.
int main(int argc, char** argv) {
    if (argc != 3 && argc != 6) {
        std::cerr
            << "usage: popstats <progression list> <output folder> [<major file> <minor file> <style name>]\n"
               "  writes the statistics of both modes into the output folder, by default "
            << kPopMajorStatisticsFile << " and " << kPopMinorStatisticsFile
            << " of \"Pop style\", for example:\n"
               "  popstats data/networks/pop-progressions.txt data/networks\n"
               "  popstats data/networks/jazz-progressions.txt data/networks Jazzstil_d.mm Jazzstil_m.mm "
               "\"Jazz style\"\n";
        return 2;
    }
    StatisticsNames names;
    // The three names are given together or not at all; with two arguments the defaults of
    // StatisticsNames stay in force.
    if (argc == 6) {
        names.majorFile = argv[3];
        names.minorFile = argv[4];
        names.style = argv[5];
    }
    std::string report;
    const bool ok = WritePopStatistics(argv[1], argv[2], report, names);
    (ok ? std::cout : std::cerr) << report << (ok ? "" : "\n");
    return ok ? 0 : 1;
}
