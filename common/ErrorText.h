#pragma once

#include <QString>

// The text of the standard error box: the error's own text, with a full stop
// appended when its last character sorts after "." (so "Bad" becomes "Bad."
// while "Bad!", "Bad)" and "Bad " are left alone).
QString ErrorBoxText(const QString &errorText);
