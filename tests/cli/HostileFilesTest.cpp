// Files that are no board, stock list or regulator library, given to the installed command as a
// script would: each run ends with the status of bad input and a message naming the file and
// what it is. Each runs as a child process with its memory capped and a time limit, so that a
// reader that blocks or reads without end fails here instead of hanging the suite.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "cli/CalcCommand.h"
#include "tests/support/TempFiles.h"

namespace fs = std::filesystem;
using rezmora::cli::ExitBadInput;
using rezmora::testsupport::TempDir;

namespace {

struct CalcRun {
    bool finished = false;  // ended by itself within the time
    int status = -1;
    std::string output;  // standard output and error together
};

struct Environment {
    const char* name;
    std::string value;
};

// rezmora-calc with `args` in `folder`, its address space capped (except under the sanitizers,
// which reserve far more for themselves) and killed after `limit`.
CalcRun RunCalcIn(const fs::path& folder, const std::vector<std::string>& args,
                  const std::vector<Environment>& environment,
                  std::chrono::milliseconds limit = std::chrono::seconds(10)) {
    int fds[2];
    if (pipe(fds) != 0) return {};
    const pid_t pid = fork();
    if (pid < 0) return {};
    if (pid == 0) {
        close(fds[0]);
        dup2(fds[1], STDOUT_FILENO);
        dup2(fds[1], STDERR_FILENO);
        close(fds[1]);
        if (chdir(folder.c_str()) != 0) _exit(127);
        for (const Environment& e : environment) setenv(e.name, e.value.c_str(), 1);
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
        const rlimit memory{rlim_t{512} << 20, rlim_t{512} << 20};
        setrlimit(RLIMIT_AS, &memory);
#endif
        std::vector<std::string> words{REZMORA_CALC_PATH};
        words.insert(words.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (std::string& word : words) argv.push_back(word.data());
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    close(fds[1]);
    CalcRun run;
    const auto deadline = std::chrono::steady_clock::now() + limit;
    bool ended = false;
    while (!ended) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) break;
        pollfd wait{fds[0], POLLIN, 0};
        if (poll(&wait, 1, static_cast<int>(left.count())) <= 0) continue;
        char buffer[4096];
        const ssize_t n = read(fds[0], buffer, sizeof buffer);
        if (n > 0) {
            run.output.append(buffer, static_cast<std::size_t>(n));
        } else {
            ended = true;
        }
    }
    close(fds[0]);
    if (!ended) kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    run.finished = ended && WIFEXITED(status);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (!run.finished) run.output += ended ? "[ended by a signal]" : "[killed: still running]";
    return run;
}

void Write(const fs::path& file, const std::string& text) {
    std::ofstream(file, std::ios::binary) << text;
}

struct Hostile {
    const char* name;
    std::function<void(const fs::path&)> make;  // puts it at the path given
    const char* problem;                        // what the message says of it
    const char* asStockList = nullptr;          // ... where a stock list's reader says otherwise
};

std::string DeepTableHeader() {
    std::string key = "[a";
    for (int k = 1; k < 50000; ++k) key += ".a";
    return key + "]\n";
}

const Hostile HostileFiles[] = {
    // 100 KB, far below every cap: the TOML parser recursed once per key.
    {"a table header 50000 keys deep", [](const fs::path& p) { Write(p, DeepTableHeader()); },
     ":1: nests tables, arrays or dotted keys more than 32 levels deep",
     "line 1: longer than 1000 characters"},
    {"a device that never ends", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); },
     "is a device, not a"},
    {"a device of random bytes", [](const fs::path& p) { fs::create_symlink("/dev/urandom", p); },
     "is a device, not a"},
    {"a named pipe without a writer", [](const fs::path& p) { mkfifo(p.c_str(), 0600); },
     "is a named pipe, not a"},
    {"a folder", [](const fs::path& p) { fs::create_directory(p); }, "is a folder, not a"},
    {"a symbolic link to itself", [](const fs::path& p) { fs::create_symlink(p.filename(), p); },
     "Too many levels of symbolic links"},
};

const std::vector<std::string> Design3V3 = {"design",   "--vout", "3.3",   "--window", "5%",
                                            "--vsense", "0.8",    "--tol", "1%"};

