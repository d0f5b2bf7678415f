/*
 * Presses the main window's buttons through the MainWindowTest fixture and checks fields, colours
 * and the result list in both modes. The forward mode works out a voltage and its range within the
 * press itself; the reverse mode checks its inputs, then starts a worker thread whose lines reach
 * Memo1 through this thread's event loop. Tests of a listing therefore start it, let events run
 * until a condition holds, act, and wait for the end. PairResults is state outside the form, so
 * some tests set or check it directly. Closing the window ends the process, so those scenarios run
 * in a child copy of this binary.
 */
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTimer>
#include <cstdio>
#include <cstdlib>

#include "core/ReverseSearch.h"
#include "tests/app/MainWindowFixture.h"

namespace {

using Calculate = MainWindowTest;

const QString TooMany = QString::fromUtf8(rezmora::TooManyPairsLine);

// With equal resistors and a Vsense of 1 the nominal voltage is 1 * (1 + 1/1) = 2.0000. It needs
// no tolerance, so it appears even though both tolerance boxes are marked and the two range fields
// stay empty and silver.
TEST_F(Calculate, forward_defaults_show_the_nominal_voltage_and_ask_for_tolerances) {
    // Left over from an earlier search: every press empties the list, in this mode too.
    PairResults.count = 3;
    // Both leftovers are set to values a fresh start would not have, so the zero and false
    // expected after the press can only come from the press.
    PairResults.TooManyPairs = true;
    click(form->Button1);
    EXPECT_EQ(form->Edit3->text(), "2.0000");
    EXPECT_EQ(Color(form->ComboBox1), forms::FieldPink);
    EXPECT_EQ(Color(form->ComboBox2), forms::FieldPink);
    EXPECT_TRUE(form->Label18->isVisible());
    EXPECT_TRUE(form->Label19->isVisible());
    EXPECT_TRUE(form->Edit5->text().isEmpty());
    EXPECT_EQ(Color(form->Edit5), forms::FieldSilver);
    EXPECT_EQ(Color(form->Edit8), forms::FieldSilver);
    EXPECT_EQ(PairResults.count.load(), 0u);
    EXPECT_FALSE(PairResults.TooManyPairs.load());

    // Choosing a tolerance clears its hint at once.
    form->ComboBox1->setFocus();
    // The key press moves the selection as a user would. activated is then emitted directly,
    // because the handler that clears the hint must run for this choice whatever the key press
    // itself emitted.
    QTest::keyClick(form->ComboBox1, Qt::Key_Down);
    form->ComboBox1->activated(0);
    EXPECT_FALSE(form->Label18->isVisible());
    EXPECT_EQ(Color(form->ComboBox1), forms::FieldWhite);
}

// The first entry of each box stands for 5 %. The lowest voltage takes R1 low and R2 high, 1 +
// 9.5/10.5 = 1.9048; the highest takes the opposite corner, 1 + 10.5/9.5 = 2.1053.
TEST_F(Calculate, forward_range_with_both_tolerances) {
    form->Edit1->setText("10");
    form->Edit2->setText("10");
    form->ComboBox1->setCurrentIndex(0);
    form->ComboBox2->setCurrentIndex(0);
    click(form->Button1);
    EXPECT_EQ(form->Edit3->text(), "2.0000");
    EXPECT_EQ(form->Edit5->text(), "1.9048");
    EXPECT_EQ(form->Edit8->text(), "2.1053");
    EXPECT_EQ(Color(form->Edit5), forms::FieldWhite);
}

// A lowest Vsense of 1.1 lies above the nominal 1, so that bound alone turns pink. The nominal
// voltage does not depend on the bounds and is still shown, while the range is withheld.
TEST_F(Calculate, forward_vsense_bound_out_of_range_keeps_the_nominal_voltage) {
    form->ComboBox1->setCurrentIndex(1);
    form->ComboBox2->setCurrentIndex(1);
    form->Edit6->setText("1.1");
    click(form->Button1);
    EXPECT_EQ(Color(form->Edit6), forms::FieldPink);
    EXPECT_EQ(Color(form->Edit7), forms::FieldWhite);
    EXPECT_EQ(form->Edit3->text(), "2.0000");
    EXPECT_TRUE(form->Edit8->text().isEmpty());
    EXPECT_EQ(Color(form->Edit8), forms::FieldSilver);
}

// Each case presses twice: first with Vsense empty, which must stop before the bad text is
// converted and record no error, then with Vsense filled, which must raise exactly one error.
// Edit3 is cleared beforehand, so its staying empty shows that the failed press wrote no result.
TEST_F(Calculate, framework_errors_end_the_handler_and_show_their_message) {
    expectErrors();
    struct Case {
        const char* r1;
        const char* r2;
        const char* message;
    };
    const Case cases[] = {
        {"4K7", "1", "'4K7' is not a valid floating point value"},
        {"1", "0", "Floating point division by zero"},
        {"0", "0", "Invalid floating point operation"},
    };
    for (const auto& c : cases) {
        // The recorded errors outlast a press, so they are emptied here; otherwise the message of
        // the previous case would still be in the list compared below.
        windowtest::RecordedErrors().clear();
        form->Edit3->clear();
        form->Edit1->setText(c.r1);
        form->Edit2->setText(c.r2);
        form->Edit4->clear();  // an empty field stops before any conversion
        click(form->Button1);
        EXPECT_TRUE(windowtest::RecordedErrors().isEmpty());
        form->Edit4->setText("1");
        click(form->Button1);
        EXPECT_EQ(windowtest::RecordedErrors(), QStringList{c.message});
        EXPECT_TRUE(form->Edit3->text().isEmpty());
        EXPECT_EQ(Color(form->Edit4), forms::FieldWhite);  // marked before the error
    }
    // The window goes on working.
    form->Edit1->setText("1");
    // Edit4 still holds the 1 from the last case, so only the resistors need good values again.
    form->Edit2->setText("1");
    click(form->Button1);
    EXPECT_EQ(form->Edit3->text(), "2.0000");
}

// The two empty fields belong to different pairs of bounds, Vout and Vsense, so a check that
// stopped at the first empty field would leave one of them white. The old text in Memo1 must
// survive, since a refused press starts no search.
TEST_F(Calculate, reverse_marks_every_empty_field_at_one_press) {
    setReverseInputs("3.3", "", "3.6", "0.8");
    form->Edit7->clear();
    form->Memo1->setPlainText("earlier");
    click(form->Button1);
    EXPECT_EQ(Color(form->Edit5), forms::FieldPink);
    EXPECT_EQ(Color(form->Edit7), forms::FieldPink);
    EXPECT_EQ(Color(form->Edit3), forms::FieldWhite);
    EXPECT_EQ(form->Memo1->toPlainText(), "earlier");
    EXPECT_EQ(form->CurrentWorker(), nullptr);
}

// Each range check alone: a check that set another check's bit would let the failure through.
TEST_F(Calculate, reverse_one_bound_out_of_range_is_marked_and_nothing_is_searched) {
    struct Case {
        QLineEdit* TForm1::*field;
        const char* text;
    };
    const Case cases[] = {
        {&TForm1::Edit5, "3.4"},  // lowest Vout above Vout
        {&TForm1::Edit8, "3.2"},  // highest Vout below Vout
        {&TForm1::Edit6, "0.9"},  // lowest Vsense above Vsense
        {&TForm1::Edit7, "0.7"},  // highest Vsense below Vsense
    };
    for (const Case& c : cases) {
        // The member pointer lets one table name a field of whichever form the fixture built. It
        // is applied to the raw pointer because ->* is not forwarded by a smart pointer.
        QLineEdit* failing = form.get()->*c.field;
        SCOPED_TRACE(failing->objectName().toStdString());
        // Every round starts from inputs that would give a listing, so the single bound changed
        // next is the only reason for the refusal.
        setReverseInputs("3.3", "3.0", "3.6", "0.8");  // thirteen pairs fit
        failing->setText(c.text);
        form->Memo1->setPlainText("earlier");
        click(form->Button1);
        for (QLineEdit* e : {form->Edit5, form->Edit8, form->Edit6, form->Edit7}) {
            EXPECT_EQ(Color(e), e == failing ? forms::FieldPink : forms::FieldWhite)
                << e->objectName().toStdString();
        }
        EXPECT_EQ(form->Memo1->toPlainText(), "earlier");
        EXPECT_EQ(form->CurrentWorker(), nullptr);
    }
}

// Three bounds fail together here: 3.4 is above 3.3, 3.2 is below it and 0.9 is above 0.8. All
// three must be marked at one press, and the valid highest Vsense must stay white.
TEST_F(Calculate, reverse_out_of_range_bounds_are_all_marked_and_nothing_is_searched) {
    setReverseInputs("3.3", "3.4", "3.2", "0.8");
    form->Edit6->setText("0.9");
    click(form->Button1);
    for (QLineEdit* e : {form->Edit5, form->Edit8, form->Edit6})
        EXPECT_EQ(Color(e), forms::FieldPink);
    EXPECT_EQ(Color(form->Edit7), forms::FieldWhite);
    EXPECT_EQ(form->CurrentWorker(), nullptr);
}

TEST_F(Calculate, reverse_without_fitting_pairs_shows_the_class_hint_greyed) {
    using rezmora::NoPairHint;
    using rezmora::ToleranceClass;
    // At 5 % a pair near 3.3 V spreads from about 3.06 to 3.56 V, far wider than this 0.2 V
    // window, so no pair fits.
    setReverseInputs("3.3", "3.2", "3.4", "0.8");
    click(form->Button1);
    EXPECT_EQ(form->Memo1->toPlainText(), QString::fromUtf8(NoPairHint(ToleranceClass::Percent5)));
    EXPECT_FALSE(form->Memo1->isEnabled());
    EXPECT_EQ(form->CurrentWorker(), nullptr);

    // The last argument switches to the 1 % class. The spread is then still about 0.1 V against a
    // window of 0.02 V, so the hint for that class is expected.
    setReverseInputs("3.3", "3.29", "3.31", "0.8", true);
    click(form->Button1);
    EXPECT_EQ(form->Memo1->toPlainText(), QString::fromUtf8(NoPairHint(ToleranceClass::Percent1)));
}

// Covers both directions: silver left by the forward mode must go on entering the reverse mode,
// and pink left by the reverse mode must go on returning. The ASSERT lines make sure the colour
// was really there before the switch.
TEST_F(Calculate, changing_the_mode_paints_the_vout_fields_white_again) {
    click(form->Button1);  // no tolerance chosen: the range fields turn silver
    ASSERT_EQ(Color(form->Edit5), forms::FieldSilver);
    click(form->RadioButton1);
    EXPECT_EQ(Color(form->Edit5), forms::FieldWhite);
    EXPECT_EQ(Color(form->Edit8), forms::FieldWhite);

    for (QLineEdit* e : {form->Edit3, form->Edit5, form->Edit8}) e->clear();
    click(form->Button1);
    ASSERT_EQ(Color(form->Edit3), forms::FieldPink);
    click(form->RadioButton2);
    for (QLineEdit* e : {form->Edit3, form->Edit5, form->Edit8}) {
        EXPECT_EQ(Color(e), forms::FieldWhite) << e->objectName().toStdString();
    }
}

TEST_F(Calculate, reverse_lists_thirteen_lines_and_gives_the_controls_back) {
    setReverseInputs("3.3", "3.0", "3.6", "0.8");
    click(form->Button1);
    // These states can be read straight after the press: the worker needs this thread to carry out
    // its lines, so the listing cannot end before events are processed again.
    EXPECT_FALSE(form->Edit3->isEnabled());
    EXPECT_FALSE(form->RadioButton2->isEnabled());
    EXPECT_TRUE(form->Button2->isEnabled());
    ASSERT_TRUE(WaitUntil([&] { return listingDone(); }));
    const QStringList lines = memoLines();
    ASSERT_EQ(lines.size(), 13);
    EXPECT_EQ(lines.front(), "R1 = 4.7K,  R2 = 1.5K;    Vout = 3.3067 V   ( 3.0679 ~ 3.5705)");
    EXPECT_EQ(lines.back(), "R1 = 75K,  R2 = 24K;    Vout = 3.3000 V   ( 3.0619 ~ 3.5632)");
    // The casts give the list a single element type; the fields are pointers to different widget
    // classes, from which the loop could not deduce one.
    for (QWidget* w :
         {static_cast<QWidget*>(form->RadioButton1), static_cast<QWidget*>(form->RadioButton2),
          static_cast<QWidget*>(form->RadioButton3), static_cast<QWidget*>(form->RadioButton4),
          static_cast<QWidget*>(form->Edit3), static_cast<QWidget*>(form->Edit4),
          static_cast<QWidget*>(form->Edit5), static_cast<QWidget*>(form->Edit6),
          static_cast<QWidget*>(form->Edit7), static_cast<QWidget*>(form->Edit8),
          static_cast<QWidget*>(form->Memo1)}) {
        EXPECT_TRUE(w->isEnabled()) << w->objectName().toStdString();
    }
}

TEST_F(Calculate, a_full_list_ends_with_the_too_many_line) {
    startFullListing();
    ASSERT_TRUE(WaitUntil([&] { return listingDone(); }, 60000));
    const QStringList lines = memoLines();
    // 4560 pair lines and the closing line that says there are too many.
    ASSERT_EQ(lines.size(), 4561);
    EXPECT_EQ(lines.front(), "R1 = 1K,  R2 = 1K;    Vout = 2.0000 V   ( 1.9802 ~ 2.0202)");
    EXPECT_EQ(lines.back(), TooMany);
}

// The names of this process's threads, as debuggers and top show them.
QStringList ThreadNames() {
    // Linux lists one directory per thread under /proc/self/task, with the thread's name in comm.
    // The name ends with a newline, hence the trimming, and a thread that ends before its file is
    // opened is skipped.
    QStringList names;
    for (const QFileInfo& task :
         QDir("/proc/self/task").entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(task.filePath() + "/comm");
        if (comm.open(QIODevice::ReadOnly)) names << QString::fromUtf8(comm.readAll()).trimmed();
    }
    return names;
}

TEST_F(Calculate, stop_ends_the_listing_without_the_too_many_line) {
    startFullListing();
    qsizetype linesAtStop = -1;
    bool namedPrintR = false;
    const auto stop = [&] {
        // The worker cannot finish while this thread, which carries out its every line, looks.
        namedPrintR = ThreadNames().contains("PrintR");
        click(form->Button1);
        linesAtStop = memoLines().size();
        EXPECT_EQ(form->Button1->text(), "计算");
        EXPECT_TRUE(form->Edit3->isEnabled());
        EXPECT_TRUE(form->RadioButton2->isEnabled());
        // Only the worker's closing steps give the result list back.
        EXPECT_FALSE(form->Memo1->isEnabled());
    };
    // The stop runs from inside the wait, once lines are arriving, and the wait then goes on until
    // the worker has finished.
    ASSERT_TRUE(ActWhen([&] { return listing(); }, stop, [&] { return listingDone(); }));
    EXPECT_TRUE(namedPrintR);
    const QStringList lines = memoLines();
    // One line may already be on its way when Stop is pressed, so one more than counted at that
    // moment is allowed.
    EXPECT_LE(lines.size(), linesAtStop + 1);
    EXPECT_LT(lines.size(), 4560);
    EXPECT_FALSE(lines.contains(TooMany));
    EXPECT_TRUE(form->Memo1->isEnabled());
}

// The second press must wait for the first worker to end before it clears and fills the list. A
// line left from the full listing would change the count of 13 or put a 1K pair in front.
TEST_F(Calculate, a_new_search_waits_for_the_stopped_worker_and_lists_alone) {
    startFullListing();
    const auto stopAndSearchAgain = [&] {
        click(form->Button1);  // Stop
        setReverseInputs("3.3", "3.0", "3.6", "0.8");
        click(form->Button1);  // at once, while the first worker is still finishing
    };
    ASSERT_TRUE(
        ActWhen([&] { return listing(); }, stopAndSearchAgain, [&] { return listingDone(); }));
    const QStringList lines = memoLines();
    ASSERT_EQ(lines.size(), 13);
    EXPECT_TRUE(lines.front().startsWith("R1 = 4.7K,"));
}

// A lowest Vsense of 0 is not above 0.8, so the range check lets it through and the error comes
// from the division. No worker may have been started by then.
TEST_F(Calculate, zero_vsense_bounds_in_the_reverse_mode_raise_the_division_error) {
    expectErrors();
    setReverseInputs("3.3", "3.0", "3.6", "0.8");
    form->Edit6->setText("0");
    click(form->Button1);
    EXPECT_EQ(windowtest::RecordedErrors(), QStringList{"Floating point division by zero"});
    EXPECT_EQ(PairResults.count.load(), 0u);
    EXPECT_EQ(form->CurrentWorker(), nullptr);
}

// Closing ends the program, so each close scenario runs in a child process of this binary,
// which must end with status 0, promptly.
int RunChildScenario(const char* scenario, const char* testName) {
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The child runs the same test again, and this variable sends it into the scenario branch.
    // Without it the child would take the parent's branch and start a child of its own.
    env.insert("REZMORA_CLOSE_CHILD", scenario);
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(),
                {QString("--gtest_filter=Calculate.") + testName});
    // False after 30 seconds, and also when the child could not be started.
    if (!child.waitForFinished(30000)) {
        child.kill();
        ADD_FAILURE() << scenario << ": the child did not end";
        return -1;
    }
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    if (child.exitCode() != 0) {
        ADD_FAILURE() << scenario << ": exit " << child.exitCode() << "\n"
                      << child.readAllStandardOutput().toStdString()
                      << child.readAllStandardError().toStdString();
    }
    return child.exitCode();
}

