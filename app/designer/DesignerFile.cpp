// The designer's File menu: cases opened from and saved to TOML case files, the cases last used,
// and the window's title naming the open case with a mark while its inputs are not saved.

#include <QAction>
#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QSaveFile>
#include <exception>
#include <filesystem>
#include <utility>

#include "app/designer/CaseInputs.h"
#include "app/designer/DesignerSettings.h"
#include "app/designer/DesignerWindow.h"
#include "app/designer/RecentFiles.h"
#include "design/CaseFile.h"

namespace rezmora::designer {

namespace rd = rezmora::design;

namespace {

const QString RecentKey = QStringLiteral("cases/recent");
const QString FolderKey = QStringLiteral("cases/folder");

DesignerWindow::BoardOpener& OpenBoard() {
    static DesignerWindow::BoardOpener opener;
    return opener;
}

std::filesystem::path FilePath(const QString& path) { return path.toStdString(); }

}  // namespace

void DesignerWindow::createMenuBar() {
    file_.menu = menuBar()->addMenu(QString());
    file_.menu->setObjectName(QStringLiteral("fileMenu"));
    file_.open = file_.menu->addAction(QString(), this, [this] { chooseCaseToOpen(); });
    file_.open->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    file_.recent = file_.menu->addMenu(QString());
    file_.recent->setObjectName(QStringLiteral("recentMenu"));
    // Read when it opens: another designer may have opened or saved a case since.
    connect(file_.recent, &QMenu::aboutToShow, this, [this] { fillRecentMenu(); });
    file_.menu->addSeparator();
    file_.save = file_.menu->addAction(QString(), this, [this] { saveCase(); });
    file_.save->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    file_.saveAs = file_.menu->addAction(QString(), this, [this] { chooseCaseToSave(); });
    file_.saveAs->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    file_.menu->addSeparator();
    file_.openBoard = file_.menu->addAction(QString(), this, [this] { chooseBoardToOpen(); });
    file_.openBoard->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_O));
    file_.openBoard->setVisible(static_cast<bool>(OpenBoard()));
    file_.menu->addSeparator();
    file_.close = file_.menu->addAction(QString(), this, [this] { close(); });
    file_.close->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_W));
    fillRecentMenu();
}

// Chinese menus put the mnemonic after the word, as everywhere in the window.
void DesignerWindow::retranslateMenuBar() {
    file_.menu->setTitle(tr("&File"));
    file_.open->setText(tr("&Open case…"));
    file_.recent->setTitle(tr("Open &recent"));
    file_.save->setText(tr("&Save case"));
    file_.saveAs->setText(tr("Save case &as…"));
    file_.openBoard->setText(tr("Open &board…"));
    file_.close->setText(tr("&Close"));
    fillRecentMenu();
    updateCaseTitle();
}

QStringList DesignerWindow::recentCases() { return RecentFiles(RecentKey).paths(); }

void DesignerWindow::rememberCase(const QString& path) {
    RecentFiles(RecentKey).remember(path);
    DesignerSettings().setValue(FolderKey, QFileInfo(path).absolutePath());
}

void DesignerWindow::fillRecentMenu() {
    RecentFiles(RecentKey).fillMenu(file_.recent, this, tr("No cases yet"), tr("&Clear the list"),
                                    [this](const QString& path) { openRecentCase(path); });
}

void DesignerWindow::openRecentCase(const QString& path) {
    if (!QFileInfo::exists(path)) {
        RecentFiles(RecentKey).forget(path);
        showFileProblem(
            tr("The case %1 no longer exists.").arg(QFileInfo(path).fileName()),
            tr("%1 is taken off the recent cases.").arg(QDir::toNativeSeparators(path)));
        return;
    }
    openCase(path);
}

QString DesignerWindow::caseFolder() const {
    if (!caseFile_.isEmpty()) return QFileInfo(caseFile_).absolutePath();
    const QString folder = DesignerSettings().value(FolderKey).toString();
    return !folder.isEmpty() && QFileInfo(folder).isDir() ? folder : QDir::homePath();
}

void DesignerWindow::chooseCaseToOpen() {
    if (!settleUnsavedCase()) return;
    const QString path = QFileDialog::getOpenFileName(
        this, tr("Open case"), caseFolder(),
        tr("Rezmora case (*.toml)") + QStringLiteral(";;") + tr("All files (*)"));
    if (!path.isEmpty()) readCase(path);
}

void DesignerWindow::chooseBoardToOpen() {
    const QString path = QFileDialog::getOpenFileName(
        this, tr("Open board"), caseFolder(),
        tr("Rezmora board (*.toml)") + QStringLiteral(";;") + tr("All files (*)"));
    if (!path.isEmpty() && OpenBoard()) OpenBoard()(path);
}

void DesignerWindow::SetBoardOpener(BoardOpener opener) { OpenBoard() = std::move(opener); }

bool DesignerWindow::openCase(const QString& path) {
    if (!settleUnsavedCase()) return false;
    return readCase(path);
}

