#pragma once
// rezmora-calc board: every rail of a board file designed at once, one pair per rail chosen so
// that the board needs the fewest values, then the largest smallest margin, then the fewest
// resistors, with the bill of materials that choice makes.

#include <optional>
#include <ostream>
#include <string>

namespace CLI {
class App;
}

namespace rezmora::cli {

class BoardCommand {
public:
    // Adds the `board` command and its options to app.
    explicit BoardCommand(CLI::App& app);
    ~BoardCommand();
    BoardCommand(const BoardCommand&) = delete;
    BoardCommand& operator=(const BoardCommand&) = delete;

    // Whether the parsed command line chose `board`.
    bool Chosen() const;
    // Designs the board and returns the exit status: results, no fit (a rail without a pair,
    // named with its closest misses) or bad input (a board file refused, with file, line and
    // key on err).
    int Run(std::ostream& out, std::ostream& err) const;

private:
    std::string file_;
    std::string format_ = "text";
    std::optional<std::string> top_;
    CLI::App* command_;
};

}  // namespace rezmora::cli
