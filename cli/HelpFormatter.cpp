#include "cli/HelpFormatter.h"

#include <sstream>
#include <vector>

namespace rezmora::cli {

namespace {

constexpr std::size_t LineWidth = 79;
constexpr std::size_t NameColumn = 24;

// Fills words into lines of at most LineWidth columns. The first line continues at column
// indent after text the caller has already written; later lines are indented to it.
std::string Wrap(const std::string& text, std::size_t indent = 0) {
    std::istringstream words(text);
    std::string out;
    std::size_t column = indent;
    bool lineEmpty = true;
    for (std::string word; words >> word;) {
        if (!lineEmpty && column + 1 + word.size() > LineWidth) {
            out += '\n';
            out.append(indent, ' ');
            column = indent;
            lineEmpty = true;
        }
        if (!lineEmpty) {
            out += ' ';
            ++column;
        }
        out += word;
        column += word.size();
        lineEmpty = false;
    }
    return out + '\n';
}

std::string OptionName(const CLI::Option* opt) {
    if (opt->get_positional()) return opt->get_name();
    std::string name;
    for (const std::string& s : opt->get_snames()) name += "-" + s + ", ";
    for (const std::string& l : opt->get_lnames()) name += "--" + l + ", ";
    name.resize(name.size() - 2);
    if (opt->get_type_size() != 0 && !opt->get_type_name().empty()) {
        name += ' ' + opt->get_type_name();
    }
    return name;
}

std::string OptionLine(const CLI::Option* opt) {
    std::string line = "  " + OptionName(opt);
    line += line.size() + 2 > NameColumn ? '\n' + std::string(NameColumn, ' ')
                                         : std::string(NameColumn - line.size(), ' ');
    return line + Wrap(opt->get_description(), NameColumn);
}

std::vector<const CLI::Option*> Options(const CLI::App* app, bool positional) {
    return app->get_options(
        [positional](const CLI::Option* opt) { return opt->get_positional() == positional; });
}

// "rezmora-calc reverse [OPTIONS] VOUT VOUT_MIN VOUT_MAX"
std::string CommandUsage(const CLI::App* command, const std::string& fullName) {
    std::string usage = fullName + " [OPTIONS]";
    for (const CLI::Option* opt : Options(command, true)) usage += ' ' + opt->get_name();
    return usage + '\n';
}

// The main help lists each command's options without repeating its --help.
std::string OptionList(const CLI::App* app, bool withHelp) {
    std::string out;
    for (const CLI::Option* opt : Options(app, true)) out += OptionLine(opt);
    for (const CLI::Option* opt : Options(app, false)) {
        if (withHelp || opt != app->get_help_ptr()) out += OptionLine(opt);
    }
    return out;
}

std::string Capitalized(std::string word) {
    if (!word.empty() && word[0] >= 'a' && word[0] <= 'z') {
        word[0] = static_cast<char>(word[0] - 'a' + 'A');
    }
    return word;
}

}  // namespace

std::string HelpFormatter::make_help(const CLI::App* app, std::string name,
                                     CLI::AppFormatMode /*mode*/) const {
    std::string out;
    if (app->get_parent() != nullptr) {
        out += "Usage: " + CommandUsage(app, name);
        out += Wrap(app->get_description());
        out += "\nOptions:\n" + OptionList(app, true);
        if (!app->get_footer().empty()) out += '\n' + app->get_footer() + '\n';
        return out;
    }

    // The main help documents every command, so that it alone can serve as the manual.
    const auto commands = app->get_subcommands({});
    const char* lead = "Usage: ";
    for (const CLI::App* command : commands) {
        out += lead + CommandUsage(command, name + " " + command->get_name());
        lead = "  or:  ";
    }
    out += std::string(lead) + name + " --help | --version\n";
    out += Wrap(app->get_description());
    out += "\nOptions:\n" + OptionList(app, true);
    for (const CLI::App* command : commands) {
        out += '\n' + Capitalized(command->get_name()) + " command:\n";
        out += "  " + Wrap(command->get_description(), 2) + '\n';
        out += OptionList(command, false);
        if (!command->get_footer().empty()) out += '\n' + command->get_footer() + '\n';
    }
    out += '\n' + app->get_footer() + '\n';
    return out;
}

}  // namespace rezmora::cli
