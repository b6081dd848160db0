#pragma once

#include <QString>
#include <QStringView>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// What the fuzz targets share: how bytes become text, and how a broken
// property ends the run.
namespace FuzzInput {

// The bytes as UTF-8 text; after a UTF-16 byte order mark (FF FE) as raw
// UTF-16, which can hold what UTF-8 cannot: lone surrogates, as pages and
// the engine may send.
inline QString text(const uint8_t *data, size_t size)
{
    if (size >= 2 && data[0] == 0xff && data[1] == 0xfe) {
        const auto *units = reinterpret_cast<const char16_t *>(data + 2);
        QString text(static_cast<qsizetype>((size - 2) / 2), Qt::Uninitialized);
        std::memcpy(text.data(), units, static_cast<size_t>(text.size()) * sizeof(char16_t));
        return text;
    }
    return QString::fromUtf8(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
}

// Ends the run: libFuzzer keeps the input that broke the property.
[[noreturn]] inline void broken(const char *property, const QString &detail = {})
{
    std::fprintf(stderr, "Broken property: %s\n%s\n", property, qUtf8Printable(detail));
    std::abort();
}

inline void check(bool holds, const char *property, const QString &detail = {})
{
    if (!holds)
        broken(property, detail);
}

} // namespace FuzzInput
