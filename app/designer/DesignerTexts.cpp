// The designer window's texts in its language: the group titles and labels, the lists'
// choices, the buttons with their mnemonics, the tips and placeholders; again on every change
// of the language.

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QToolButton>
#include <algorithm>

#include "app/designer/BandPicture.h"
#include "app/designer/DesignerWindow.h"
#include "app/designer/InputTable.h"
#include "app/designer/PairDetailsView.h"
#include "app/designer/RegulatorPicker.h"

namespace rezmora::designer {

void DesignerWindow::retranslate() {
    retranslateMenuBar();
    for (auto& [box, title] : groups_) box->setTitle(tr(title));
    for (auto& [label, text] : labels_) label->setText(tr(text));
    retranslateChoices();
    w_.regulatorPicker->retranslate();
    updatePartMark();
    updateRangePlaceholders();
    // Every button and the order's label carry a mnemonic (Alt and the underlined letter); the
    // Chinese texts put it after the word, "复制行(&C)", as Chinese Windows programs do.
    w_.findClassCheck->setText(tr("Find t&he loosest tolerance class"));
    w_.distinctRatiosCheck->setText(tr("One row per rat&io"));
    w_.stopButton->setText(tr("S&top"));
    w_.stopButton->setToolTip(tr("Stop the listing; the last results stay"));
    for (const InputField& input : InputFields()) {
        QWidget* field = ControlOf(input, w_);
        if (input.tip != nullptr && !isMarked(field)) field->setToolTip(tr(input.tip));
        if (auto* edit = qobject_cast<QLineEdit*>(field); edit && input.placeholder) {
            edit->setPlaceholderText(tr(input.placeholder));
        }
        if (auto* edit = qobject_cast<QPlainTextEdit*>(field); edit && input.placeholder) {
            edit->setPlaceholderText(tr(input.placeholder));
        }
    }
    w_.valuesButton->setToolTip(
        tr("Choose a stock list: one value per line, optionally with its tolerance"));
    w_.copyButton->setText(tr("&Copy rows"));
    w_.saveRowsButton->setText(tr("&Save rows…"));
    w_.savePictureButton->setText(tr("Sa&ve picture…"));
    w_.saveReportButton->setText(tr("Save r&eport…"));
    w_.printButton->setText(tr("Pri&nt…"));
    w_.resetButton->setText(tr("&Reset"));
    w_.resetButton->setToolTip(tr("Put every input back to its default"));
    w_.sideTabs->setTabText(0, tr("&Bands"));
    w_.sideTabs->setTabText(1, tr("Pair &details"));
    w_.sideTabs->setTabToolTip(1, tr("Why this pair: the selected row's details, or a pair you "
                                     "type"));
    updateStatusBar();
    w_.picture->update();
    // Texts of another length may change how the groups wrap.
    inputsArea_->widget()->layout()->activate();
    fitInputsHeight();
}

// The texts of the lists of choices, each list as wide as its longest choice.
void DesignerWindow::retranslateChoices() {
    w_.windowModeCombo->setItemText(0, tr("target ± %"));
    w_.windowModeCombo->setItemText(1, tr("from – to"));
    w_.topologyCombo->setItemText(0, tr("feedback pin (fb)"));
    w_.topologyCombo->setItemText(1, tr("three-pin adjustable (adj)"));
    w_.sortCombo->setItemText(0, tr("largest margin first"));
    w_.sortCombo->setItemText(1, tr("smallest error first"));
    w_.sortCombo->setItemText(2, tr("current nearest the target"));
    w_.sortCombo->setItemText(3, tr("table order (R1, then R2)"));
    w_.sortCombo->setItemText(4, tr("highest yield first"));
    w_.sortCombo->setItemText(5, tr("fewest new values first"));
    w_.sortCombo->setItemText(6, tr("fewest parts first"));
    w_.legsCombo->setItemText(0, tr("one resistor"));
    w_.legsCombo->setItemText(1, tr("two, in series or parallel"));
    w_.legsCombo->setItemText(2, tr("two in series"));
    w_.legsCombo->setItemText(3, tr("two in parallel"));
    w_.legsCombo->setItemText(4, tr("two, every form"));
    w_.acceptCombo->setItemText(0, tr("worst case"));
    w_.acceptCombo->setItemText(1, tr("RSS band"));
    w_.acceptCombo->setItemText(2, tr("yield"));
    w_.distCombo->setItemText(0, tr("uniform"));
    w_.distCombo->setItemText(1, tr("normal, σ = t/3"));
    // A combo box is as wide as its longest choice, so that each stays readable in full.
    for (QComboBox* combo : {w_.windowModeCombo, w_.topologyCombo, w_.sortCombo, w_.acceptCombo,
                             w_.distCombo, w_.legsCombo}) {
        int widest = 0;
        for (int i = 0; i < combo->count(); ++i) {
            widest = std::max(widest, combo->fontMetrics().horizontalAdvance(combo->itemText(i)));
        }
        combo->setMinimumWidth(widest + 2 * combo->fontMetrics().height());
    }
}

// An empty range is the series' default, or the whole stock list.
void DesignerWindow::updateRangePlaceholders() {
    w_.rangeLoEdit->setPlaceholderText(stockList_ ? tr("whole list") : QStringLiteral("1k"));
    w_.rangeHiEdit->setPlaceholderText(stockList_ ? tr("whole list") : QStringLiteral("1M"));
}

}  // namespace rezmora::designer
