// Where a network training reports its protocol and progress: the console sink.
#include "compose/training/TrainingSink.h"

void ConsoleTrainingSink::AppendProtocol(const std::string& text, bool /*showInProgress*/) {
    std::string lines;
    lines.reserve(text.size());
    for (const char c : text) {
        if (c != '\r') {
            lines += c;
        }
    }
    std::fputs(lines.c_str(), out_);
    std::fflush(out_);
}

void ConsoleTrainingSink::SetProgress(int percent) {
    if (verbose_) {
        std::fprintf(out_, "%d %%\n", percent);
    }
}

void ConsoleTrainingSink::SetRemainingTime(const std::string& text) {
    if (verbose_) {
        std::fprintf(out_, "%s\n", text.c_str());
    }
}
