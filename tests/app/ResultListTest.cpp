// The reverse mode's result list as it is drawn: every line of a full listing on one row, and
// the hint in the traditional Chinese serif.

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QRawFont>
#include <QTextBlock>
#include <QTextLayout>

#include <algorithm>

#include "MainWindowFixture.h"

namespace {

// --- result lines ----------------------------------------------------------------------------

using ResultList = MainWindowTest;

TEST_F(ResultList, every_line_of_a_full_one_percent_listing_fits_one_row) {
    startFullListing();
    ASSERT_TRUE(WaitUntil([&] { return listingDone(); }, 60000));
    QStringList lines = memoLines();
    ASSERT_EQ(lines.size(), 4561);
    lines.removeLast();  // the too-many message is prose, free to wrap

    QPlainTextEdit* memo = form->Memo1;
    ASSERT_EQ(memo->width(), 330);
    const qreal room = memo->viewport()->width() - 2 * memo->document()->documentMargin();
    const QFontMetricsF metrics(memo->font());
    const auto narrower = [&](const QString& a, const QString& b) {
        return metrics.horizontalAdvance(a) < metrics.horizontalAdvance(b);
    };
    const auto widest = std::max_element(lines.begin(), lines.end(), narrower);
    EXPECT_LE(metrics.horizontalAdvance(*widest), room) << widest->toStdString();

    // And the list itself lays each one out in a single row.
    QTextBlock block = memo->document()->firstBlock();
    for (int i = 0; i < lines.size(); ++i, block = block.next()) {
        memo->document()->documentLayout()->blockBoundingRect(block);
        ASSERT_EQ(block.layout()->lineCount(), 1) << block.text().toStdString();
    }
}

TEST_F(ResultList, chinese_hint_is_drawn_in_the_traditional_chinese_serif) {
    setReverseInputs("2", "2", "2", "1");
    click(form->Button1);
    QTextBlock block = form->Memo1->document()->firstBlock();
    const QString hint = block.text();
    ASSERT_TRUE(hint.startsWith(QStringLiteral("没有合适的电阻组合")));
    form->Memo1->document()->documentLayout()->blockBoundingRect(block);
    for (int i = 0; i < hint.size(); ++i) {
        if (hint.at(i).unicode() < 0x2E80) continue;
        const QList<QGlyphRun> runs = block.layout()->glyphRuns(i, 1);
        ASSERT_EQ(runs.size(), 1) << i;
        const QRawFont font = runs.first().rawFont();
        EXPECT_EQ(font.familyName().toLower().toStdString(), "noto serif cjk tc") << i;
        EXPECT_TRUE(font.supportsCharacter(hint.at(i))) << i;
    }
}

}  // namespace
