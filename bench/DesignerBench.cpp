// The designer window with many rows, offscreen: a new result from the inputs to the filled
// table and picture, a header sort over every row, and one repaint of the band picture.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCoreApplication>
#include <QHeaderView>
#include <QSettings>
#include <QTableView>
#include <QTemporaryDir>

#include "app/designer/BandPicture.h"
#include "app/designer/DesignTableModel.h"
#include "app/designer/DesignerInputs.h"
#include "app/designer/DesignerWindow.h"
#include "forms/Fonts.h"

namespace {

using designer::DesignerInputs;
using designer::DesignerWindow;

// E192 over six decades at 0.5 %: with a -/+3 % window the design engine's benchmark case
// (about five thousand rows), with -/+20 % as many rows as the table holds (the display limit).
DesignerInputs ManyRows(int windowPercent) {
    DesignerInputs in;
    in.vout = "3.3";
    in.windowMode = designer::WindowMode::Percent;
    in.windowPercent = QString::number(windowPercent);
    in.vsense = "0.8";
    in.vsenseMin = "";
    in.vsenseMax = "";
    in.series = "E192";
    in.rangeLo = "10";
    in.rangeHi = "10M";
    in.tol1 = "0.5";
    in.tol2 = "0.5";
    in.sort = "table";
    return in;
}

void Settle() { QCoreApplication::processEvents(); }

void BM_DesignerRunWithManyRows(benchmark::State& state) {
    DesignerWindow window;
    window.show();
    window.setInputs(ManyRows(static_cast<int>(state.range(0))));
    window.runNow();
    Settle();
    for (auto _ : state) {
        window.runNow();
        Settle();
    }
    state.counters["rows"] = static_cast<double>(window.model()->rowCount());
}
BENCHMARK(BM_DesignerRunWithManyRows)
    ->Arg(3)
    ->Arg(20)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_DesignerHeaderSortByMargin(benchmark::State& state) {
    DesignerWindow window;
    window.show();
    window.setInputs(ManyRows(static_cast<int>(state.range(0))));
    window.runNow();
    Settle();
    bool descending = false;
    for (auto _ : state) {
        window.table->sortByColumn(designer::DesignTableModel::Margin,
                                   descending ? Qt::DescendingOrder : Qt::AscendingOrder);
        descending = !descending;
        Settle();
    }
    state.counters["rows"] = static_cast<double>(window.model()->rowCount());
}
BENCHMARK(BM_DesignerHeaderSortByMargin)
    ->Arg(3)
    ->Arg(20)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_DesignerPictureRepaint(benchmark::State& state) {
    DesignerWindow window;
    window.show();
    window.setInputs(ManyRows(static_cast<int>(state.range(0))));
    window.runNow();
    Settle();
    for (auto _ : state) window.picture->repaint();
}
BENCHMARK(BM_DesignerPictureRepaint)->Arg(3)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    forms::InstallFontSubstitutions();
    // The window keeps its inputs; keep them out of the user's own settings.
    QTemporaryDir settings;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
