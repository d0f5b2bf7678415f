#include "design/CaseFile.h"

#include <toml++/toml.h>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <system_error>
#include <utility>
#include <vector>

#include "design/FileRead.h"
#include "design/TextFormat.h"
#include "design/TomlNesting.h"

namespace rezmora::design {

namespace {

// What a key's value may be written as in the file.
enum class Kind {
    Text,    // a string only: words, intervals, percentages
    Number,  // a string or a number
    Path,    // a string, a file name relative to the case's folder
    Board,   // a file name or an array of values
    Flag,    // true or false
};

using TextField = std::optional<std::string>& (*)(CaseTexts&);
using FlagField = bool& (*)(CaseTexts&);

template <std::optional<std::string> DesignOptionTexts::*Member>
std::optional<std::string>& DesignText(CaseTexts& c) {
    return c.design.*Member;
}
template <std::optional<std::string> StatisticsOptionTexts::*Member>
std::optional<std::string>& StatisticsText(CaseTexts& c) {
    return c.statistics.*Member;
}
bool& DistinctRatios(CaseTexts& c) { return c.design.distinctRatios; }
bool& FindClass(CaseTexts& c) { return c.statistics.findClass; }

struct CaseKey {
    std::string_view name;
    Kind kind;
    TextField text = nullptr;
    FlagField flag = nullptr;
    bool statistics = false;  // an option of the statistics, which a board does not take
};

using D = DesignOptionTexts;
using S = StatisticsOptionTexts;

// In the order the design's usage lists them, which is also the order a case is written in.
const CaseKey CaseKeys[] = {
    {"vout", Kind::Number, &DesignText<&D::vout>},
    {"window", Kind::Text, &DesignText<&D::window>},
    {"vsense", Kind::Number, &DesignText<&D::vsense>},
    {"vsense-min", Kind::Number, &DesignText<&D::vsenseMin>},
    {"vsense-max", Kind::Number, &DesignText<&D::vsenseMax>},
    {"ipin", Kind::Number, &DesignText<&D::ipin>},
    {"ipin-min", Kind::Number, &DesignText<&D::ipinMin>},
    {"ipin-max", Kind::Number, &DesignText<&D::ipinMax>},
    {"topology", Kind::Text, &DesignText<&D::topology>},
    {"series", Kind::Text, &DesignText<&D::series>},
    {"values", Kind::Path, &DesignText<&D::values>},
    {"range", Kind::Text, &DesignText<&D::range>},
    {"exclude", Kind::Text, &DesignText<&D::exclude>},
    {"tol", Kind::Text, &DesignText<&D::tol>},
    {"tol1", Kind::Text, &DesignText<&D::tol1>},
    {"tol2", Kind::Text, &DesignText<&D::tol2>},
    {"idiv-min", Kind::Number, &DesignText<&D::idivMin>},
    {"idiv-max", Kind::Number, &DesignText<&D::idivMax>},
    {"rtot-min", Kind::Number, &DesignText<&D::rtotMin>},
    {"rtot-max", Kind::Number, &DesignText<&D::rtotMax>},
    {"bias-ratio", Kind::Number, &DesignText<&D::biasRatio>},
    {"sort", Kind::Text, &DesignText<&D::sort>},
    {"target-current", Kind::Number, &DesignText<&D::targetCurrent>},
    {"top", Kind::Number, &DesignText<&D::top>},
    {"legs", Kind::Number, &DesignText<&D::legs>},
    {"leg-forms", Kind::Text, &DesignText<&D::legForms>},
    {"bom", Kind::Board, &DesignText<&D::bom>},
    {"max-new", Kind::Number, &DesignText<&D::maxNew>},
    {"regulator", Kind::Text, &DesignText<&D::regulator>},
    {"accept", Kind::Text, &StatisticsText<&S::accept>, nullptr, true},
    {"tcr", Kind::Number, &StatisticsText<&S::tcr>, nullptr, true},
    {"tcr1", Kind::Number, &StatisticsText<&S::tcr1>, nullptr, true},
    {"tcr2", Kind::Number, &StatisticsText<&S::tcr2>, nullptr, true},
    {"temp", Kind::Text, &StatisticsText<&S::temp>, nullptr, true},
    {"dist", Kind::Text, &StatisticsText<&S::dist>, nullptr, true},
    {"samples", Kind::Number, &StatisticsText<&S::samples>, nullptr, true},
    {"seed", Kind::Number, &StatisticsText<&S::seed>, nullptr, true},
    {"find-class", Kind::Flag, nullptr, &FindClass, true},
    {"distinct-ratios", Kind::Flag, nullptr, &DistinctRatios},
};

const CaseKey* FindKey(std::string_view name) {
    for (const CaseKey& key : CaseKeys) {
        if (key.name == name) return &key;
    }
    return nullptr;
}

std::size_t LineOf(const toml::node& node) { return node.source().begin.line; }

std::string ReadWholeFile(const std::filesystem::path& file, const char* what) {
    FileRead read = ReadRegularFile(file, MaxCaseFileBytes);
    if (read.problem != FileReadProblem::None) {
        // A name with a NUL (refused as such) is shown with the NUL written out, as a message
        // ends at a NUL wherever it is shown.
        std::string name = file.string();
        for (std::size_t at = name.find('\0'); at != std::string::npos; at = name.find('\0', at)) {
            name.replace(at, 1, "\\0");
        }
        throw CaseFileError(name, 0, "", FileReadProblemText(read, what));
    }
    return std::move(read.text);
}

toml::table ParseToml(std::string_view text, const std::string& name) {
    if (const auto deep = FindTomlTooDeep(text)) {
        throw CaseFileError(name, deep->line, "", deep->problem);
    }
    try {
        return toml::parse(text, name);
    } catch (const toml::parse_error& e) {
        throw CaseFileError(name, e.source().begin.line, "", std::string(e.description()));
    }
}

// The folder relative file names are taken from: the case file's own, made absolute so that
// the texts name the same file wherever they are used next.
std::filesystem::path FolderOf(const std::filesystem::path& file) {
    std::error_code ec;
    std::filesystem::path full = std::filesystem::absolute(file, ec);
    if (ec) full = file;
    return full.parent_path();
}

// Reads the keys of one table into texts, remembering the line of each for the messages.
class KeyReader {
public:
    KeyReader(std::string file, std::filesystem::path folder, std::string scope)
        : file_(std::move(file)), folder_(std::move(folder)), scope_(std::move(scope)) {}