// The child's end: the window is gone, no worker is left running, and the program exits 0.
[[noreturn]] void EndChild(TForm1* form, bool ok) {
    // Covers both a worker already released and one that has finished but is still held by the
    // form.
    const bool workerEnded =
        form->CurrentWorker() == nullptr || form->CurrentWorker()->isFinished();
    std::fflush(nullptr);
    // Leaves without destructors or exit handlers, so the fixture is not torn down after the
    // window has closed; that is why the streams are flushed first. Expectations that failed in
    // the child do not reach this status, so a scenario must pass its verdict in ok.
    std::_Exit(ok && !form->isVisible() && workerEnded ? 0 : 3);
}

TEST_F(Calculate, closing_during_a_listing_ends_the_program_cleanly) {
    if (qgetenv("REZMORA_CLOSE_CHILD") == "listing") {
        startFullListing();
        bool wasListing = false;
        const auto closeNow = [&] {
            // Guards against an empty success: if the listing had already ended, closing would
            // prove nothing. If the action never runs, the flag stays false and the child exits
            // with 3.
            wasListing = !form->CurrentWorker()->isFinished();
            form->close();
        };
        ActWhen([&] { return listing(); }, closeNow, [&] { return !form->isVisible(); });
        EndChild(form.get(), wasListing && form->Button1->text() == "计算");
    }
    // Only the parent gets here, since EndChild does not return. The name must match this test
    // exactly, as it becomes the child's filter.
    RunChildScenario("listing", "closing_during_a_listing_ends_the_program_cleanly");
}

// A close that arrives while a new search waits for the stopped worker is carried out once the
// worker has ended, and the new search does not start.
TEST_F(Calculate, closing_while_a_search_waits_for_the_worker_closes_after_it) {
    if (qgetenv("REZMORA_CLOSE_CHILD") == "waiting") {
        startFullListing();
        bool searchSkipped = false;
        const auto stopCloseAndSearch = [&] {
            click(form->Button1);  // Stop: the worker is still finishing
            QTimer::singleShot(0, form.get(), &QWidget::close);  // fires during the wait below
            click(form->Button1);
            // Read once the second press has returned, so after its wait and the close that came
            // during it. No current worker means the new search was given up.
            searchSkipped = form->CurrentWorker() == nullptr;
        };
        ActWhen([&] { return listing(); }, stopCloseAndSearch, [&] { return !form->isVisible(); });
        EndChild(form.get(), searchSkipped);
    }
    RunChildScenario("waiting", "closing_while_a_search_waits_for_the_worker_closes_after_it");
}

}  // namespace
