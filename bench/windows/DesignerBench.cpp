// The designer window with many rows, offscreen: a new result from the inputs to the filled
// table and picture, a header sort over every row, one repaint of the band picture, a listing
// by Monte Carlo yield from the inputs to the filled table, and how soon a stopped yield run's
// worker thread has ended; and how soon the window answers a keystroke while the widest RSS
// listing runs, with the program's peak memory.

#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QKeyEvent>
#include <QProgressBar>
#include <QSettings>
#include <QTableView>
#include <QTemporaryDir>
#include <algorithm>
#include <functional>

#include "app/designer/BandPicture.h"
#include "app/designer/DesignTableModel.h"
#include "app/designer/DesignerInputs.h"
#include "app/designer/DesignerWindow.h"
#include "tests/support/OffscreenApplication.h"

namespace {

using rezmora::designer::DesignerInputs;
using rezmora::designer::DesignerWindow;

// E192 over six decades at 0.5 %: with a -/+3 % window the design engine's benchmark case
// (about five thousand rows), with -/+20 % as many rows as the table holds (the display limit).
DesignerInputs ManyRows(int windowPercent) {
    DesignerInputs in;
    in.vout = "3.3";
    in.windowMode = rezmora::designer::WindowMode::Percent;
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

bool WaitFor(const std::function<bool()>& done, int timeoutMs) {
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > timeoutMs) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    }
    return true;
}

// Every listing is worked out on the worker: this runs one and waits for its rows.
void ListNow(DesignerWindow& window) {
    window.runNow();
    WaitFor([&] { return !window.running(); }, 600000);
    Settle();
}

// The window on screen with the listing of the benchmark's window width (its argument).
void ShowManyRows(DesignerWindow& window, const benchmark::State& state) {
    window.show();
    window.setInputs(ManyRows(static_cast<int>(state.range(0))));
    ListNow(window);
}

void BM_DesignerRunWithManyRows(benchmark::State& state) {
    DesignerWindow window;
    ShowManyRows(window, state);
    for (auto _ : state) ListNow(window);
    state.counters["rows"] = static_cast<double>(window.model()->rowCount());
}
BENCHMARK(BM_DesignerRunWithManyRows)
    ->Arg(3)
    ->Arg(20)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_DesignerHeaderSortByMargin(benchmark::State& state) {
    DesignerWindow window;
    ShowManyRows(window, state);
    bool descending = false;
    for (auto _ : state) {
        window.widgets().table->sortByColumn(rezmora::designer::DesignTableModel::Margin,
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
    ShowManyRows(window, state);
    for (auto _ : state) window.widgets().picture->repaint();
}
BENCHMARK(BM_DesignerPictureRepaint)->Arg(3)->Unit(benchmark::kMicrosecond)->UseRealTime();

// E96 1k..1M at 1 %, 3.3 V +/-3 % from an exact 0.8 V, 99 % of the samples inside: the
// command line's yield benchmark case (483 pairs).
DesignerInputs YieldListing(const char* samples) {
    DesignerInputs in;
    in.windowPercent = "3";
    in.vsenseMin = "";
    in.vsenseMax = "";
    in.series = "E96";
    in.rangeLo = "1k";
    in.rangeHi = "1M";
    in.tol1 = "1";
    in.tol2 = "1";
    in.accept = "yield";
    in.minYield = "99";
    in.samples = samples;
    return in;
}

void BM_DesignerYieldListing(benchmark::State& state) {
    DesignerWindow window;
    window.show();
    window.setInputs(YieldListing("20000"));
    int results = 0;
    QObject::connect(&window, &DesignerWindow::resultsChanged, [&results] { ++results; });
    for (auto _ : state) {
        const int before = results;
        window.runNow();
        if (!WaitFor([&] { return results > before; }, 60000)) state.SkipWithError("no result");
    }
    state.counters["rows"] = static_cast<double>(window.model()->rowCount());
}
BENCHMARK(BM_DesignerYieldListing)->Unit(benchmark::kMillisecond)->UseRealTime();

// From the press of Stop to the end of the worker thread, with every core drawing samples.
void BM_DesignerStopLatency(benchmark::State& state) {
    DesignerWindow window;
    window.show();
    window.setInputs(YieldListing("2000000"));
    for (auto _ : state) {
        window.runNow();
        const auto drawing = [&] {
            return window.widgets().progressBar->maximum() > 0 &&
                   window.widgets().progressBar->value() > 0;
        };
        if (!WaitFor(drawing, 30000)) {
            state.SkipWithError("the run did not start");
            break;
        }
        QElapsedTimer timer;
        timer.start();
        window.stopRun();
        if (!WaitFor([&] { return window.workersEnding() == 0; }, 30000)) {
            state.SkipWithError("the worker did not end");
            break;
        }
        state.SetIterationTime(static_cast<double>(timer.nsecsElapsed()) * 1e-9);
    }
}
BENCHMARK(BM_DesignerStopLatency)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(20);

// E192 from 1 mOhm to 1000 GOhm, 3.3 V +/- 89 % by the RSS band: millions of candidates, a
// listing the engine cannot interrupt.
DesignerInputs WidestRssListing() {
    DesignerInputs in = ManyRows(89);
    in.rangeLo = "1m";
    in.rangeHi = "1000G";
    in.tol1 = "";
    in.tol2 = "";
    in.accept = "rss";
    return in;
}

double PeakMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

// From a key press posted to the table (down or up a row) to the moment the table has moved its
// current row, while the widest RSS listing works on the worker: the event loop's answer to a
// keystroke. The listing's length and the peak memory go out as counters.
void BM_DesignerKeystrokeDuringWidestRssListing(benchmark::State& state) {
    DesignerWindow window;
    window.show();
    window.setInputs(ManyRows(3));
    ListNow(window);
    QTableView* table = window.widgets().table;
    table->setFocus();
    table->selectRow(1);
    QElapsedTimer listing;
    listing.start();
    window.setInputs(WidestRssListing());
    window.runNow();
    double slowest = 0;
    bool down = true;
    for (auto _ : state) {
        if (!window.running()) {
            state.SkipWithError("the listing ended before the keystrokes");
            break;
        }
        const int before = table->currentIndex().row();
        QElapsedTimer timer;
        timer.start();
        const Qt::Key key = down ? Qt::Key_Down : Qt::Key_Up;
        QCoreApplication::postEvent(table, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier));
        QCoreApplication::postEvent(table, new QKeyEvent(QEvent::KeyRelease, key, Qt::NoModifier));
        if (!WaitFor([&] { return table->currentIndex().row() != before; }, 60000)) {
            state.SkipWithError("the keystroke was not answered");
            break;
        }
        const double seconds = static_cast<double>(timer.nsecsElapsed()) * 1e-9;
        slowest = std::max(slowest, seconds);
        state.SetIterationTime(seconds);
        down = !down;
        // Keystrokes 20 ms apart, faster than anyone types, so that several land while the
        // listing runs now that it takes well under a second.
        WaitFor([] { return false; }, 20);
    }
    state.counters["slowest_ms"] = slowest * 1e3;
    if (!WaitFor([&] { return !window.running(); }, 600000)) state.SkipWithError("no end");
    state.counters["listing_s"] = static_cast<double>(listing.elapsed()) * 1e-3;
    state.counters["rows"] = static_cast<double>(window.model()->rowCount());
    state.counters["peak_MB"] = PeakMegabytes();
}
BENCHMARK(BM_DesignerKeystrokeDuringWidestRssListing)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
    windowtest::OffscreenApplication app(argc, argv);
    // The window keeps its inputs; keep them out of the user's own settings.
    QTemporaryDir settings;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
