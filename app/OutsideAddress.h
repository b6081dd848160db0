#pragma once

#include <QString>

// Addresses that reach the browser from outside it: the command line, and a
// later start handing its command line over. Both sides judge them by this one
// rule, the receiver again because it cannot know who sent them. Opened are
// web addresses (http, https), files and the blank page, read as the address
// box reads them; text that names no address at all is kept too, for the
// window to say so. Never a script (javascript:), content carried in the
// address itself (data:), another program's scheme (mailto:) nor the browser's
// own pages (OwnPages): such an address opened from outside would run in, or
// speak for, a page the person never chose.
namespace OutsideAddress {

bool mayOpen(const QString &address);

// The line on standard error that says address was not opened; the address
// is shown with its control and invisible characters encoded, shortened.
QString refusedNotice(const QString &address);

} // namespace OutsideAddress
