#pragma once
// The report for the command line, behind an interface of standard types: the command line
// stays free of Qt in its own code, and only a run that asks for a report starts Qt.

#include <optional>
#include <string>

#include "design/Acceptance.h"
#include "design/Analysis.h"

namespace rezmora::report {

// A listed row's pair under the listing's inputs, each resistor at the tolerance the listing
// judged it at (drift included), for its details.
rezmora::design::AnalyzeRequest ListingPairRequest(
    const rezmora::design::StatisticsRequest& request, const rezmora::design::DesignRow& row);

// Writes the report of the listing's first row to `path` as a PDF: starts a QGuiApplication
// (on the offscreen platform unless QT_QPA_PLATFORM names one) when none runs, in the system's
// language and page size. False with the reason in *error when there is no row or the file
// cannot be written.
bool WriteListingReport(const std::string& path, const rezmora::design::StatisticsRequest& request,
                        const rezmora::design::AcceptanceResult& result,
                        std::optional<double> toleranceClass, std::string* error);

}  // namespace rezmora::report
