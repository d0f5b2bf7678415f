// Files that are no case, board, stock list or regulator library, through every reader of a
// file the user names: each is refused with a message that names it, and none hangs, eats
// memory or crashes the reader. Each reader runs in a child process with a time limit, so
// that a fault's return fails here instead of hanging or ending the suite.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>

#include "design/CaseFile.h"
#include "design/DesignOptions.h"
#include "design/RegulatorLibrary.h"
#include "design/TomlNesting.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempFiles.h"
#include "tests/support/WorkedExamples.h"

using namespace rezmora::design;
namespace fs = std::filesystem;
using rezmora::testsupport::RunInChild;
using rezmora::testsupport::TempDir;

namespace {

// The message a read is refused with; "read" where it is not.
template <typename Read>
std::string Refusal(Read read) {
    try {
        read();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "read";
}

// Texts joined by appending: gcc 12 warns falsely of overlapping copies in "..." + text.
std::string Joined(std::initializer_list<std::string_view> parts) {
    std::string text;
    for (std::string_view part : parts) text += part;
    return text;
}

std::string DeepKey(std::size_t parts) {
    std::string key = "a";
    for (std::size_t k = 1; k < parts; ++k) key += ".a";
    return key;
}

struct Hostile {
    const char* name;
    std::function<void(const fs::path&)> make;  // puts it at the path given
    const char* problem;                        // what the message says of it
    const char* asStockList = nullptr;          // ... where a stock list reader says otherwise
};

void Write(const fs::path& file, const std::string& text) {
    std::ofstream(file, std::ios::binary) << text;
}

const Hostile HostileFiles[] = {
    // 100 KB, far below every cap: toml++ recursed once per part.
    {"a table header 50000 keys deep",
     [](const fs::path& p) {
         Write(p, Joined({"[", DeepKey(50000), "]\n"}));
     },
     ":1: nests tables, arrays or dotted keys more than 32 levels deep", "line 1: "},
    {"a named pipe without a writer", [](const fs::path& p) { mkfifo(p.c_str(), 0600); },
     "is a named pipe, not "},
    {"a device that never ends", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); },
     "is a device, not "},
    {"a folder", [](const fs::path& p) { fs::create_directory(p); }, "is a folder, not "},
    // Larger than every cap, as a file in /proc that says it holds nothing may be.
    {"a file past the cap",
     [](const fs::path& p) {
         Write(p, "");
         fs::resize_file(p, (17u << 20));
     },
     "is larger than "},
};

// A reader of a file the user names, as the program reaches it: the file it reads goes at
// `target` (relative to the folder it runs in), and its message names `named`.
struct Reader {
    const char* name;
    const char* target;
    const char* named;
    bool stockList;
    std::function<std::string()> read;
};

DesignOptionTexts WithValues() {
    DesignOptionTexts t = rezmora::testsupport::Regulator3V3Texts();
    t.series.reset();
    t.range.reset();
    t.values = "stock.txt";
    return t;
}

DesignOptionTexts WithBoardValues() {
    DesignOptionTexts t = rezmora::testsupport::Regulator3V3Texts();
    t.legs = "2";
    t.bom = "board-values.txt";
    return t;
}

DesignOptionTexts WithRegulator() {
    DesignOptionTexts t = rezmora::testsupport::Regulator3V3Texts();
    t.vsense.reset();
    t.vsenseMin.reset();
    t.vsenseMax.reset();
    t.regulator = "LM317";
    return t;
}

const Reader Readers[] = {
    {"a case (the designer opens one through it too)", "case.toml", "case.toml:", false,
     [] { return Refusal([] { ReadCaseFile("case.toml"); }); }},
    {"a board", "board.toml", "board.toml:", false,
     [] { return Refusal([] { ReadBoardFile("board.toml"); }); }},
    {"a board's values file", "values.txt", "board.toml:1: bom: ", true,
     [] {
         Write("board.toml",
               "bom = \"values.txt\"\n[[rail]]\nname = \"3V3\"\nvout = 3.3\nwindow = \"5%\"\n"
               "vsense = 0.8\n");
         return Refusal([] { ReadBoardFile("board.toml"); });
     }},
    {"--values", "stock.txt", "--values: 'stock.txt' ", true,
     [] { return Refusal([] { ParseDesignOptions(WithValues()); }); }},
    {"--bom", "board-values.txt", "--bom: 'board-values.txt' ", true,
     [] { return Refusal([] { ParseDesignOptions(WithBoardValues()); }); }},
    {"the user's regulator library", "xdg/rezmora/regulators.toml", "/xdg/rezmora/regulators.toml:",
     false, [] { return Refusal([] { LoadRegulatorLibrary(); }); }},
    {"a --regulator run over the user's library", "xdg/rezmora/regulators.toml",
     "--regulator: ", false, [] { return Refusal([] { ParseDesignOptions(WithRegulator()); }); }},
};

}  // namespace

