#pragma once
// Help text laid out the way help2man reads it: usage lines first, one flush-left heading per
// section, and two-column option lists, so that the man page can be generated from --help.

#include <CLI/CLI.hpp>

#include <string>

namespace rezmora::cli {

class HelpFormatter : public CLI::Formatter {
public:
    std::string make_help(const CLI::App* app, std::string name,
                          CLI::AppFormatMode mode) const override;
};

}  // namespace rezmora::cli
