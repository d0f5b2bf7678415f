#pragma once
// What the windows need of the application object: its title, and the display that shows an
// error which ended a handler.

#include <QString>
#include <exception>
#include <functional>
#include <utility>

namespace forms {

// The application's title: the caption of its error box. Kept apart from the window captions.
void SetApplicationTitle(const QString& title);
QString ApplicationTitle();

using ExceptionDisplay = std::function<void(const QString& message)>;

// Shows the message in a modal error box captioned with the application's title.
void DefaultExceptionDisplay(const QString& message);

// Replaces the display (tests record the messages instead of opening a box); returns the old one.
ExceptionDisplay SetExceptionDisplay(ExceptionDisplay display);

void ShowException(const QString& message);

// Shows an error that escaped a handler: a standard exception (the framework's errors among
// them) with its message, anything else with an empty one.
void HandleException(std::exception_ptr error);

// Runs a handler the way the framework dispatches events: an error ends the handler and is
// shown, and the program goes on. Qt never sees the exception.
template <typename Handler>
void Dispatch(Handler&& handler) {
    try {
        std::forward<Handler>(handler)();
    } catch (...) {
        HandleException(std::current_exception());
    }
}

// Wraps a handler for connecting to a signal.
template <typename Handler>
auto Guarded(Handler handler) {
    return [handler = std::move(handler)](auto&&...) mutable { Dispatch(handler); };
}

}  // namespace forms
