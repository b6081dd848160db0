#pragma once

#include <QByteArray>
#include <QStringList>

#include <optional>

// The one message a second start sends the running browser: one line of
// compact JSON, an array of address texts, ended by a newline. Plain
// functions, apart from the socket, so that the format can be tested and
// fuzzed on its own.
namespace HandOverMessage {

// More than any list of addresses a desktop would hand over; a bigger message
// is no message of ours.
constexpr qint64 MaxSize = 1 << 20;
// The most addresses one message opens: each is a window of its own.
constexpr qsizetype MaxAddresses = 100;

// The line to send for the first MaxAddresses of these addresses, newline
// included.
QByteArray encode(const QStringList &addresses);

// What the sender tells the person about the addresses past MaxAddresses that
// it left out of the message; empty when there were none.
QString leftOutNotice(qsizetype addressCount);

// The addresses a received line holds (with or without its newline), of its
// first MaxAddresses strings; entries that are not strings are left out, and
// so are addresses that OutsideAddress does not open, which go to refused when
// given. Nothing when the line is no JSON array.
std::optional<QStringList> decode(const QByteArray &line, QStringList *refused = nullptr);

} // namespace HandOverMessage
