// popstats: writes the chord statistics of "Pop style" from the hand-written progression list.
#include "tools/popstats/PopStatistics.h"

#include <iostream>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: popstats <progression list> <output folder>\n"
                     "  writes "
                  << kPopMajorStatisticsFile << " and " << kPopMinorStatisticsFile
                  << " into the output folder, for example:\n"
                     "  popstats data/networks/pop-progressions.txt data/networks\n";
        return 2;
    }
    std::string report;
    const bool ok = WritePopStatistics(argv[1], argv[2], report);
    (ok ? std::cout : std::cerr) << report << (ok ? "" : "\n");
    return ok ? 0 : 1;
}
