#pragma once
// TOML nested deeper than any file of ours, found before it is parsed: toml++ follows tables,
// dotted keys and values by recursion, and a header such as [a.a.a. ... .a] of some tens of
// thousands of parts, which fits in a file far below the size caps, overflows the stack. The
// cases, boards and regulator libraries the program reads are two or three levels deep.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace rezmora::design {

inline constexpr std::size_t MaxTomlNesting = 32;

// Where a text nests too deep, and the problem as a message gives it after the file and line.
struct TomlTooDeep {
    std::size_t line;  // from 1
    std::string problem;
};

// The first line where `text` nests tables, arrays of tables, dotted keys, arrays and inline
// tables more than maxDepth levels deep; none where it never does. A cheap scan of the text:
// it follows strings and comments so that their dots and brackets count for nothing, and
// leaves every other fault of the syntax to the parser.
std::optional<TomlTooDeep> FindTomlTooDeep(std::string_view text,
                                           std::size_t maxDepth = MaxTomlNesting);

}  // namespace rezmora::design
