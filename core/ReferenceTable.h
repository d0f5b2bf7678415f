#pragma once
// The reference table of standard resistance values and their part-marking codes that the main
// window can show: plain UTF-8 text, cells separated by tabs, so that it needs no window to build
// or to check.

#include <string>
#include <vector>

// The table's 130 lines in order; the last one is empty.
std::vector<std::string> ReferenceTableLines();

// The lines joined with newlines, ready for a text view: a view shows one block per line,
// the empty last one included.
std::string ReferenceTableText();
