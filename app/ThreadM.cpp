#include "app/ThreadM.h"

#include <QString>

#include "app/CalculationState.h"
#include "app/Unit1.h"
#include "forms/WorkerSupport.h"

ThreadM::ThreadM(TForm1* form) : form_(form) { setObjectName(QStringLiteral("PrintR")); }

void ThreadM::run() {
    try {
        List();
    } catch (...) {
        // An error ends the listing silently; a later Stop press gives the controls back.
    }
}

void ThreadM::List() {
    forms::Synchronize([this] { form_->Button1->setText(QStringLiteral("停止")); });

    // The count is read afresh before every line: a press on the button empties it, which is
    // how Stop ends the listing.
    for (std::uint32_t i = 0; i < PairResults.count.load(); ++i) {
        const QString line = QString::fromStdString(rezmora::ResultLine(PairResults.records[i]));
        forms::Synchronize([this, &line] { form_->AppendResultLine(line); });
    }

    forms::Synchronize([this] {
        if (PairResults.TooManyPairs.load()) {
            form_->AppendResultLine(QString::fromUtf8(rezmora::TooManyPairsLine));
        }
    });
    forms::Synchronize([this] { form_->Button1->setText(QStringLiteral("计算")); });
    forms::Synchronize([this] { form_->EnableListingControls(true); });
}
