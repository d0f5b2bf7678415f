#pragma once
// rezmora-calc regulators: the regulator library, every part with its numbers and the
// datasheet they come from, the user's own parts included.

#include <memory>
#include <ostream>
#include <string>

namespace CLI {
class App;
}

namespace rezmora::cli {

class RegulatorsCommand {
public:
    // Adds the `regulators` command and its options to app.
    explicit RegulatorsCommand(CLI::App& app);
    ~RegulatorsCommand();
    RegulatorsCommand(const RegulatorsCommand&) = delete;
    RegulatorsCommand& operator=(const RegulatorsCommand&) = delete;

    // Whether the parsed command line chose `regulators`.
    bool Chosen() const;
    // Prints the library to out and returns the exit status: results, or bad input (a library
    // file that cannot be read, an unknown format) with the message on err.
    int Run(std::ostream& out, std::ostream& err) const;

private:
    std::string format_ = "text";
    CLI::App* command_;
};

}  // namespace rezmora::cli
