#pragma once
// rezmora-calc: the forward calculation and the reverse search for scripts and batch work.

#include <ostream>
#include <string>
#include <vector>

namespace rezmora::cli {

// The exit statuses scripts can rely on.
enum ExitStatus : int {
    ExitResults = 0,      // results were printed
    ExitNoFit = 1,        // the reverse search found no pair inside the window
    ExitBadInput = 2,     // empty or unreadable value, division by zero, failed check, usage error
    ExitWriteFailed = 3,  // the results could not be written
};

// Runs one command line (without the program name), printing results to out and diagnostics to
// err, and returns the exit status.
int RunCalc(std::vector<std::string> args, std::ostream& out, std::ostream& err);

}  // namespace rezmora::cli
