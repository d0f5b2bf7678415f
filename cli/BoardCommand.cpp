#include "cli/BoardCommand.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <new>
#include <span>
#include <vector>

#include "cli/CalcCommand.h"
#include "cli/DesignStatistics.h"
#include "cli/TextOption.h"
#include "design/Board.h"
#include "design/BoardDocument.h"
#include "design/CaseFile.h"
#include "design/DesignOptions.h"
#include "design/TextFormat.h"

namespace rezmora::cli {

using namespace rezmora::design;

namespace {

constexpr const char* ProgramName = "rezmora-calc";

constexpr const char* Description =
    "Designs every rail of a board at once: for each rail its fitting pairs, then one pair per "
    "rail chosen so that the board needs the fewest distinct values (values already on the "
    "board free), then the largest smallest margin (relative to each rail's window), then the "
    "fewest resistors. The search is exact: the optimum is proven unless a limit of the file "
    "stops the design first or leaves out pairs a better board may use, and then the best "
    "board found is printed as not proven, with the rails concerned. FILE is TOML: "
    "the keys at the top are every rail's defaults, each [[rail]] table has a name and the keys "
    "it changes. The keys are the long option names of rezmora-calc design (vout, window, "
    "vsense, series, range, tol, legs, regulator, ...) with their values as typed there, "
    "strings or numbers; bom (or board-values) at the top is the board's values, a file or an "
    "array such as [\"10k\", \"4.7k 1%\"]; per-rail-limit N keeps each rail's pairs adding up "
    "to two values and N more (without it, every pair, or where they are too many to hold the "
    "same with a thousand and every pair a better board could use); time-limit S ends the "
    "design, the rails' listings included, after S seconds (0: no limit), and the board is "
    "then the best found, not proven. The statistics' keys, report and format are no keys of "
    "a board. File names are "
    "taken relative to the board file's folder.";

constexpr const char* Footer = R"(Board exit status:
  0     every rail has its pair
  1     a rail has no fitting pair: it is named with its closest misses, the
        other rails are chosen without it
  2     the board file cannot be read or is refused, named with its file,
        line, rail and key; or a bad --format or --top

Board output formats (--format):
  text   the rails with their pairs, the bill of materials (value, tolerance,
         quantity, where used) and the count of distinct values
  csv    a header and a line per rail: name, the design's columns and
         relative_margin; notes and misses go to stderr
  json   one document: {"rails": [...], "bom": [...], "distinct_values": N,
         "new_values": N, "smallest_margin": X, "parts": N, "proven": B,
         "not_proven_because": ["time-limit" | "memory-bound" | "rails-cut"],
         "rails_without_pair": [{"name": ..., "closest_misses": [...],
                                 "listing_stopped": B}],
         "rails_cut": [{"name": ..., "kept": N, "fitting": N,
                        "listing_stopped": B}]}
         each rail with csv's keys, each bom line with ohms, tolerance,
         quantity, on_board and used_in
  jsonl  an object per rail and line, keyed as csv's header

Board example:
  $ rezmora-calc board examples/board.toml
        Five rails, four from one E96 range and one of an LM317, sharing
        values where they can.)";

std::string Fixed(double value, int decimals) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

std::string LegOf(const DesignRow& row, bool r1) {
    if (row.parts) return LegText(r1 ? row.parts->r1 : row.parts->r2);
    return OhmText(r1 ? row.r1_ohm : row.r2_ohm);
}

std::string Percent(double fraction) { return PercentText(fraction, PercentDigits::Shortest); }

// Columns of text, each as wide as its widest cell, two blanks apart.
void WriteTable(std::ostream& out, const std::vector<std::vector<std::string>>& lines) {
    std::vector<std::size_t> widths;
    // The width a terminal gives: UTF-8 continuation bytes take no column.
    const auto columns = [](const std::string& cell) {
        return static_cast<std::size_t>(std::count_if(cell.begin(), cell.end(), [](char c) {
            return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
        }));
    };
    for (const auto& line : lines) {
        if (widths.size() < line.size()) widths.resize(line.size());
        for (std::size_t k = 0; k < line.size(); ++k) {
            widths[k] = std::max(widths[k], columns(line[k]));
        }
    }
    for (const auto& line : lines) {
        std::string text;
        for (std::size_t k = 0; k < line.size(); ++k) {
            text += line[k];
            if (k + 1 < line.size()) text.append(widths[k] - columns(line[k]) + 2, ' ');
        }
        out << text << '\n';
    }
}

std::string Uses(const BomLine& line) {
    std::string text;
    for (const BomUse& use : line.usedIn) {
        if (!text.empty()) text += ", ";
        text += use.rail + ' ' + use.position;
    }
    return text;
}

std::string CountText(const BoardResult& result) {
    std::string text = std::to_string(result.distinctValues) +
                       (result.distinctValues == 1 ? " distinct value (" : " distinct values (") +
                       std::to_string(result.newValues) + " new), " + std::to_string(result.parts) +
                       " resistors, ";
    if (result.proven) return text + "proven optimum";
    text += "best found, not proven";
    std::string cut;
    std::string stopped;
    for (const RailCut& rail : result.railsCut) {
        std::string& names = rail.listingStopped ? stopped : cut;
        names += (names.empty() ? "" : ", ") + rail.name;
    }
    for (const RailWithoutPair& rail : result.railsWithoutPair) {
        if (rail.listingStopped) stopped += (stopped.empty() ? "" : ", ") + rail.name;
    }
    const auto because = [&](NotProvenReason reason) {
        return std::find(result.notProven.begin(), result.notProven.end(), reason) !=
               result.notProven.end();
    };
    if (because(NotProvenReason::MemoryBound)) text += "; the search reached its memory bound";
    if (!cut.empty()) text += "; a better board may use pairs left out of " + cut;
    if (!stopped.empty()) text += "; the time limit ended the listing of " + stopped;
    if (because(NotProvenReason::TimeLimit) && stopped.empty()) {
        text += "; the time limit ended the search";
    }
    if (because(NotProvenReason::StepLimit)) text += "; the search reached its step limit";
    return text;
}

void WriteText(std::ostream& out, const BoardResult& result) {
    std::vector<std::vector<std::string>> rails{
        {"rail", "R1", "R2", "vnom_v", "vmin_v", "vmax_v", "margin_v", "margin"}};
    for (const BoardChoice& choice : result.rails) {
        const DesignRow& r = choice.row;
        rails.push_back({choice.name, LegOf(r, true), LegOf(r, false), Fixed(r.vnom_v, 5),
                         Fixed(r.vmin_v, 5), Fixed(r.vmax_v, 5), Fixed(r.margin_v, 5),
                         Fixed(choice.relativeMargin * 100, 1) + '%'});
    }
    WriteTable(out, rails);
    out << "\nBill of materials:\n";
    std::vector<std::vector<std::string>> bom{{"value", "tol", "qty", "used in"}};
    for (const BomLine& line : result.bom) {
        bom.push_back({OhmText(line.ohms), Percent(line.tolerance), std::to_string(line.quantity),
                       Uses(line) + (line.onBoard ? " (on the board)" : "")});
    }
    WriteTable(out, bom);
    out << '\n' << CountText(result) << '\n';
}

void WriteMisses(std::ostream& out, const BoardRequest& board, const BoardResult& result,
                 std::size_t top) {
    for (const RailWithoutPair& rail : result.railsWithoutPair) {
        if (rail.listingStopped) {
            out << "\nRail " << rail.name
                << ": the time limit ended its listing before a pair was found.\n";
            continue;
        }
        const auto asked = std::find_if(board.rails.begin(), board.rails.end(),
                                        [&](const BoardRail& r) { return r.name == rail.name; });
        const DesignRequest request = asked == board.rails.end() ? DesignRequest{} : asked->request;
        out << "\nRail " << rail.name << ": no pair keeps the worst case inside its window"
            << FiltersText(request, true) << ".\n";
        if (rail.closestMisses.empty()) {
            out << NoPairPassesText(request, AcceptMethod::Worst, true);
            continue;
        }
        out << "Closest misses (a negative margin_v is how far the worst case leaves the "
               "window):\n";
        const std::size_t count = std::min(top, rail.closestMisses.size());
        WriteRows(out, RowFormat::Text,
                  std::span<const DesignRow>(rail.closestMisses.data(), count));
    }
}

std::size_t ParseTop(const std::optional<std::string>& text) {
    if (!text) return ClosestMissCount;
    std::size_t value = 0;
    const auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), value);
    if (text->empty() || error != std::errc() || end != text->data() + text->size() || value == 0) {
        throw DesignOptionError("--top", QuotedInput(*text) + " is not a whole number from 1");
    }
    // A rail's listing keeps that many misses and no more: a larger count would show as many.
    if (value > ClosestMissCount) {
        throw DesignOptionError("--top", QuotedInput(*text) + " is more than the " +
                                             std::to_string(ClosestMissCount) +
                                             " closest misses a rail keeps");
    }
    return value;
}

}  // namespace