    [[noreturn]] void Fail(std::size_t line, std::string_view key,
                           const std::string& problem) const {
        throw CaseFileError(file_, line, scope_ + std::string(key), problem);
    }

    // Reads `node` as the value of `key` into texts.
    void Read(const CaseKey& key, const toml::node& node, CaseTexts& texts) {
        lines_[std::string(key.name)] = LineOf(node);
        if (key.kind == Kind::Flag) {
            if (!node.is_boolean()) Fail(LineOf(node), key.name, "must be true or false");
            key.flag(texts) = *node.value<bool>();
            return;
        }
        std::optional<std::string>& text = key.text(texts);
        if (key.kind == Kind::Board && node.is_array()) {
            texts.design.bom.reset();
            texts.design.bomText = ValueList(*node.as_array(), key.name);
            return;
        }
        if (key.kind == Kind::Board) texts.design.bomText.reset();
        if (node.is_string()) {
            text = *node.value<std::string>();
            if ((key.kind == Kind::Path || key.kind == Kind::Board) && !text->empty()) {
                text = Resolved(*text);
            }
            return;
        }
        if (key.kind == Kind::Number && (node.is_integer() || node.is_floating_point())) {
            text = NumberText(node, key.name);
            return;
        }
        switch (key.kind) {
            case Kind::Number: Fail(LineOf(node), key.name, "must be a number or a string");
            case Kind::Board:
                Fail(LineOf(node), key.name,
                     "must be a file name or an array of values such as [\"10k\", \"4.7k 1%\"]");
            default: Fail(LineOf(node), key.name, "must be a string");
        }
    }

