// The installed command as scripts run it: a real process with real standard streams.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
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
// exit status and what it wrote to standard error. A run still going after `limit` is killed
// and reported with status -1, so that a run that waits for ever fails its test.
Finished RunCalcProcess(const char* outputPath, std::vector<std::string> args,
                        std::chrono::seconds limit = std::chrono::seconds(120)) {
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
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd wait{errPipe[0], POLLIN, 0};
        if (left.count() <= 0 || poll(&wait, 1, static_cast<int>(left.count())) == 0) {
            if (spawned == 0) kill(pid, SIGKILL);
            err += "[killed: still running]";
            break;
        }
        const ssize_t n = read(errPipe[0], buffer, sizeof buffer);
        if (n <= 0) break;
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
// with pdftotext.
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

    std::remove(csv.c_str());
    std::remove(pdf.c_str());
    rmdir(dir);
}

namespace {

const std::vector<std::string> ReportedDesign = {
    "design",   "--vout", "3.3",   "--window", "8%",    "--vsense", "0.8",
    "--series", "E24",    "--tol", "1%",       "--top", "1"};

bool IsKind(const std::string& path, mode_t kind) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && (info.st_mode & S_IFMT) == kind;
}

}  // namespace

// A report that cannot be written is output that failed, as a listing to a full disk is: its
// own status and the file with the reason, whatever the listing's status; and a device or a
// named pipe is written to as it stands, never replaced by a file.
TEST(CalcProcess, a_report_that_cannot_be_written_ends_with_the_status_of_output_not_written) {
    char dir[] = "/tmp/rezmora-report-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string pipe = std::string(dir) + "/pipe";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    const struct {
        std::string path;
        const char* reason;
        mode_t kind;  // what the path is before and after, 0 where nothing is there
    } cases[] = {
        {"/dev/full", "No space left on device", S_IFCHR},
        {pipe, "no program is reading from it", S_IFIFO},
        {dir, "Is a directory", S_IFDIR},
        {std::string(dir) + "/missing/report.pdf", "No such file or directory", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        std::vector<std::string> args = ReportedDesign;
        args.insert(args.end(), {"--report", c.path});
        const Finished run = RunCalcProcess("/dev/null", args, std::chrono::seconds(60));
        EXPECT_EQ(run.status, ExitWriteFailed) << run.err;
        EXPECT_NE(run.err.find("rezmora-calc: --report " + c.path +
                               ": the report could not be written: " + c.reason),
                  std::string::npos)
            << run.err;
        if (c.kind) {
            EXPECT_TRUE(IsKind(c.path, c.kind)) << "the report replaced " << c.path;
        }
    }

    // A program that reads the pipe gets the whole report.
    std::string read;
    std::thread reader([&] {
        FILE* file = fopen(pipe.c_str(), "r");
        if (!file) return;
        char buffer[4096];
        for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, file)) > 0;)
            read.append(buffer, n);
        fclose(file);
    });
    std::vector<std::string> args = ReportedDesign;
    args.insert(args.end(), {"--report", pipe});
    const Finished run = RunCalcProcess("/dev/null", args, std::chrono::seconds(60));
    if (run.status != ExitResults) {
        // Nothing came to the reader's open: end it.
        close(open(pipe.c_str(), O_WRONLY | O_NONBLOCK));
    }
    reader.join();
    EXPECT_EQ(run.status, ExitResults) << run.err;
    EXPECT_EQ(read.rfind("%PDF-", 0), 0u);
    EXPECT_NE(read.find("%%EOF"), std::string::npos);
    EXPECT_TRUE(IsKind(pipe, S_IFIFO));

    std::remove(pipe.c_str());
    rmdir(dir);
}