TEST(HostileFiles, every_reader_refuses_them_by_name_without_hanging_or_crashing) {
    for (const Reader& reader : Readers) {
        for (const Hostile& hostile : HostileFiles) {
            SCOPED_TRACE(std::string(reader.name) + ", " + hostile.name);
            const TempDir dir;
            fs::create_directories((dir.path() / reader.target).parent_path());
            hostile.make(dir.path() / reader.target);
            const auto outcome = RunInChild([&] {
                fs::current_path(dir.path());
                setenv("REZMORA_DATA_DIR", REZMORA_TEST_DATA_DIR, 1);
                setenv("XDG_DATA_HOME", (dir.path() / "xdg").c_str(), 1);
                return reader.read();
            });
            EXPECT_TRUE(outcome.finished) << outcome.text;
            if (!outcome.finished) continue;
            const std::string problem =
                reader.stockList && hostile.asStockList ? hostile.asStockList : hostile.problem;
            EXPECT_NE(outcome.text.find(reader.named), std::string::npos) << outcome.text;
            EXPECT_NE(outcome.text.find(problem), std::string::npos) << outcome.text;
        }
    }
}

namespace {

// The line FindTomlTooDeep names in `text`, 0 where it finds nothing too deep.
std::size_t TooDeepLine(const std::string& text) {
    const auto deep = FindTomlTooDeep(text);
    return deep ? deep->line : 0;
}

std::string Nested(std::size_t depth, const std::string& open, const std::string& inner,
                   const std::string& close) {
    std::string text;
    for (std::size_t k = 1; k < depth; ++k) text += open;
    text += inner;
    for (std::size_t k = 1; k < depth; ++k) text += close;
    return text;
}

std::string FileText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

TEST(TomlNesting, each_way_of_nesting_counts_and_the_line_is_where_it_goes_too_deep) {
    constexpr std::size_t Max = MaxTomlNesting;
    const struct {
        const char* shape;
        std::string (*text)(std::size_t depth);  // nested `depth` levels, from line 3
        std::size_t line;                        // where it goes too deep
    } shapes[] = {
        {"table header",
         [](std::size_t d) {
             return Joined({"[", DeepKey(d), "]\n"});
         },
         3},
        {"array of tables",
         [](std::size_t d) {
             return Joined({"[[", DeepKey(d - 1), "]]\n"});
         },
         3},
        {"dotted key", [](std::size_t d) { return DeepKey(d) + " = 1\n"; }, 3},
        {"key under a header",
         [](std::size_t d) {
             return Joined({"[a.a]\n", DeepKey(d - 2), " = 1\n"});
         },
         4},
        {"arrays",
         [](std::size_t d) {
             return Joined({"x = ", Nested(d, "[", "[]", "]"), "\n"});
         },
         3},
        {"inline tables",
         [](std::size_t d) {
             return Joined({"x = ", Nested(d, "{a = ", "{}", "}"), "\n"});
         },
         3},
        {"dotted keys in an inline table",
         [](std::size_t d) {
             return Joined({"x = {", DeepKey(d - 1), " = 1}\n"});
         },
         3},
        {"tables in arrays over lines",
         [](std::size_t d) {
             std::string text = "x = [\n";
             for (std::size_t level = 2; level < d; ++level) text += level % 2 ? "[" : "{a = ";
             // The innermost level opens and closes at once.
             text += d % 2 ? "[]" : "{}";
             for (std::size_t level = d - 1; level >= 2; --level) text += level % 2 ? "]" : "}";
             return text + "\n]\n";
         },
         4},
    };
    const std::string head = "# a comment [[[[\ntitle = \"x\"\n";
    for (const auto& shape : shapes) {
        SCOPED_TRACE(shape.shape);
        EXPECT_EQ(TooDeepLine(head + shape.text(Max)), 0u);
        EXPECT_EQ(TooDeepLine(head + shape.text(Max + 1)), shape.line);
    }
}

TEST(TomlNesting, strings_comments_and_the_programs_own_files_nest_nothing) {
    const std::string deep = Joined({"[", DeepKey(40), "]"});
    const std::string brackets(40, '[');
    const std::string texts[] = {
        "x = \"" + deep + "\"\n",
        "x = '" + brackets + "'\n",
        "# " + deep + "\n",
        "\"" + DeepKey(40) + "\" = 1\n",
        "x = \"\\\"" + brackets + "\"\n",
        "x = \"\"\"\n" + brackets + "\"\"\n\"\"\"\"\ny = '''\n" + deep + "\n'''\n",
        "x = [1.5, 2.5, 3.25, 1979-05-27T07:32:00.5Z]\n",
        FileText(fs::path(REZMORA_TEST_DATA_DIR) / "regulators.toml"),
        FileText(fs::path(REZMORA_TEST_DATA_DIR).parent_path() / "examples" / "board.toml"),
    };
    for (const std::string& text : texts) {
        EXPECT_EQ(TooDeepLine(text), 0u) << text.substr(0, 200);
    }
    // The lines inside strings count towards the line named.
    EXPECT_EQ(TooDeepLine("x = \"\"\"\n\n\"\"\"\ny = '''\n'''\n" + deep + "\n"), 6u);
}
