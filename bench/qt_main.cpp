// Entry point of the benchmarks of window code: the Qt application on the offscreen platform first.
#include "BenchmarkRun.h"

#include <QApplication>

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", QByteArray("offscreen"));
    }
    // A widget application: the score window is measured as well as the canvas.
    QApplication qt(argc, argv);
    return RunBenchmarks(argc, argv);
}
