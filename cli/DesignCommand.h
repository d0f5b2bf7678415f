#pragma once
// rezmora-calc design: every pair of standard (or stocked) values whose worst-case output stays
// inside a window, through the design engine.

#include <memory>
#include <ostream>

namespace CLI {
class App;
}

namespace rezmora::cli {

class DesignCommand {
public:
    // Adds the `design` command and its options to app.
    explicit DesignCommand(CLI::App& app);
    ~DesignCommand();
    DesignCommand(const DesignCommand&) = delete;
    DesignCommand& operator=(const DesignCommand&) = delete;

    // Whether the parsed command line chose `design`.
    bool Chosen() const;
    // Lists the pairs to out (notes and errors to err) and returns the exit status: results,
    // no pair fits, or bad input.
    int Run(std::ostream& out, std::ostream& err) const;

private:
    struct Options;
    std::unique_ptr<Options> options_;
    CLI::App* command_;
};

std::unique_ptr<DesignCommand> AddDesignCommand(CLI::App& app);

}  // namespace rezmora::cli