    // Reads `text`, a value as the command line takes it, as the value of `key` into texts:
    // a key given in code, which has no line.
    void Read(const CaseKey& key, const std::string& text, CaseTexts& texts) {
        lines_[std::string(key.name)] = 0;
        if (key.kind == Kind::Flag) {
            if (text != "true" && text != "false") Fail(0, key.name, "must be true or false");
            key.flag(texts) = text == "true";
            return;
        }
        if (key.kind == Kind::Board) {
            texts.design.bom.reset();
            texts.design.bomText = text;
            return;
        }
        key.text(texts) = text;
    }

    // The line of a key read, 0 where it was not.
    std::size_t LineOfKey(std::string_view key) const {
        const auto found = lines_.find(std::string(key));
        return found == lines_.end() ? 0 : found->second;
    }

private:
    std::string NumberText(const toml::node& node, std::string_view key) const {
        if (node.is_integer()) return std::to_string(*node.value<std::int64_t>());
        const double value = *node.value<double>();
        if (!std::isfinite(value)) Fail(LineOf(node), key, "must be a finite number");
        return ToChars(value);
    }

    std::string ValueList(const toml::array& array, std::string_view key) const {
        std::string text;
        for (const toml::node& value : array) {
            std::string line;
            if (value.is_string()) {
                line = *value.value<std::string>();
            } else if (value.is_integer() || value.is_floating_point()) {
                line = NumberText(value, key);
            } else {
                Fail(LineOf(value), key, "must hold values as strings or numbers");
            }
            // One value a line: a line end inside one would read as two.
            if (line.find_first_of("\r\n") != std::string::npos) {
                Fail(LineOf(value), key, "holds a value of more than one line");
            }
            if (!text.empty()) text += '\n';
            text += line;
        }
        return text;
    }

    std::string Resolved(const std::string& name) const {
        const std::filesystem::path path(name);
        if (path.is_absolute()) return name;
        return (folder_ / path).lexically_normal().string();
    }

    std::string file_;
    std::filesystem::path folder_;
    std::string scope_;  // "rail NAME: " before a rail's keys
    std::map<std::string, std::size_t> lines_;
};

// The key of a case a refused option stands for: "--vout" is vout, the board's values bom.
std::string KeyOfOption(const std::string& option) {
    if (option.rfind("--", 0) == 0) return option.substr(2);
    return "bom";
}

// The problem without the option's name, which the message gives as the key.
std::string ProblemOf(const DesignOptionError& e) {
    const std::string what = e.what();
    const std::string prefix = e.option() + ": ";
    return what.rfind(prefix, 0) == 0 ? what.substr(prefix.size()) : what;
}

std::string Quoted(std::string_view text) {
    std::string out = "\"";
    for (char c : text) {
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) {
                    char escape[8];
                    std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(c));
                    out += escape;
                } else {
                    out += c;
                }
        }
    }
    return out + '"';
}

}  // namespace

CaseTexts ParseCaseText(std::string_view text, const std::filesystem::path& file) {
    const std::string name = file.string();
    const toml::table root = ParseToml(text, name);
    KeyReader reader(name, FolderOf(file), "");
    CaseTexts texts;
    for (const auto& [key, node] : root) {
        const CaseKey* known = FindKey(key.str());
        if (!known) {
            throw CaseFileError(name, key.source().begin.line, std::string(key.str()),
                                "no such key of a case (the keys are the long option names of "
                                "rezmora-calc design)");
        }
        reader.Read(*known, node, texts);
    }
    try {
        ParseStatisticsOptions(texts.design, texts.statistics);
    } catch (const DesignOptionError& e) {
        const std::string key = KeyOfOption(e.option());
        throw CaseFileError(name, reader.LineOfKey(key), key, ProblemOf(e));
    }
    return texts;
}

CaseTexts ReadCaseFile(const std::filesystem::path& file) {
    return ParseCaseText(ReadWholeFile(file, "a case"), file);
}

