/*
 * Runs the board command on TOML files and checks what it prints, its messages and its exit
 * status: 0 when the rails get their pairs, 1 when a rail has none and 2 when the input is
 * refused. The fixture points the program at the test data once for the suite and gives each test
 * a directory of its own, into which Write puts the board file that Calc then reads. One test
 * lowers the memory limit and so does its work in a child process, which hands its outcome back as
 * text.
 */
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include "tests/cli/CalcRun.h"
#include "tests/support/ChildProcess.h"

using namespace rezmora::cli::test;
namespace fs = std::filesystem;

namespace {

const std::string Example = std::string(REZMORA_TEST_DATA_DIR) + "/../examples/board.toml";

class BoardCommand : public ::testing::Test {
protected:
    // Runs once, before the suite's first test. The variables belong to the whole process and stay
    // set afterwards. XDG_DATA_HOME names a directory that is not meant to exist, so data in the
    // user's own home cannot change the results.
    static void SetUpTestSuite() {
        setenv("REZMORA_DATA_DIR", REZMORA_TEST_DATA_DIR, 1);
        setenv("XDG_DATA_HOME", "/nonexistent/rezmora-tests", 1);
    }

    void SetUp() override {
        // mkdtemp replaces the six X's in place, so it needs a writable string that ends in them;
        // afterwards `pattern` holds the name of the directory it made.
        std::string pattern = (fs::temp_directory_path() / "rezmora-board.XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        dir_ = pattern;
    }
    void TearDown() override {
        // With an error code remove_all does not throw, so a failed cleanup cannot fail a test
        // that passed.
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    // The file name is the same on each call, so a second Write in a test replaces the first board
    // and both returned paths name the new text. The stream is a temporary that closes at the end
    // of its statement, so the text is on disk before the path is returned.
    std::string Write(const std::string& text) const {
        const fs::path file = dir_ / "board.toml";
        std::ofstream(file) << text;
        return file.string();
    }

    fs::path dir_;
};

TEST_F(BoardCommand, the_example_board_names_every_rail_and_its_proven_optimum) {
    const Outcome text = Calc({"board", Example});
    ASSERT_EQ(text.status, 0) << text.err;
    // The line break before the name and the space after it tie the match to the start of a line,
    // so a rail mentioned elsewhere in the output does not count.
    for (const char* rail : {"3V3", "1V8", "1V2", "5V", "12V"}) {
        EXPECT_NE(text.out.find(std::string("\n") + rail + " "), std::string::npos) << rail;
    }
    EXPECT_NE(text.out.find("Bill of materials"), std::string::npos);
    EXPECT_NE(text.out.find("(on the board)"), std::string::npos);
    EXPECT_NE(text.out.find("proven optimum"), std::string::npos) << text.out;

    const Outcome json = Calc({"board", Example, "--format", "json"});
    ASSERT_EQ(json.status, 0) << json.err;
    for (const char* key : {"\"rails\": [", "{\"name\":\"12V\",\"r1_ohm\":", "\"bom\": [",
                            "\"used_in\":[{\"rail\":", "\"distinct_values\": ", "\"new_values\": ",
                            "\"proven\": true", "\"rails_without_pair\": []"}) {
        EXPECT_NE(json.out.find(key), std::string::npos) << key;
    }
    EXPECT_EQ(json.out.back(), '\n');

    // A record a rail: the header and five lines; the count goes to stderr.
    const Outcome csv = Calc({"board", Example, "--format", "csv"});
    ASSERT_EQ(csv.status, 0) << csv.err;
    ASSERT_EQ(csv.lines().size(), 6u);
    EXPECT_EQ(csv.lines()[0].rfind("name,r1_ohm,r2_ohm,", 0), 0u);
    EXPECT_EQ(csv.lines()[1].rfind("3V3,", 0), 0u);
    EXPECT_NE(csv.err.find("proven optimum"), std::string::npos);
    const Outcome jsonl = Calc({"board", Example, "--format", "jsonl"});
    // JSON lines have no header, so five rails make five lines and the last rail is at index 4,
    // where CSV would have it at 5.
    ASSERT_EQ(jsonl.lines().size(), 5u);
    EXPECT_EQ(jsonl.lines()[4].rfind("{\"name\":\"12V\",", 0), 0u);
}

// Two rails of legs in parallel whose best board needs pairs a per-rail limit of 1 leaves out:
// the text and the JSON both say which limit kept the board from its proof.
TEST_F(BoardCommand, a_board_not_proven_says_which_limit_stopped_the_proof) {
    const std::string rails =
        "vsense = 0.8\nwindow = \"2%\"\nseries = \"E12\"\nrange = \"1k:10k\"\ntol = \"1%\"\n"
        "legs = 2\nleg-forms = \"parallel\"\n[[rail]]\nname = \"3V3\"\nvout = 3.3\n"
        "[[rail]]\nname = \"5V\"\nvout = 5.0\n";
    const struct {
        const char* limit;  // the board's key
        const char* says;
        const char* because;
    } cases[] = {
        {"", "proven optimum", "\"not_proven_because\": []"},
        {"per-rail-limit = 1\n", "not proven; a better board may use pairs left out of 3V3",
         "\"not_proven_because\": [\"rails-cut\"]"},
        {"time-limit = 1e-9\n", "the time limit ended its listing",
         "\"not_proven_because\": [\"time-limit\"]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.limit);
        // The limit goes in front because in TOML a key after a [[rail]] header belongs to that
        // rail; at the end of the text it would become a key of the 5V rail.
        const std::string file = Write(c.limit + rails);
        const Outcome text = Calc({"board", file});
        EXPECT_NE(text.out.find(c.says), std::string::npos) << text.out;
        const Outcome json = Calc({"board", file, "--format", "json"});
        EXPECT_NE(json.out.find(c.because), std::string::npos) << json.out;
    }
}

TEST_F(BoardCommand, a_rail_without_a_pair_is_named_with_its_misses_and_exits_1) {
    // A ratio of 3.125 turns 0.8 V into 3.3 V, and 5 % resistors alone swing that from about 3.06
    // to 3.56 V. This fits the 15 % window of 2.805 to 3.795 V but not the 1 % window of 3.267 to
    // 3.333 V, so one rail is solved and the other is not.
    const std::string file = Write(R"(vsense = 0.8
series = "E24"
tol = "5%"
[[rail]]
name = "easy"
vout = 3.3
window = "15%"
[[rail]]
name = "tight"
vout = 3.3
window = "1%"
)");
    const Outcome text = Calc({"board", file, "--top", "2"});
    // One rail without a pair is enough for status 1, though the other rail's result is still
    // printed.
    EXPECT_EQ(text.status, 1);
    EXPECT_NE(text.out.find("\neasy "), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("Rail tight: no pair"), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("Closest misses"), std::string::npos);
    const Outcome json = Calc({"board", file, "--format", "json", "--top", "2"});
    EXPECT_EQ(json.status, 1);
    EXPECT_NE(json.out.find("\"rails_without_pair\": [\n    {\"name\":\"tight\","
                            "\"closest_misses\":[{"),
              std::string::npos)
        << json.out;
}

// A rail no pair passes the filters of has no miss: the note names its own filters.
TEST_F(BoardCommand, a_rail_without_misses_names_its_own_filters) {
    // The settings above the first [[rail]] hold for all three rails. No bom is given, so every
    // value is new and a limit of 0 new values rules out each pair; the last rail is held to a
    // total of 10 ohms.
    const std::string file = Write(R"(vsense = 0.8
series = "E24"
tol = "1%"
window = "4%"
[[rail]]
name = "fine"
vout = 3.3
[[rail]]
name = "none-new"
vout = 3.3
max-new = 0
[[rail]]
name = "small"
vout = 1.8
rtot-max = 10
)");
    const Outcome text = Calc({"board", file});
    EXPECT_EQ(text.status, 1);
    EXPECT_NE(text.out.find("\nRail none-new: no pair keeps the worst case inside its window "
                            "and adds at most 0 values to the board.\nNo pair adds at most 0 "
                            "values to the board at all: with no board values (bom), every "
                            "value of a pair is new.\n"),
              std::string::npos)
        << text.out;
    EXPECT_NE(text.out.find("\nRail small: no pair keeps the worst case inside its window "
                            "within its current and resistance limits.\nNo pair meets its "
                            "current and resistance limits at all.\n"),
              std::string::npos)
        << text.out;
}

TEST_F(BoardCommand, a_refused_file_names_its_line_rail_and_key_and_exits_2) {
    const std::string file = Write(
        "vsense = 0.8\nwindow = \"4%\"\n[[rail]]\nname = \"A\"\n"
        "vout = \"3.3 V\"\n");
    const Outcome bad = Calc({"board", file});
    EXPECT_EQ(bad.status, 2);
    // The bad value is on the fifth line: vsense, window, the [[rail]] header and the name come
    // before it.
    EXPECT_NE(bad.err.find(file + ":5: rail A: vout: '3.3 V'"), std::string::npos) << bad.err;
    EXPECT_EQ(Calc({"board", dir_.string() + "/none.toml"}).status, 2);
    EXPECT_EQ(Calc({"board", Example, "--format", "xml"}).status, 2);
    EXPECT_EQ(Calc({"board", Example, "--top", "0"}).status, 2);
    // A rail keeps five closest misses: a larger count is refused, not shown as five.
    const Outcome six = Calc({"board", Example, "--top", "6"});
    EXPECT_EQ(six.status, 2);
    EXPECT_NE(six.err.find("--top: '6' is more than the 5 closest misses a rail keeps"),
              std::string::npos)
        << six.err;
    EXPECT_EQ(Calc({"board", Example, "--top", "5"}).status, 0);
}

// The system reads a file's name up to its first NUL: a board's file names that hold one are
// refused with the key, never read as the name before it.
TEST_F(BoardCommand, a_nul_in_a_file_name_of_the_board_is_refused_not_cut) {
    std::ofstream(dir_ / "stock.txt") << "10k 1%\n4.7k 1%\n";
    const std::string head = "vsense = 0.8\nwindow = \"3%\"\ntol = \"1%\"\n";
    for (const std::string key : {"bom", "values"}) {
        SCOPED_TRACE(key);
        const std::string named = Write(head + key +
                                        " = \"stock.txt\"\n[[rail]]\nname = \"A\"\n"
                                        "vout = 3.3\n");
        // The plain name has to work first, or the refusal below would prove nothing. Any status
        // but 2 will do, since whether a pair is found does not matter here.
        EXPECT_NE(Calc({"board", named}).status, 2);
        // The doubled backslash writes the six characters of a TOML escape, so the file itself
        // holds no NUL; it appears only when the string is parsed. The message shows it as a
        // question mark.
        const std::string file = Write(head + key +
                                       " = \"stock.txt\\u0000garbage\"\n[[rail]]\nname = "
                                       "\"A\"\nvout = 3.3\n");
        const Outcome cut = Calc({"board", file});
        EXPECT_EQ(cut.status, 2);
        EXPECT_NE(cut.err.find(file + ":4: "), std::string::npos) << cut.err;
        EXPECT_NE(cut.err.find(key + ": '"), std::string::npos) << cut.err;
        EXPECT_NE(cut.err.find("stock.txt?garbage' holds a NUL character"), std::string::npos)
            << cut.err;
    }
}

// A board that needs more memory than there is gets the board's own advice: its keys, never an
// option the board command does not have.
TEST_F(BoardCommand, out_of_memory_names_the_boards_own_keys) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the sanitizers reserve more address space than the cap allows";
#else
    // The range covers 15 decades of 192 values, about 2880 in all, and two legs allow some 4.1
    // million combinations of them, which is meant to exceed the cap set below.
    const std::string file = Write(
        "vsense = 0.8\nwindow = \"3%\"\nseries = \"E192\"\nrange = \"1m:1T\"\nlegs = 2\n"
        "[[rail]]\nname = \"A\"\nvout = 3.3\n");
    const auto child = rezmora::testsupport::RunInChild([&] {
        // The cap is 400 MiB of address space. It is set inside the child because a lowered hard
        // limit cannot be raised again without privileges and would hold for the tests that
        // follow.
        const rlimit memory{rlim_t{400} << 20, rlim_t{400} << 20};
        setrlimit(RLIMIT_AS, &memory);
        const Outcome run = Calc({"board", file});
        return std::to_string(run.status) + " " + run.err;
    });
    ASSERT_TRUE(child.finished) << child.text;
    // The text starts with the exit status the child put in front, so this checks status 2 and the
    // start of the message together.
    EXPECT_EQ(child.text.rfind("2 rezmora-calc: " + file + ": out of memory;", 0), 0u)
        << child.text;
    EXPECT_NE(child.text.find("per-rail-limit"), std::string::npos) << child.text;
    EXPECT_EQ(child.text.find("--top"), std::string::npos) << child.text;
#endif
}

}  // namespace
