#pragma once
// A fresh designer window per test: settings emptied and texts in English, shown offscreen and
// exposed, and no error recorded by the end. Every listing is worked out on a worker, so the
// helpers that list wait for its outcome.

#include <gtest/gtest.h>

#include <QHeaderView>
#include <QPoint>
#include <QTableView>
#include <QtTest/QTest>
#include <memory>

#include "app/designer/DesignTableModel.h"
#include "app/designer/DesignerInputs.h"
#include "app/designer/DesignerWidgets.h"
#include "app/designer/DesignerWindow.h"
#include "design/Design.h"
#include "tests/app/WindowTestEnvironment.h"

namespace windowtest {

class DesignerFixture : public ::testing::Test {
protected:
    std::unique_ptr<rezmora::designer::DesignerWindow> window;

    void SetUp() override {
        StartWithFreshDesignerSettings();
        RecordedErrors().clear();
        window = std::make_unique<rezmora::designer::DesignerWindow>();
        ShowAndWait(window.get());
    }

    void TearDown() override {
        window.reset();
        EXPECT_TRUE(RecordedErrors().isEmpty()) << RecordedErrors().join(" | ").toStdString();
    }

    // Lists the inputs and waits for their outcome.
    void run(const rezmora::designer::DesignerInputs& in) {
        window->setInputs(in);
        listNow();
    }

    // Lists the window's inputs at once and waits for their outcome.
    void listNow() {
        window->runNow();
        waitForRows();
    }

    // Waits until no listing is due or under way.
    void waitForRows() {
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return !window->runPending() && !window->running(); }, 60000));
    }

    // The engine's row that the table shows at the row.
    const rezmora::design::DesignRow& shown(int proxyRow) const {
        const auto* proxy = window->proxy();
        return window->model()->row(proxy->mapToSource(proxy->index(proxyRow, 0)).row());
    }

    int shownCount() const { return window->proxy()->rowCount(); }

    void clickHeader(int column) {
        QHeaderView* header = window->widgets().table->horizontalHeader();
        const int x = header->sectionViewportPosition(column) + header->sectionSize(column) / 2;
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(x, header->height() / 2));
    }
};

}  // namespace windowtest