std::string WriteCaseText(const CaseTexts& given) {
    CaseTexts texts = given;
    std::string out;
    for (const CaseKey& key : CaseKeys) {
        const std::string name(key.name);
        if (key.kind == Kind::Flag) {
            if (key.flag(texts)) out += name + " = true\n";
            continue;
        }
        if (key.kind == Kind::Board && texts.design.bomText && !texts.design.bom) {
            out += name + " = [";
            std::istringstream lines(*texts.design.bomText);
            std::string line;
            bool first = true;
            while (std::getline(lines, line)) {
                // A list typed on another system keeps its line ends out of the values.
                if (!line.empty() && line.back() == '\r') line.pop_back();
                out += (first ? "" : ", ") + Quoted(line);
                first = false;
            }
            out += "]\n";
            continue;
        }
        const std::optional<std::string>& text = key.text(texts);
        if (text) out += name + " = " + Quoted(*text) + '\n';
    }
    return out;
}

void WriteCaseFile(const std::filesystem::path& file, const CaseTexts& texts) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << WriteCaseText(texts);
    out.close();
    if (!out) throw CaseFileError(file.string(), 0, "", "cannot be written");
}

namespace {

// The board's own keys beside the rails' defaults.
constexpr std::string_view BoardValuesKey = "board-values";
constexpr std::string_view PerRailLimitKey = "per-rail-limit";
constexpr std::string_view TimeLimitKey = "time-limit";
constexpr std::string_view RailKey = "rail";
constexpr std::string_view NameKey = "name";

// The keys of rezmora-calc design that a board decides itself: a rail's pairs are kept by
// per-rail-limit and ranked by the board, every pair of every ratio, so these would be taken
// and do nothing. The reason the board refuses each, or none.
const char* BoardOwnsKey(std::string_view k) {
    if (k == "top") {
        return "a board keeps a rail's pairs with its per-rail-limit, not top";
    }
    if (k == "sort") {
        return "a board ranks a rail's pairs itself: the fewest values on the board, then the "
               "largest smallest margin, then the fewest resistors";
    }
    if (k == "distinct-ratios") {
        return "a board chooses among every pair of a rail, not one per ratio";
    }
    return nullptr;
}

// A board's keys on their way to its request, whether they come from a file or from code: the
// rules of a board's keys and their messages in one place. `file` is empty for a board built in
// code, whose keys have no lines (0).
class BoardBuilder {
public:
    BoardBuilder(std::string file, std::filesystem::path folder)
        : file_(std::move(file)), folder_(std::move(folder)), defaults_(file_, folder_, "") {}

    void SetPerRailLimit(std::optional<std::int64_t> limit, std::size_t line) {
        if (!limit || *limit < 0) {
            throw CaseFileError(file_, line, std::string(PerRailLimitKey),
                                "must be a whole number from 0");
        }
        request_.perRailLimit = static_cast<std::size_t>(*limit);
    }

    void SetTimeLimit(std::optional<double> seconds, std::size_t line) {
        if (!seconds || !std::isfinite(*seconds) || *seconds < 0) {
            throw CaseFileError(file_, line, std::string(TimeLimitKey),
                                "must be a number of seconds from 0");
        }
        request_.timeLimitSeconds = *seconds;
    }

    // A key of the top level but the rails and the limits: the board's values or a default of
    // every rail.
    template <typename Value>
    void ReadDefault(std::string_view k, std::size_t line, const Value& value) {
        if (k == BoardValuesKey || k == "bom") {
            if (boardKey_) {
                // A file's keys come in no order of the file's: name the later one.
                const bool later = line > boardLine_;
                throw CaseFileError(file_, later ? line : boardLine_,
                                    later ? std::string(k) : *boardKey_,
                                    "the board's values are given twice: give bom or "
                                    "board-values");
            }
            boardLine_ = line;
            boardKey_ = std::string(k);
            KeyReader values(file_, folder_, "");
            values.Read(*FindKey("bom"), value, board_);
            return;
        }
        if (const char* owned = BoardOwnsKey(k)) {
            throw CaseFileError(file_, line, std::string(k), owned);
        }
        const CaseKey* known = FindKey(k);
        if (!known) {
            throw CaseFileError(file_, line, std::string(k),
                                "no such key of a board (the keys are the long option names "
                                "of rezmora-calc design but the statistics', report and "
                                "format, and board-values, per-rail-limit, time-limit and "
                                "[[rail]] tables)");
        }
        if (known->statistics) {
            throw CaseFileError(file_, line, std::string(k),
                                "the statistics are not taken on a board");
        }
        defaults_.Read(*known, value, shared_);
    }

