#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// Writes a PDF the engine made into the file the person chose, whole or not
// at all: a write that cannot finish (a full disk) leaves whatever the file
// held before. Depends on Qt Core only.
namespace PdfFile {

// nullopt once the file is written; otherwise why not, as words a person can
// act on ("the disk is full", "the folder /x cannot be written to (...)"),
// to follow "could not be saved: ".
std::optional<QString> write(const QString &path, const QByteArray &pdf);

} // namespace PdfFile
