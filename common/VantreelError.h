#pragma once

#include <QString>
#include <stdexcept>

// The one exception type the program raises for a failed command. Its text is
// shown to the user as it stands (after the error-text rule), so write it as a
// sentence a person can act on.
class VantreelError : public std::runtime_error {
public:
    explicit VantreelError(const QString &message)
        : std::runtime_error(message.toStdString())
    { }

    QString message() const { return QString::fromUtf8(what()); }
};