    // One rail, its keys read into a copy of the board's defaults.
    class Rail {
    public:
        // A key of the rail but its name.
        template <typename Value>
        void Read(std::string_view k, std::size_t line, const Value& value) {
            if (const char* owned = BoardOwnsKey(k)) {
                throw CaseFileError(file_, line, scope_ + std::string(k), owned);
            }
            const CaseKey* known = FindKey(k);
            if (!known || known->statistics || known->kind == Kind::Board) {
                throw CaseFileError(file_, line, scope_ + std::string(k),
                                    known && known->kind == Kind::Board
                                        ? (file_.empty() ? "the board's values are the board's: "
                                                           "give them beside every rail's defaults"
                                                         : "the board's values are the board's: "
                                                           "give them at the top of the file")
                                        : "no such key of a rail");
            }
            own_.Read(*known, value, texts_);
        }

    private:
        friend class BoardBuilder;
        Rail(const std::string& file, const std::filesystem::path& folder, std::string name,
             std::size_t line)
            : file_(file),
              name_(std::move(name)),
              scope_("rail " + name_ + ": "),
              line_(line),
              own_(file, folder, scope_) {}

        std::string file_;
        std::string name_;
        std::string scope_;
        std::size_t line_;  // the rail's table, where a fault has no key of its own
        KeyReader own_;
        CaseTexts texts_;
    };

    // A rail named `name` (its line nameLine), its table at railLine; ownRegulator: the rail
    // names its own part.
    Rail StartRail(const std::string& name, std::size_t nameLine, std::size_t railLine,
                   bool ownRegulator) {
        if (name.empty()) {
            throw CaseFileError(file_, nameLine, "rail: name",
                                "must be a string that is not empty");
        }
        if (std::find(names_.begin(), names_.end(), name) != names_.end()) {
            throw CaseFileError(file_, nameLine, "rail: name",
                                QuotedInput(name) + " names two rails");
        }
        names_.push_back(name);
        Rail rail(file_, folder_, name, railLine);
        rail.texts_ = shared_;
        // A rail's own part is more particular than the board's shared reference: the part's
        // numbers stand unless the rail itself gives others.
        if (ownRegulator) {
            DesignOptionTexts& d = rail.texts_.design;
            for (std::optional<std::string>* field :
                 {&d.vsense, &d.vsenseMin, &d.vsenseMax, &d.ipin, &d.ipinMin, &d.ipinMax,
                  &d.topology}) {
                field->reset();
            }
        }
        return rail;
    }

    // The rail's request, checked as rezmora-calc design checks its options.
    // railCases, where given, gets the rail's case.
    void AddRail(Rail rail, std::vector<CaseTexts>* railCases = nullptr) {
        rail.texts_.design.bom = board_.design.bom;
        rail.texts_.design.bomText = board_.design.bomText;
        try {
            BoardRail added{rail.name_, ParseDesignOptions(rail.texts_.design)};
            if (request_.rails.empty()) request_.bom = added.request.bom;
            request_.rails.push_back(std::move(added));
            if (railCases) railCases->push_back(rail.texts_);
        } catch (const DesignOptionError& e) {
            const std::string key = KeyOfOption(e.option());
            // The board's values belong to no rail: named by their own key.
            if (key == "bom" && boardKey_) {
                throw CaseFileError(file_, boardLine_, *boardKey_, ProblemOf(e));
            }
            std::size_t line = rail.own_.LineOfKey(key);
            if (!line) line = defaults_.LineOfKey(key);
            if (!line) line = rail.line_;
            throw CaseFileError(file_, line, rail.scope_ + key, ProblemOf(e));
        }
    }

