// The whole listing as a user sees it: Calculate with a window that fills the result list, until
// the button reads "计算" again, on the offscreen platform. And how quickly Stop takes effect.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QEventLoop>
#include <QTimer>
#include <functional>

#include "app/ThreadM.h"
#include "app/Unit1.h"
#include "tests/support/OffscreenApplication.h"

namespace {

void RunUntil(const std::function<bool()>& done) {
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (done()) loop.quit();
    });
    poll.start(0);
    if (!done()) loop.exec();
}

void FillWindow(TForm1& form) {
    form.RadioButton1->setChecked(true);
    form.Edit3->setText("2");
    form.Edit5->setText("1");
    form.Edit8->setText("3");
    for (QLineEdit* e : {form.Edit4, form.Edit6, form.Edit7}) e->setText("1");
    form.RadioButton4->setChecked(true);
}

bool ListingOver(const TForm1& form) {
    return form.Button1->text() == QStringLiteral("计算") && form.CurrentWorker() != nullptr &&
           form.CurrentWorker()->isFinished() && form.Memo1->isEnabled();
}

void BM_FullListing(benchmark::State& state) {
    TForm1 form;
    form.show();
    FillWindow(form);
    for (auto _ : state) {
        form.Button1Click();
        RunUntil([&] { return ListingOver(form); });
    }
    state.counters["lines"] = form.Memo1->blockCount();
}
BENCHMARK(BM_FullListing)->Unit(benchmark::kMillisecond)->UseRealTime();

// Lines that still arrive after Stop was pressed, and the time until the worker has ended.
void BM_StopDuringListing(benchmark::State& state) {
    TForm1 form;
    form.show();
    FillWindow(form);
    double linesAfterStop = 0;
    for (auto _ : state) {
        state.PauseTiming();
        form.Button1Click();
        RunUntil([&] { return form.Memo1->blockCount() >= 200; });
        form.FlushResultLines();
        const int before = form.Memo1->blockCount();
        state.ResumeTiming();
        form.Button1Click();  // Stop
        RunUntil([&] { return ListingOver(form); });
        state.PauseTiming();
        linesAfterStop += form.Memo1->blockCount() - before;
        state.ResumeTiming();
    }
    state.counters["lines_after_stop"] =
        benchmark::Counter(linesAfterStop, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_StopDuringListing)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    windowtest::OffscreenApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
