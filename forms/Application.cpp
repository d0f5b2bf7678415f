#include "forms/Application.h"

#include <QApplication>
#include <QMessageBox>
#include <QWidget>

namespace forms {

namespace {

QString& Title() {
    static QString title;
    return title;
}

ExceptionDisplay& Display() {
    static ExceptionDisplay display = DefaultExceptionDisplay;
    return display;
}

}  // namespace

void SetApplicationTitle(const QString& title) { Title() = title; }

QString ApplicationTitle() { return Title(); }

void DefaultExceptionDisplay(const QString& message) {
    QMessageBox box(QMessageBox::Critical, ApplicationTitle(), message, QMessageBox::Ok,
                    QApplication::activeWindow());
    box.exec();
}

ExceptionDisplay SetExceptionDisplay(ExceptionDisplay display) {
    return std::exchange(Display(), std::move(display));
}

void ShowException(const QString& message) { Display()(message); }

void HandleException(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        // The framework's errors are standard exceptions: their message is the whole display.
        ShowException(QString::fromUtf8(e.what()));
    } catch (...) {
        // An error that carries no text of its own is shown with an empty message.
        ShowException(QString());
    }
}

}  // namespace forms