    BoardRequest Finish() && { return std::move(request_); }

private:
    std::string file_;
    std::filesystem::path folder_;
    KeyReader defaults_;
    CaseTexts shared_;
    CaseTexts board_;  // the board's values only
    std::optional<std::string> boardKey_;
    std::size_t boardLine_ = 0;
    std::vector<std::string> names_;
    BoardRequest request_;
};

// A number given in code as text, read whole.
template <typename Number>
std::optional<Number> NumberOfText(const std::string& text) {
    Number value{};
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || stop != end) return std::nullopt;
    return value;
}

}  // namespace

BoardRequest ParseBoardText(std::string_view text, const std::filesystem::path& file,
                            std::vector<CaseTexts>* railCases) {
    const std::string name = file.string();
    const toml::table root = ParseToml(text, name);
    BoardBuilder board(name, FolderOf(file));
    const toml::array* rails = nullptr;
    for (const auto& [key, node] : root) {
        const std::size_t line = key.source().begin.line;
        const std::string_view k = key.str();
        if (k == RailKey) {
            rails = node.as_array();
            if (!rails || !rails->is_array_of_tables()) {
                throw CaseFileError(name, line, "rail", "must be [[rail]] tables");
            }
        } else if (k == PerRailLimitKey) {
            board.SetPerRailLimit(node.value_exact<std::int64_t>(), line);
        } else if (k == TimeLimitKey) {
            board.SetTimeLimit(node.is_number() ? node.value<double>() : std::nullopt, line);
        } else {
            board.ReadDefault(k, line, node);
        }
    }
    if (!rails || rails->empty()) {
        throw CaseFileError(name, 0, "rail", "a board needs at least one [[rail]] table");
    }
    for (const toml::node& railNode : *rails) {
        const toml::table& table = *railNode.as_table();
        const toml::node* nameNode = table.get(NameKey);
        if (!nameNode) {
            throw CaseFileError(name, LineOf(table), "rail", "has no name");
        }
        if (!nameNode->is_string()) {
            throw CaseFileError(name, LineOf(*nameNode), "rail: name",
                                "must be a string that is not empty");
        }
        BoardBuilder::Rail rail =
            board.StartRail(*nameNode->value<std::string>(), LineOf(*nameNode), LineOf(table),
                            table.contains("regulator"));
        for (const auto& [key, node] : table) {
            if (key.str() != NameKey) rail.Read(key.str(), key.source().begin.line, node);
        }
        board.AddRail(std::move(rail), railCases);
    }
    return std::move(board).Finish();
}

BoardRequest ReadBoardFile(const std::filesystem::path& file, std::vector<CaseTexts>* railCases) {
    return ParseBoardText(ReadWholeFile(file, "a board"), file, railCases);
}

BoardRequest BuildBoard(const BoardKeyTexts& given) {
    BoardBuilder board("", {});
    for (const BoardKeyText& key : given.defaults) {
        if (key.key == PerRailLimitKey) {
            board.SetPerRailLimit(NumberOfText<std::int64_t>(key.text), 0);
        } else if (key.key == TimeLimitKey) {
            board.SetTimeLimit(NumberOfText<double>(key.text), 0);
        } else {
            // A rail among the defaults is no key of the top level here: the rails come apart.
            board.ReadDefault(key.key, 0, key.text);
        }
    }
    if (given.rails.empty()) {
        throw CaseFileError("", 0, "rail", "a board needs at least one rail");
    }
    for (std::size_t r = 0; r < given.rails.size(); ++r) {
        const std::vector<BoardKeyText>& keys = given.rails[r];
        const auto named = [&](std::string_view k) {
            return std::find_if(keys.begin(), keys.end(),
                                [&](const BoardKeyText& key) { return key.key == k; });
        };
        const auto name = named(NameKey);
        if (name == keys.end()) {
            throw CaseFileError(
                "", 0, "rail",
                "the rail at position " + std::to_string(r + 1) + " of the board has no name");
        }
        BoardBuilder::Rail rail =
            board.StartRail(name->text, 0, 0, named("regulator") != keys.end());
        for (const BoardKeyText& key : keys) {
            if (key.key != NameKey) rail.Read(key.key, 0, key.text);
        }
        board.AddRail(std::move(rail));
    }
    return std::move(board).Finish();
}

}  // namespace rezmora::design