bool DesignerWindow::readCase(const QString& path) {
    const QString absolute = QFileInfo(path).absoluteFilePath();
    DesignerInputs in;
    try {
        in = FromCaseTexts(rd::ReadCaseFile(FilePath(absolute)));
    } catch (const std::exception& e) {
        // The inputs stay as they are: nothing of the file is taken.
        showFileProblem(tr("The case %1 could not be opened; the inputs stay as they were.")
                            .arg(QFileInfo(absolute).fileName()),
                        QString::fromStdString(e.what()));
        return false;
    }
    startFrom(in);
    caseFile_ = absolute;
    savedCase_ = inputs();
    rememberCase(absolute);
    updateCaseTitle();
    return true;
}

bool DesignerWindow::saveCase() {
    if (caseFile_.isEmpty()) return chooseCaseToSave();
    return saveCaseAs(caseFile_);
}

bool DesignerWindow::chooseCaseToSave() {
    const QString suggested =
        caseFile_.isEmpty() ? QDir(caseFolder()).filePath(tr("case") + QStringLiteral(".toml"))
                            : caseFile_;
    // The dialog adds the suffix itself, so that it asks before replacing "name.toml" when
    // "name" is typed.
    QFileDialog dialog(this, tr("Save case"), suggested, tr("Rezmora case (*.toml)"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("toml"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
    return saveCaseAs(dialog.selectedFiles().constFirst());
}

bool DesignerWindow::saveCaseAs(const QString& path) {
    const QString absolute = QFileInfo(path).absoluteFilePath();
    const DesignerInputs in = inputs();
    rd::CaseTexts texts = ToCaseTexts(in);
    // A stock list named relative to the folder the designer runs in: the case, which reads
    // its files relative to its own folder, names it whole.
    if (texts.design.values &&
        QFileInfo(QString::fromStdString(*texts.design.values)).isRelative()) {
        texts.design.values = QFileInfo(QString::fromStdString(*texts.design.values))
                                  .absoluteFilePath()
                                  .toStdString();
    }
    try {
        // A case that would not open again is not written: the file keeps what it held, and
        // the message says which input stands in the way.
        const std::string text = rd::WriteCaseText(texts);
        rd::ParseCaseText(text, FilePath(absolute));
        // Written whole or not at all: a full disk never leaves half a case.
        QSaveFile out(absolute);
        if (!out.open(QIODevice::WriteOnly) ||
            out.write(text.data(), static_cast<qint64>(text.size())) !=
                static_cast<qint64>(text.size()) ||
            !out.commit()) {
            throw rd::CaseFileError(absolute.toStdString(), 0, "",
                                    "cannot be written: " + out.errorString().toStdString());
        }
    } catch (const std::exception& e) {
        showFileProblem(tr("The case was not saved to %1.").arg(QFileInfo(absolute).fileName()),
                        QString::fromStdString(e.what()));
        return false;
    }
    caseFile_ = absolute;
    savedCase_ = in;
    rememberCase(absolute);
    updateCaseTitle();
    setNotice(tr("Saved the case to %1.").arg(QDir::toNativeSeparators(absolute)));
    return true;
}

bool DesignerWindow::caseModified() const { return !caseFile_.isEmpty() && inputs() != savedCase_; }

bool DesignerWindow::settleUnsavedCase() {
    if (!caseModified()) return true;
    QMessageBox box(QMessageBox::Question, tr("Divider designer"),
                    tr("The inputs of %1 have changed since it was saved.")
                        .arg(QFileInfo(caseFile_).fileName()),
                    QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, this);
    box.setObjectName(QStringLiteral("unsavedCaseBox"));
    box.setInformativeText(tr("Save the changes to the case file?"));
    box.setDefaultButton(QMessageBox::Save);
    // The buttons in the window's language: Qt's own texts come in English only.
    box.button(QMessageBox::Save)->setText(tr("&Save"));
    box.button(QMessageBox::Discard)->setText(tr("&Discard the changes"));
    box.button(QMessageBox::Cancel)->setText(tr("Cancel"));
    switch (box.exec()) {
        case QMessageBox::Save: return saveCase();
        case QMessageBox::Discard: return true;
        default: return false;
    }
}

void DesignerWindow::updateCaseTitle() {
    const QString title = tr("Divider designer");
    if (caseFile_.isEmpty()) {
        setWindowTitle(title);
    } else {
        // A file name holding "[*]" shows it rather than taking it for the mark.
        QString name = QFileInfo(caseFile_).fileName();
        name.replace(QStringLiteral("[*]"), QStringLiteral("[*][*]"));
        setWindowTitle(QStringLiteral("%1[*] — %2").arg(name, title));
    }
    setWindowModified(caseModified());
}

void DesignerWindow::showFileProblem(const QString& text, const QString& detail) {
    QMessageBox box(QMessageBox::Warning, tr("Divider designer"), text, QMessageBox::Ok, this);
    box.setObjectName(QStringLiteral("caseFileBox"));
    box.setInformativeText(detail);
    box.setTextInteractionFlags(Qt::TextSelectableByMouse);
    box.button(QMessageBox::Ok)->setText(tr("OK"));
    box.exec();
}

}  // namespace rezmora::designer
