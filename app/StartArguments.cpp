/*
 * Turns the command line into a StartArguments value without opening windows, printing or exiting;
 * the caller acts on the result. ParseStartArguments lets Qt split the options, then judges the
 * positional arguments itself, since whether one is allowed depends on --designer. The usage and
 * version texts are built separately.
 */
#include "app/StartArguments.h"

#include <QCommandLineOption>
#include <QCommandLineParser>

namespace {

// Keeps the option objects beside the parser, so that results are queried with the same objects
// that were registered.
struct Options {
    QCommandLineParser parser;
    QCommandLineOption designer{QStringLiteral("designer"),
                                QStringLiteral("Open the divider designer alone.")};
    QCommandLineOption board{QStringLiteral("board"),
                             QStringLiteral("Open a board file in the board window alone."),
                             QStringLiteral("FILE")};
    QCommandLineOption help{{QStringLiteral("h"), QStringLiteral("help")},
                            QStringLiteral("Show this help and leave.")};
    QCommandLineOption version{{QStringLiteral("v"), QStringLiteral("version")},
                               QStringLiteral("Show the program's version and leave.")};

    Options() {
        parser.setApplicationDescription(
            QStringLiteral("Feedback resistor divider calculator for voltage regulators."));
        parser.addOption(designer);
        parser.addOption(board);
        parser.addOption(help);
        parser.addOption(version);
    }
};

}  // namespace

StartArguments ParseStartArguments(const QStringList& arguments) {
    Options options;
    StartArguments result;
    // Unlike process(), parse() neither exits nor prints on a bad option. On failure only the
    // error is filled in; the other fields keep their defaults.
    if (!options.parser.parse(arguments)) {
        result.error = options.parser.errorText();
        return result;
    }
    result.designer = options.parser.isSet(options.designer);
    // Empty when --board was not given.
    result.board = options.parser.value(options.board);
    result.help = options.parser.isSet(options.help);
    result.version = options.parser.isSet(options.version);
    const QStringList positional = options.parser.positionalArguments();
    // A case opens in the designer; the main window has none to open.
    if (positional.size() == 1 && result.designer) {
        result.caseFile = positional.constFirst();
    } else if (!positional.isEmpty()) {
        // With --designer at least two arguments reach this point, so index 1 exists: "--designer
        // a b" reports b, while a lone "a" without the option reports a. The flags read above stay
        // set beside the error, and caseFile stays empty.
        const QString& unexpected = positional[result.designer ? 1 : 0];
        result.error = QStringLiteral("Unexpected argument '%1'.").arg(unexpected);
        if (!result.designer) {
            result.error +=
                QStringLiteral(" A case file opens in the designer: rezmora --designer %1")
                    .arg(unexpected);
        }
    }
    return result;
}

// Written by hand, not generated from the parser, so a change to the options must be repeated
// here.
QString StartUsageText() {
    return QStringLiteral(
        "Usage: rezmora [Qt options] [--designer [CASE.toml] | --board FILE]\n\n"
        "Feedback resistor divider calculator for voltage regulators.\n\n"
        "Options:\n"
        "  --designer         Open the divider designer alone, with the inputs of its last use.\n"
        "  --designer CASE    Open the divider designer on a case file.\n"
        "  --board FILE       Open a board file in the board window alone.\n"
        "  -h, --help         Show this help and leave.\n"
        "  -v, --version      Show the program's version and leave.\n");
}

// REZMORA_VERSION must expand to a string literal, as it is joined to its neighbours at compile
// time.
QString StartVersionText() { return QStringLiteral("rezmora " REZMORA_VERSION "\n"); }
