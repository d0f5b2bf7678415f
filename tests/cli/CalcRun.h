/*
 * Runs the command line inside the test process and hands a test the exit status and both output
 * streams as plain values.
 */
#pragma once

#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "cli/CalcCommand.h"

namespace rezmora::cli::test {

// What one in-process run of the command line left behind.
struct Outcome {
    int status;
    std::string out;
    std::string err;

    // Empty lines in the middle are kept; the newline that ends the text adds no empty last entry.
    std::vector<std::string> lines() const {
        std::vector<std::string> result;
        std::istringstream in(out);
        for (std::string line; std::getline(in, line);) result.push_back(line);
        return result;
    }
};

inline Outcome Calc(std::vector<std::string> args) {
    std::ostringstream out;
    std::ostringstream err;
    const int status = RunCalc(std::move(args), out, err);
    return {status, out.str(), err.str()};
}

}  // namespace rezmora::cli::test