BoardCommand::BoardCommand(CLI::App& app) {
    command_ = app.add_subcommand("board", Description);
    command_->add_option("FILE", file_, "The board file (TOML)")->required();
    AddTextOption(*command_, "--format", format_, "FORMAT",
                  "text (default), csv (a line per rail), json (one document: rails, bom, "
                  "distinct_values, new_values, proven) or jsonl (an object per rail and line)");
    AddTextOption(*command_, "--top", top_, "N",
                  "Closest misses shown for a rail without a fitting pair, 1 to 5, default 5");
    command_->footer(Footer);
}

BoardCommand::~BoardCommand() = default;

bool BoardCommand::Chosen() const { return command_->parsed(); }

int BoardCommand::Run(std::ostream& out, std::ostream& err) const {
    BoardResult result;
    std::size_t top = 0;
    RowFormat format = RowFormat::Text;
    try {
        format = ParseRowFormat(format_);
        top = ParseTop(top_);
    } catch (const DesignOptionError& e) {
        err << ProgramName << ": " << e.what() << '\n';
        return ExitBadInput;
    }
    BoardRequest board;
    try {
        board = ReadBoardFile(file_);
        result = DesignBoard(board);
    } catch (const CaseFileError& e) {
        err << ProgramName << ": " << e.what() << '\n';
        return ExitBadInput;
    } catch (const DesignOptionError& e) {
        err << ProgramName << ": " << file_ << ": " << e.what() << '\n';
        return ExitBadInput;
    } catch (const std::bad_alloc&) {
        // The board has no --top: its own keys are what keeps its rails' pairs fewer.
        err << ProgramName << ": " << file_
            << ": out of memory; keep fewer pairs a rail with per-rail-limit = N, end the "
               "design sooner with time-limit = S, or narrow the rails' windows, ranges or "
               "values\n";
        return ExitBadInput;
    }
    switch (format) {
        case RowFormat::Text:
            WriteText(out, result);
            WriteMisses(out, board, result, top);
            break;
        case RowFormat::Json: WriteBoardDocument(out, result, top); break;
        case RowFormat::Csv:
        case RowFormat::JsonLines: {
            const bool csv = format == RowFormat::Csv;
            if (csv) {
                const bool parts = !result.rails.empty() && result.rails.front().row.parts;
                out << "name," << CsvHeader(parts) << ",relative_margin\n";
            }
            for (const BoardChoice& choice : result.rails) {
                if (csv) {
                    std::string margin;
                    AppendShortest(margin, choice.relativeMargin);
                    out << CsvField(choice.name) << ',' << CsvLine(choice.row) << ',' << margin
                        << '\n';
                } else {
                    out << BoardRailJson(choice) << '\n';
                }
            }
            err << CountText(result) << '\n';
            WriteMisses(err, board, result, top);
            break;
        }
    }
    return result.railsWithoutPair.empty() ? ExitResults : ExitNoFit;
}

}  // namespace rezmora::cli
