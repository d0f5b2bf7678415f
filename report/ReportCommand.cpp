/*
 * Turns the first row of a finished listing into a PDF report. The row and the listing's inputs
 * become a single-pair request, that request is analysed again for its details, and both go with
 * the listing's result into the input of the PDF writer. Qt has to be running before the language
 * is set, and the language has to be set before the PDF is written.
 */
#include "report/ReportCommand.h"

#include <QGuiApplication>
#include <QLocale>
#include <memory>

#include "design/Candidates.h"
#include "design/PairDetails.h"
#include "report/DesignReport.h"
#include "report/ReportLanguage.h"

namespace rezmora::report {

namespace rd = rezmora::design;

rd::AnalyzeRequest ListingPairRequest(const rd::StatisticsRequest& request,
                                      const rd::DesignRow& row) {
    const rd::DesignRequest& d = request.design;
    rd::AnalyzeRequest pair;
    pair.r1 = row.r1_ohm;
    pair.r2 = row.r2_ohm;
    pair.model.topology = d.topology;
    pair.model.vs = d.vs;
    pair.model.ipin = d.ipin;
    // Tolerances are found by exact comparison of ohms, so the row must carry the same doubles
    // that BuildCandidates yields. Without a match the model keeps its initial tolerance; with
    // several, the last one wins. When R1 equals R2, one candidate fills both sides.
    for (const rd::Candidate& c : rd::BuildCandidates(d, false)) {
        if (c.ohms == row.r1_ohm) pair.model.t1 = c.tolR1;
        if (c.ohms == row.r2_ohm) pair.model.t2 = c.tolR2;
    }
    pair.drift1 = d.drift1;
    pair.drift2 = d.drift2;
    pair.temp = request.temperatures;
    pair.vout = d.vout;
    pair.window = d.window;
    pair.monteCarlo.samples = request.acceptance.monteCarlo.samples;
    pair.monteCarlo.seed = request.acceptance.monteCarlo.seed;
    pair.monteCarlo.distribution = request.acceptance.monteCarlo.distribution;
    pair.minYieldPct = request.acceptance.minYieldPct;
    return pair;
}

bool WriteListingReport(const std::string& path, const rd::StatisticsRequest& request,
                        const rd::AcceptanceResult& result, std::optional<double> toleranceClass,
                        std::string* error) {
    // Must come before the calls to front() below, which are undefined on an empty vector.
    if (result.design.rows.empty()) {
        if (error) *error = "no pair fits, so there is no report to write";
        return false;
    }

    // Stays null when the caller already runs an application; otherwise it owns the new one until
    // this function returns, after the PDF is done.
    std::unique_ptr<QGuiApplication> app;
    if (QCoreApplication::instance() == nullptr) {
        // Without a display: the offscreen platform, unless the caller named one.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        // QGuiApplication keeps references to argc and argv, so they must outlive it; static
        // storage ensures that.
        static int argc = 1;
        static char name[] = "rezmora-calc";
        static char* argv[] = {name, nullptr};
        app = std::make_unique<QGuiApplication>(argc, argv);
    }
    const QLocale locale;
    UseReportLanguage(locale);
    ReportInput input;
    input.request = request;
    input.result = result;
    input.pairRequest = ListingPairRequest(request, result.design.rows.front());
    // A pair with a leg of two: every resistor at the tolerance the listing gave it.
    const std::optional<rd::RowParts>& parts = result.design.rows.front().parts;
    // One leg that is not Single is enough to pass the legs explicitly; a row without parts, or
    // with two Single legs, needs only the pair request.
    input.details =
        parts && (parts->r1.form != rd::LegForm::Single || parts->r2.form != rd::LegForm::Single)
            ? rd::RunPairDetails(input.pairRequest, rd::LegsOfRow(request.design, *parts))
            : rd::RunPairDetails(input.pairRequest);
    input.made = QDateTime::currentDateTime();
    input.toleranceClass = toleranceClass;
    QString message;
    if (!WriteReportPdf(QString::fromStdString(path), input, locale, &message)) {
        if (error) *error = message.toStdString();
        return false;
    }
    return true;
}

}  // namespace rezmora::report
