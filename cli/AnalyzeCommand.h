#pragma once
// rezmora-calc analyze: one resistor pair seen by every method at once, the guaranteed worst
// case, the RSS band and a Monte Carlo run, and with an output window whether each accepts it.

#include <memory>
#include <ostream>

namespace CLI {
class App;
}

namespace rezmora::cli {

class AnalyzeCommand {
public:
    // Adds the `analyze` command and its options to app.
    explicit AnalyzeCommand(CLI::App& app);
    ~AnalyzeCommand();
    AnalyzeCommand(const AnalyzeCommand&) = delete;
    AnalyzeCommand& operator=(const AnalyzeCommand&) = delete;

    // Whether the parsed command line chose `analyze`.
    bool Chosen() const;
    // Prints the analysis to out and returns the exit status: results, or bad input with the
    // message on err.
    int Run(std::ostream& out, std::ostream& err) const;

private:
    struct Options;
    std::unique_ptr<Options> options_;
    CLI::App* command_;
};

std::unique_ptr<AnalyzeCommand> AddAnalyzeCommand(CLI::App& app);

}  // namespace rezmora::cli
