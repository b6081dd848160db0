/*
 * Adds the closing full stop by comparing character codes; empty text stays empty.
 */
#include "common/ErrorText.h"

QString ErrorBoxText(const QString &errorText)
{
    if (!errorText.isEmpty() && errorText.back() > QLatin1Char('.'))
        return errorText + QLatin1Char('.');
    return errorText;
}
