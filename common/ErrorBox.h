#pragma once

#include <QString>

#include <exception>
#include <utility>

// The standard error box: titled with the program's name, an error icon, OK, and the
// error's text after the full-stop rule. The program carries on afterwards.
void ShowErrorBox(const QString &errorText);

// Shows the box for an exception that left a handler.
void ReportHandlerError(std::exception_ptr error);

// Runs one handler of a command or event. An exception that leaves it ends
// here, before it could unwind through the toolkit's own frames (which are
// built without exception support and would be left half-updated), and is
// shown in the standard error box.
template <typename Handler> void RunHandler(Handler &&handler) noexcept
{
    try {
        std::forward<Handler>(handler)();
    } catch (...) {
        ReportHandlerError(std::current_exception());
    }
}
