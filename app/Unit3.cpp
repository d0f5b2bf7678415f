#include "app/Unit3.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QIcon>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

#include <string_view>
#include <utility>

#include "app/VersionHistory.h"
#include "forms/Application.h"
#include "forms/Colors.h"
#include "forms/Fonts.h"
#include "forms/WindowPlacement.h"

// The project's web page, named by the build; empty when it names none.
#ifndef REZMORA_HOMEPAGE
#define REZMORA_HOMEPAGE ""
#endif

TForm3* Form3 = nullptr;

MouseListBox::MouseListBox(QWidget* parent) : QListWidget(parent) {}

void MouseListBox::mousePressEvent(QMouseEvent* event) {
    // Qt's item views select on any button; ours keeps the selection for all but the left one.
    if (event->button() == Qt::LeftButton) {
        QListWidget::mousePressEvent(event);
    } else {
        event->accept();
    }
    emit mouseDown();
}

void MouseListBox::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        QListWidget::mouseReleaseEvent(event);
    } else {
        event->accept();
    }
    emit mouseUp();
}

namespace {

bool OpenWithDesktop(const QUrl& url) { return QDesktopServices::openUrl(url); }

UrlOpener& CurrentOpener() {
    static UrlOpener opener = OpenWithDesktop;
    return opener;
}

const QString VersionHistoryCaption = QStringLiteral("版本历史");
const QString DescriptionCaption = QStringLiteral("说明");

QString FromView(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// One line per version, its date at a fixed column.
QStringList VersionLines() {
    QStringList lines;
    for (const VersionEntry& entry : VersionHistory) {
        const QString version = QStringLiteral("  ") + FromView(entry.version);
        lines << version.leftJustified(30) + FromView(entry.date);
    }
    return lines;
}

// The notes of the newest version, shown only while a mouse button is held on its line.
QStringList ReleaseNoteLines() {
    const QString indent(6, QLatin1Char(' '));
    QStringList lines{indent + FromView(NewestVersionNotes.heading)};
    for (const std::string_view change : NewestVersionNotes.changes) {
        lines << indent + FromView(change);
    }
    return lines;
}

const QString VersionPageName = QStringLiteral("doc/rezmora/version-history.html");

constexpr int NewestVersionIndex = 1;
constexpr int FirstNoteIndex = 2;
constexpr int LastNoteIndex = 6;

}  // namespace

QUrl NewestVersionPage() {
    const QString homepage = QString::fromUtf8(REZMORA_HOMEPAGE);
    if (!homepage.isEmpty()) return QUrl(homepage);
    QStringList candidates{QCoreApplication::applicationDirPath() + QStringLiteral("/../share/") +
                           VersionPageName};
    candidates << QStandardPaths::locate(QStandardPaths::GenericDataLocation, VersionPageName);
    for (const QString& candidate : candidates) {
        const QFileInfo page(candidate);
        if (!candidate.isEmpty() && page.isFile()) {
            return QUrl::fromLocalFile(page.canonicalFilePath());
        }
    }
    return {};
}

UrlOpener SetUrlOpener(UrlOpener opener) {
    if (!opener) opener = OpenWithDesktop;
    return std::exchange(CurrentOpener(), std::move(opener));
}

// The resources live in a static library: nothing else pulls them into the program, so the
// window registers them before its definition loads the icon and the glyph.
static void InitResources() { Q_INIT_RESOURCE(rezmora); }

TForm3::TForm3(QWidget* parent) : QDialog(parent) {
    InitResources();
    setupUi(this);
    // The list is kept with the version history page's, which is written from it.
    ListBox1->addItems(VersionLines());
    connect(Button1, &QPushButton::clicked, this, forms::Guarded([this] { Button1Click(); }));
    connect(BitBtn2, &QPushButton::clicked, this, forms::Guarded([this] { BitBtn2Click(); }));
    connect(ListBox1, &MouseListBox::mouseDown, this,
            forms::Guarded([this] { ListBox1MouseDown(); }));
    connect(ListBox1, &MouseListBox::mouseUp, this, forms::Guarded([this] { ListBox1MouseUp(); }));
    forms::Dispatch([this] { FormCreate(); });
}

void TForm3::FormCreate() {
    constexpr QSize WindowSize(230, 240);
    constexpr QPoint WindowTopLeft(450, 190);
    // The description and the version history share one place; the button shows one at a time.
    constexpr QRect ViewPlace(12, 56, 205, 137);

    // A dialog of fixed size: a title and a close box, nothing to minimise, maximise or resize.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setFixedSize(WindowSize);
    forms::PlaceWindow(this, WindowTopLeft);
    forms::SetColor(this, forms::WindowBackground);

    ListBox1->setGeometry(ViewPlace);
    forms::SetColor(ListBox1, forms::WindowBackground);
    Memo1->setGeometry(ViewPlace);
    forms::SetColor(Memo1, forms::WindowBackground);
    ListBox1->hide();
    Memo1->show();
    Button1->setText(VersionHistoryCaption);

    forms::SetFont(Label1, QStringLiteral("Palatino Linotype"), 11);
    forms::SetFont(Label2, QStringLiteral("Palatino Linotype"), 8);
    forms::SetFont(Memo1, QStringLiteral("Palatino Linotype"), 9);
    forms::SetFont(ListBox1, QStringLiteral("Times New Roman"), 8);
    forms::SetFont(Button1, QStringLiteral("宋体"), 10);
    Label1->adjustSize();
    Label2->adjustSize();
}

void TForm3::Button1Click() {
    if (Button1->text() == VersionHistoryCaption) {
        Memo1->hide();
        ListBox1->show();
        Button1->setText(DescriptionCaption);
    } else {
        ListBox1->hide();
        Memo1->show();
        Button1->setText(VersionHistoryCaption);
    }
}

void TForm3::BitBtn2Click() {
    // Whether a browser came up is the desktop's business; nothing is reported here.
    const QUrl page = NewestVersionPage();
    if (page.isValid()) CurrentOpener()(page);
}

void TForm3::ListBox1MouseDown() {
    if (SelectedIndex() == NewestVersionIndex) ListBox1->addItems(ReleaseNoteLines());
}

void TForm3::ListBox1MouseUp() {
    // A selected note goes with its line, leaving nothing selected, rather than handing the
    // selection on to a neighbour as Qt's views do on their own.
    const int selected = SelectedIndex();
    if (selected >= FirstNoteIndex && selected <= LastNoteIndex) ListBox1->setCurrentRow(-1);
    for (int index = LastNoteIndex; index >= FirstNoteIndex; --index)
        delete ListBox1->takeItem(index);
}

void TForm3::keyPressEvent(QKeyEvent* event) {
    // Escape and Enter mean nothing to this window: it has no cancel or default button, and is
    // closed with its close box. A focused button still takes Enter before it gets here.
    switch (event->key()) {
        case Qt::Key_Escape:
        case Qt::Key_Enter:
        case Qt::Key_Return: event->ignore(); return;
        default: QDialog::keyPressEvent(event);
    }
}

int TForm3::SelectedIndex() const {
    const QList<QListWidgetItem*> selected = ListBox1->selectedItems();
    return selected.isEmpty() ? -1 : ListBox1->row(selected.first());
}
