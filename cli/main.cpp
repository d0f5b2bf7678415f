#include <iostream>
#include <string>
#include <vector>

#include "cli/CalcCommand.h"
#include "cli/DesignStatistics.h"
#ifdef REZMORA_WITH_REPORT
#include "report/ReportCommand.h"
#endif

int main(int argc, char** argv) {
    // The result lists run to thousands of lines; there is no C stdio output to keep in step.
    std::ios::sync_with_stdio(false);
#ifdef REZMORA_WITH_REPORT
    // Qt starts only when a report is asked for; every other command runs without it.
    rezmora::cli::SetReportWriter(rezmora::report::WriteListingReport);
#endif
    std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    return rezmora::cli::RunCalc(std::move(args), std::cout, std::cerr);
}