std::vector<std::string> Plus(std::vector<std::string> args, const std::vector<std::string>& more) {
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

// A reader of a file the user names: the hostile file goes at `target` in the folder the
// command runs in, and the message names it with `named`.
struct Reader {
    const char* name;
    const char* target;
    std::vector<std::string> args;
    const char* named;
    bool stockList = false;
    // REZMORA_DATA_DIR names the folder's `target` instead of the shipped library's folder.
    bool dataDir = false;
};

const Reader Readers[] = {
    {"board FILE", "board.toml", {"board", "board.toml"}, "rezmora-calc: board.toml"},
    {"--values", "stock.txt", Plus(Design3V3, {"--values", "stock.txt"}), "--values: ", true},
    {"--bom", "values.txt",
     Plus(Design3V3, {"--series", "E24", "--legs", "2", "--bom", "values.txt"}), "--bom: ", true},
    {"a board's bom key", "values.txt", {"board", "bom.toml"}, "bom.toml:1: bom: ", true},
    {"the user's regulators",
     "xdg/rezmora/regulators.toml",
     {"regulators"},
     "xdg/rezmora/regulators.toml"},
    {"a --regulator run",
     "xdg/rezmora/regulators.toml",
     {"design", "--vout", "5", "--window", "5%", "--regulator", "LM317", "--series", "E24", "--tol",
      "1%"},
     "--regulator: "},
    {"REZMORA_DATA_DIR's library",
     "data/regulators.toml",
     {"regulators"},
     "data/regulators.toml",
     false,
     true},
};

const char* BoardWithValues = R"(bom = "values.txt"
vsense = 0.8
window = "3%"
[[rail]]
name = "A"
vout = 3.3
)";

}  // namespace

TEST(HostileFiles, every_reader_of_the_command_refuses_them_by_name_at_once) {
    for (const Reader& reader : Readers) {
        for (const Hostile& hostile : HostileFiles) {
            SCOPED_TRACE(std::string(reader.name) + ", " + hostile.name);
            const TempDir dir;
            const fs::path file = dir.path() / reader.target;
            fs::create_directories(file.parent_path());
            hostile.make(file);
            Write(dir.path() / "bom.toml", BoardWithValues);
            const CalcRun run =
                RunCalcIn(dir.path(), reader.args,
                          {{"REZMORA_DATA_DIR", reader.dataDir ? (dir.path() / "data").string()
                                                               : REZMORA_TEST_DATA_DIR},
                           {"XDG_DATA_HOME", (dir.path() / "xdg").string()}});
            ASSERT_TRUE(run.finished) << run.output;
            EXPECT_EQ(run.status, ExitBadInput) << run.output;
            const std::string problem =
                reader.stockList && hostile.asStockList ? hostile.asStockList : hostile.problem;
            EXPECT_NE(run.output.find(reader.named), std::string::npos) << run.output;
            EXPECT_NE(run.output.find(fs::path(reader.target).filename().string()),
                      std::string::npos)
                << run.output;
            EXPECT_NE(run.output.find(problem), std::string::npos) << run.output;
        }
    }
}

// REZMORA_DATA_DIR naming a file of no folder, and a board's bom key naming a file with a NUL
// in its name, which the system would read as the name before it: a file that is there.
TEST(HostileFiles, a_data_folder_that_is_none_and_a_name_with_a_nul_are_refused_by_name) {
    for (const Hostile& hostile : HostileFiles) {
        SCOPED_TRACE(hostile.name);
        const TempDir dir;
        hostile.make(dir.path() / "data");
        const CalcRun run = RunCalcIn(dir.path(), {"regulators"},
                                      {{"REZMORA_DATA_DIR", (dir.path() / "data").string()},
                                       {"XDG_DATA_HOME", (dir.path() / "xdg").string()}});
        ASSERT_TRUE(run.finished) << run.output;
        EXPECT_EQ(run.status, ExitBadInput) << run.output;
        EXPECT_NE(run.output.find("REZMORA_DATA_DIR names " + (dir.path() / "data").string() +
                                  ", which "),
                  std::string::npos)
            << run.output;
    }

    const TempDir dir;
    Write(dir.path() / "values.txt", "10k 1%\n");
    std::string board = BoardWithValues;
    board.replace(board.find("values.txt"), 10, "values.txt\\u0000x");
    Write(dir.path() / "bom.toml", board);
    const CalcRun run =
        RunCalcIn(dir.path(), {"board", "bom.toml"}, {{"REZMORA_DATA_DIR", REZMORA_TEST_DATA_DIR}});
    ASSERT_TRUE(run.finished) << run.output;
    EXPECT_EQ(run.status, ExitBadInput) << run.output;
    EXPECT_NE(run.output.find("bom.toml:1: bom: '"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("values.txt"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("holds a NUL character"), std::string::npos) << run.output;
}
