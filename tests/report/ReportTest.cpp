// The design report read back as a reviewer's tools read it: pdftotext must find the pair, the
// conditions and the yield in either language, and pdffonts must find every font embedded.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLocale>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QProcess>
#include <QTemporaryDir>
#include <string>

#include "design/Acceptance.h"
#include "design/DesignOptions.h"
#include "design/PairDetails.h"
#include "report/AxisSteps.h"
#include "report/DesignReport.h"
#include "report/EngineeringText.h"
#include "report/ReportCommand.h"
#include "report/ReportLanguage.h"

namespace {

namespace rd = rezmora::design;

// 1 % resistors under a 0.8 V reference (0.788 to 0.812 V) for 3.3 V in 3.2 to 3.5 V, judged
// by a Monte Carlo yield so that the report has one to show.
rd::StatisticsRequest Request() {
    rd::DesignOptionTexts design;
    design.vout = "3.3";
    design.window = "3.2:3.5";
    design.vsense = "0.8";
    design.vsenseMin = "0.788";
    design.vsenseMax = "0.812";
    design.series = "E24";
    design.range = "10k:33k";
    design.tol = "1%";
    rd::StatisticsOptionTexts statistics;
    statistics.accept = "yield:90";
    statistics.samples = "2000";
    return rd::ParseStatisticsOptions(design, statistics);
}

rezmora::report::ReportInput ReportOf33kAnd10k() {
    rezmora::report::ReportInput input;
    input.request = Request();
    input.result = rd::RunAcceptance(input.request.design, input.request.acceptance);
    rd::DesignRow row;
    row.r1_ohm = 33e3;
    row.r2_ohm = 10e3;
    input.pairRequest = rezmora::report::ListingPairRequest(input.request, row);
    input.details = rd::RunPairDetails(input.pairRequest);
    input.made = QDateTime(QDate(2026, 12, 15), QTime(17, 30));
    return input;
}

QString Output(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitCode() != 0) return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The PDF's text with its lines joined, so that a wrapped paragraph reads as one.
QString TextOf(const QString& pdf) {
    return Output("pdftotext", {"-enc", "UTF-8", pdf, "-"}).simplified();
}

struct Language {
    const char* name;
    QLocale locale;
    const char* title;
    const char* yield;
};

class ReportLanguages : public ::testing::TestWithParam<Language> {
protected:
    void SetUp() override {
        QLocale::setDefault(GetParam().locale);
        rezmora::report::UseReportLanguage(GetParam().locale);
    }
    void TearDown() override {
        QLocale::setDefault(QLocale::c());
        rezmora::report::UseReportLanguage(QLocale::c());
    }
};

TEST_P(ReportLanguages, PdfHoldsThePairTheConditionsAndTheYieldWithItsFontsEmbedded) {
    QTemporaryDir dir;
    const QString path = dir.filePath("report.pdf");
    const rezmora::report::ReportInput input = ReportOf33kAnd10k();
    QString error;
    ASSERT_TRUE(rezmora::report::WriteReportPdf(path, input, GetParam().locale, &error))
        << error.toStdString();

    const QString text = TextOf(path);
    ASSERT_FALSE(text.isEmpty()) << "pdftotext read nothing";
    for (const char* expected : {GetParam().title, "33 kΩ / 10 kΩ", "3.30000 V", "3.20000 V",
                                 "3.50000 V", "788 mV", "812 mV", "E24", "1 %", GetParam().yield}) {
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << " missing from:\n"
                                                                << text.toStdString();
    }
    const QString yield = rezmora::report::YieldText(*input.details.analysis.yieldPct);
    EXPECT_TRUE(text.contains(yield)) << yield.toStdString();

    // Every font embedded: the "emb" column of pdffonts says yes on each font's line.
    const QStringList fonts = Output("pdffonts", {path}).split('\n', Qt::SkipEmptyParts).mid(2);
    ASSERT_FALSE(fonts.isEmpty());
    for (const QString& line : fonts) {
        const QStringList columns = line.split(' ', Qt::SkipEmptyParts);
        ASSERT_GE(columns.size(), 5) << line.toStdString();
        EXPECT_EQ(columns[columns.size() - 5], "yes") << line.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(
    EnglishAndChinese, ReportLanguages,
    ::testing::Values(Language{"English", QLocale(QLocale::English, QLocale::UnitedKingdom),
                               "Feedback divider design report", "Yield"},
                      Language{"Chinese", QLocale(QLocale::Chinese, QLocale::China),
                               "反馈分压电阻设计报告", "良率"}),
    [](const auto& info) { return std::string(info.param.name); });

// A printer paints at its own resolution: the pages hold the same text at 1200 dpi as the PDF
// written at the screen's.
TEST(ReportPage, PrinterResolutionPaintsTheSamePages) {
    QTemporaryDir dir;
    const rezmora::report::ReportInput input = ReportOf33kAnd10k();
    const QString screen = dir.filePath("screen.pdf");
    ASSERT_TRUE(rezmora::report::WriteReportPdf(screen, input, QLocale(QLocale::English)));
    const QString printer = dir.filePath("printer.pdf");
    {
        QPdfWriter writer(printer);
        writer.setResolution(1200);
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                         QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter));
        rezmora::report::PaintReport(writer, input);
    }
    // The same words; pdftotext may order words of one line differently by a fraction of a
    // point.
    const auto words = [](const QString& text) {
        QStringList list = text.split(' ');
        list.sort();
        return list.join(' ').toStdString();
    };
    EXPECT_EQ(words(TextOf(printer)), words(TextOf(screen)));
}

TEST(ReportPage, LetterInTheLetterTerritoriesA4Elsewhere) {
    EXPECT_EQ(rezmora::report::ReportPageSize(QLocale(QLocale::English, QLocale::UnitedStates)),
              QPageSize::Letter);
    EXPECT_EQ(rezmora::report::ReportPageSize(QLocale(QLocale::French, QLocale::Canada)),
              QPageSize::Letter);
    EXPECT_EQ(rezmora::report::ReportPageSize(QLocale(QLocale::Spanish, QLocale::Mexico)),
              QPageSize::Letter);
    EXPECT_EQ(rezmora::report::ReportPageSize(QLocale(QLocale::English, QLocale::UnitedKingdom)),
              QPageSize::A4);
    EXPECT_EQ(rezmora::report::ReportPageSize(QLocale(QLocale::Chinese, QLocale::China)),
              QPageSize::A4);
}

// The command line's report: the first row of the listing in its order.
TEST(ListingReport, HoldsTheFirstRowOfTheOrder) {
    QTemporaryDir dir;
    const std::string path = dir.filePath("listing.pdf").toStdString();
    const rd::StatisticsRequest request = Request();
    const rd::AcceptanceResult result = rd::RunAcceptance(request.design, request.acceptance);
    ASSERT_FALSE(result.design.rows.empty());
    std::string error;
    ASSERT_TRUE(rezmora::report::WriteListingReport(path, request, result, std::nullopt, &error))
        << error;
    const rd::DesignRow& first = result.design.rows.front();
    const QString pair = rezmora::report::Engineering(first.r1_ohm, "Ω", 6) + " / " +
                         rezmora::report::Engineering(first.r2_ohm, "Ω", 6);
    const QString text = TextOf(QString::fromStdString(path));
    EXPECT_TRUE(text.contains(pair)) << pair.toStdString();
    // Copied and searched as letters: no "fi" ligature stands for two of them.
    EXPECT_TRUE(text.contains("The first rows of the listing")) << text.toStdString();

    rd::AcceptanceResult none = result;
    none.design.rows.clear();
    EXPECT_FALSE(rezmora::report::WriteListingReport(path, request, none, std::nullopt, &error));
    EXPECT_FALSE(error.empty());
}

// A listing of legs of two on a board: the table and the picture name each leg's parts, the
// conditions the legs and the board's values, and the command line's report gives its first
// pair's details resistor by resistor.
TEST(ListingReport, NamesTheLegsOfTwoAndTheBoardsValues) {
    rezmora::report::ReportInput input = ReportOf33kAnd10k();
    input.request.acceptance = {};
    input.request.design.legs = 2;
    input.request.design.bom = {{10e3, std::nullopt, 1}, {2.2e3, 0.005, 2}};
    input.result = rd::RunAcceptance(input.request.design, input.request.acceptance);
    ASSERT_FALSE(input.result.design.rows.empty());
    const rd::DesignRow& first = input.result.design.rows.front();
    ASSERT_TRUE(first.parts.has_value());
    ASSERT_NE(first.parts->r1.form, rd::LegForm::Single);

    QTemporaryDir dir;
    const QString path = dir.filePath("legs.pdf");
    QString message;
    ASSERT_TRUE(rezmora::report::WriteReportPdf(path, input, QLocale(QLocale::English), &message))
        << message.toStdString();
    const QString text = TextOf(path);
    const QString legs =
        QString::fromStdString(rd::LegText(first.parts->r1) + " / " + rd::LegText(first.parts->r2));
    EXPECT_TRUE(text.contains(QString::fromStdString(rd::LegText(first.parts->r1))))
        << text.toStdString();
    EXPECT_TRUE(text.contains(legs)) << legs.toStdString();  // the picture's label
    EXPECT_TRUE(text.contains("each one resistor, or two in series or in parallel"));
    EXPECT_TRUE(text.contains("10 kΩ, 2.2 kΩ (0.5 %)")) << text.toStdString();

    std::string error;
    const QString firstPdf = dir.filePath("first.pdf");
    ASSERT_TRUE(rezmora::report::WriteListingReport(firstPdf.toStdString(), input.request,
                                                    input.result, std::nullopt, &error))
        << error;
    const QString firstText = TextOf(firstPdf);
    EXPECT_TRUE(
        firstText.contains("Chosen pair: " + QString::fromStdString(rd::LegText(first.parts->r1))))
        << firstText.toStdString();
    EXPECT_TRUE(firstText.contains("R1a")) << firstText.toStdString();
}

// The pictures' axes step by 1, 2 or 5 times a power of ten, never finer than asked, with just
// the decimals a tick needs.
TEST(AxisSteps, RoundUpToOneTwoOrFiveAndShowTheirDecimals) {
    const struct {
        double raw;
        double step;
        int decimals;
    } cases[] = {{0.013, 0.02, 2}, {0.05, 0.05, 2}, {0.3, 0.5, 1},    {1, 1, 0},
                 {1.5, 2, 0},      {7, 10, 0},      {0.0061, 0.01, 2}};
    for (const auto& c : cases) {
        const double step = rezmora::report::NiceStep(c.raw);
        EXPECT_NEAR(step, c.step, c.step * 1e-12) << c.raw;
        EXPECT_EQ(rezmora::report::DecimalsFor(step), c.decimals) << c.raw;
    }
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
