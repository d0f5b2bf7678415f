// The installed command as scripts run it: a real process with real standard streams.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "cli/CalcCommand.h"

extern char** environ;

using namespace rezmora::cli;

namespace {

struct Finished {
    int status;
    std::string err;
};

// Runs rezmora-calc with its standard output going to the file at outputPath and returns its
// exit status and what it wrote to standard error.
Finished RunCalcProcess(const char* outputPath, std::vector<std::string> args) {
    int errPipe[2];
    if (pipe(errPipe) != 0) return {-1, "no pipe"};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outputPath, O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, errPipe[1], STDERR_FILENO);
    posix_spawn_file_actions_addclose(&actions, errPipe[0]);
    posix_spawn_file_actions_addclose(&actions, errPipe[1]);

    std::string program = REZMORA_CALC_PATH;
    std::vector<char*> argv{program.data()};
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(errPipe[1]);

    std::string err;
    char buffer[4096];
    for (ssize_t n; (n = read(errPipe[0], buffer, sizeof buffer)) > 0;) {
        err.append(buffer, static_cast<std::size_t>(n));
    }
    close(errPipe[0]);
    if (spawned != 0) return {-1, "not started"};
    int status = 0;
    waitpid(pid, &status, 0);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, err};
}

TEST(CalcProcess, output_to_a_full_disk_is_reported_with_its_own_status) {
    // A listing that overflows the stream's buffer, a line that waits in it until the end, and
    // the help text.
    const std::vector<std::string> commands[] = {
        {"reverse", "2", "1", "3", "--tol", "1%"},
        {"forward", "1", "1"},
        {"--help"},
    };
    for (const auto& args : commands) {
        const Finished run = RunCalcProcess("/dev/full", args);
        EXPECT_EQ(run.status, ExitWriteFailed) << args[0];
        EXPECT_EQ(run.err, "rezmora-calc: the results could not be written\n") << args[0];
    }
}

TEST(CalcProcess, output_that_is_written_keeps_the_status_of_the_results) {
    const Finished listed = RunCalcProcess("/dev/null", {"reverse", "2", "1", "3", "--tol", "1%"});
    EXPECT_EQ(listed.status, ExitResults);
    EXPECT_EQ(listed.err, "");

    // Nothing reaches the full disk when the input is refused.
    const Finished refused = RunCalcProcess("/dev/full", {"forward", "", "1"});
    EXPECT_EQ(refused.status, ExitBadInput);
    EXPECT_EQ(refused.err, "rezmora-calc: R1 is empty\n");
}

}  // namespace

// The report of `design --report`: the first pair of the order, as the listing ran it, read back
// with pdftotext; a file that cannot be written is bad input, with its reason.
TEST(CalcProcess, design_report_holds_the_first_pair_of_the_order) {
    char dir[] = "/tmp/rezmora-report-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string csv = std::string(dir) + "/rows.csv";
    const std::string pdf = std::string(dir) + "/report.pdf";
    close(open(csv.c_str(), O_WRONLY | O_CREAT, 0600));
    const std::vector<std::string> design = {
        "design",       "--vout", "3.3",          "--window", "3.2:3.5",  "--vsense", "0.8",
        "--vsense-min", "0.788",  "--vsense-max", "0.812",    "--series", "E96",      "--tol",
        "1%",           "--sort", "margin",       "--top",    "5",        "--format", "csv"};
    std::vector<std::string> args = design;
    args.insert(args.end(), {"--report", pdf});
    const Finished run = RunCalcProcess(csv.c_str(), args);
    ASSERT_EQ(run.status, ExitResults) << run.err;

    // The first row's marking codes (third and fourth columns) name its pair.
    std::string rows;
    {
        FILE* file = fopen(csv.c_str(), "r");
        ASSERT_NE(file, nullptr);
        char buffer[4096];
        for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, file)) > 0;)
            rows.append(buffer, n);
        fclose(file);
    }
    const std::size_t first = rows.find('\n') + 1;
    std::vector<std::string> cells;
    for (std::size_t at = first, next; cells.size() < 4; at = next + 1) {
        next = rows.find(',', at);
        cells.push_back(rows.substr(at, next - at));
    }
    std::string text;
    {
        FILE* pipe = popen(("pdftotext -enc UTF-8 " + pdf + " -").c_str(), "r");
        ASSERT_NE(pipe, nullptr);
        char buffer[4096];
        for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;)
            text.append(buffer, n);
        pclose(pipe);
    }
    EXPECT_NE(text.find("R1 " + cells[2] + ", R2 " + cells[3]), std::string::npos)
        << cells[2] << " " << cells[3] << " not in:\n"
        << text;

    args = design;
    args.insert(args.end(), {"--report", std::string(dir) + "/missing/report.pdf"});
    const Finished unwritable = RunCalcProcess("/dev/null", args);
    EXPECT_EQ(unwritable.status, ExitBadInput);
    EXPECT_NE(unwritable.err.find("rezmora-calc: --report"), std::string::npos) << unwritable.err;

    std::remove(csv.c_str());
    std::remove(pdf.c_str());
    rmdir(dir);
}
