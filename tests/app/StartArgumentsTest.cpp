// The desktop program's command line: the desktop entry's action opens the designer, a case
// opens in the designer alone, a board file in the board window alone, and anything else is
// refused with a word on what the program takes.

#include <gtest/gtest.h>

#include <QFile>
#include <QString>
#include <QStringList>

#include "app/StartArguments.h"

namespace {

TEST(DesignerStart, desktop_action_exec_line_opens_the_designer) {
    QFile file(QStringLiteral(REZMORA_SOURCE_DIR "/resources/rezmora.desktop"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text));
    const QStringList lines = QString::fromUtf8(file.readAll()).split('\n');
    QString group;
    QString actions;
    QString exec;
    for (const QString& line : lines) {
        if (line.startsWith('[')) group = line;
        if (group == "[Desktop Entry]" && line.startsWith("Actions=")) actions = line.mid(8);
        if (group == "[Desktop Action designer]" && line.startsWith("Exec=")) exec = line.mid(5);
    }
    EXPECT_TRUE(actions.split(';').contains("designer")) << actions.toStdString();
    const QStringList arguments = exec.split(' ', Qt::SkipEmptyParts);
    ASSERT_FALSE(arguments.isEmpty());
    EXPECT_EQ(arguments.front(), "rezmora");
    const StartArguments start = ParseStartArguments(arguments);
    EXPECT_TRUE(start.designer);
    EXPECT_TRUE(start.error.isEmpty()) << start.error.toStdString();

    EXPECT_FALSE(ParseStartArguments({"rezmora"}).designer);
    EXPECT_FALSE(ParseStartArguments({"rezmora", "--designr"}).error.isEmpty());
    EXPECT_FALSE(ParseStartArguments({"rezmora", "file.txt"}).error.isEmpty());

    // A case opens in the designer alone; one at most.
    const StartArguments withCase =
        ParseStartArguments({"rezmora", "--designer", "cases/3v3.toml"});
    EXPECT_TRUE(withCase.designer);
    EXPECT_EQ(withCase.caseFile, "cases/3v3.toml");
    EXPECT_TRUE(withCase.error.isEmpty());
    EXPECT_TRUE(ParseStartArguments({"rezmora", "--designer"}).caseFile.isEmpty());
    EXPECT_TRUE(ParseStartArguments({"rezmora", "3v3.toml"}).error.contains("--designer"));
    EXPECT_TRUE(ParseStartArguments({"rezmora", "--designer", "a.toml", "b.toml"})
                    .error.contains("'b.toml'"));
}

TEST(BoardStart, board_option_takes_its_file) {
    const StartArguments start = ParseStartArguments({"rezmora", "--board", "examples/board.toml"});
    EXPECT_TRUE(start.error.isEmpty()) << start.error.toStdString();
    EXPECT_EQ(start.board, "examples/board.toml");
    EXPECT_FALSE(ParseStartArguments({"rezmora", "--board"}).error.isEmpty());
    EXPECT_TRUE(ParseStartArguments({"rezmora"}).board.isEmpty());
}

}  // namespace
