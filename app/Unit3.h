#pragma once
// The About window: what the tool is for, its version history with release notes, and a button
// that opens the maker's page in the desktop's browser.

#include <QDialog>
#include <QListWidget>
#include <QUrl>

#include <functional>

class QKeyEvent;
class QMouseEvent;

// The version list tells its owner about each press and release after it has handled the event
// itself, so that a left press has already selected the item under the pointer. Only the left
// button selects: another button leaves the selection as it was.
//
// Declared before the generated form class, which promotes ListBox1 to it and includes this
// header again.
class MouseListBox : public QListWidget {
    Q_OBJECT
public:
    explicit MouseListBox(QWidget* parent = nullptr);

signals:
    void mouseDown();
    void mouseUp();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
};

#include "ui_Unit3.h"

// The page the newest-version button opens: the project's web page when the build names one,
// otherwise the version history page installed with the program, found beside it (share/ next
// to bin/) or in the desktop's data folders. Empty when there is no such page: the button then
// opens nothing rather than an error page.
QUrl NewestVersionPage();

// Hands an address to the desktop; answers whether it could. Tests replace it so that no
// browser starts.
using UrlOpener = std::function<bool(const QUrl& url)>;

// Replaces the opener and returns the previous one; an empty opener restores the desktop's.
UrlOpener SetUrlOpener(UrlOpener opener);

class TForm3 : public QDialog, public Ui::TForm3 {
    Q_OBJECT
public:
    explicit TForm3(QWidget* parent = nullptr);

    void FormCreate();
    void Button1Click();
    void BitBtn2Click();
    void ListBox1MouseDown();
    void ListBox1MouseUp();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    int SelectedIndex() const;
};

// The one About window, made hidden at start-up and shown modally from the main window.
extern TForm3* Form3;
