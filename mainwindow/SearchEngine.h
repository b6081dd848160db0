#pragma once

#include <QList>
#include <QString>
#include <QUrl>

// Where words typed into the address box are searched for: one of a few
// well-known engines or the person's own address template, in which "%s"
// stands for the words. The choice is kept in the program's settings;
// DuckDuckGo until the person chooses another.
class SearchEngine final {
public:
    struct Choice {
        QString name;
        QString address; // the template, with %s
    };
    static const QList<Choice> &choices();
    static QString defaultTemplate();

    // An empty text when address is a usable template (http or https, with a
    // host and %s), else why it is not.
    static QString problemWith(const QString &address);
    // The template with words put in, percent-encoded; invalid when the
    // template is no usable one.
    static QUrl searchUrl(const QString &address, const QString &words);

    // Reads the choice kept in the settings; one found unusable reads as
    // the default.
    SearchEngine();
    QString address() const { return m_address; }
    // Keeps address as the choice, when usable; returns whether it was.
    bool choose(const QString &address);
    QUrl searchUrl(const QString &words) const { return searchUrl(m_address, words); }

private:
    QString m_address;
};
