#pragma once

#include <QDateTime>
#include <QString>
#include <QUrl>
#include <QVariant>

#include <optional>

// What the page properties dialog shows, as the page reports it about itself.
struct PageProperties {
    QString title;
    QUrl address;
    QString type; // the MIME type the document was served as
    qint64 size = -1; // bytes; -1 when not known
    QDateTime lastModified; // invalid when not known
    int links = 0;
    int images = 0;

    // Whether the page came over an encrypted connection.
    bool encrypted() const;

    // The page script that gathers everything in one round trip; it takes no
    // input from outside the page.
    static QString collectScript();
    // Reads the script's answer; nullopt when it is not the object the script
    // returns (the page went away or refused to run it).
    static std::optional<PageProperties> fromScriptResult(const QVariant &result);
};
