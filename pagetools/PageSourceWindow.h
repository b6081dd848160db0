#pragma once

#include <QUrl>
#include <QWidget>

// A window of its own showing a page's source as read-only, monospaced text,
// titled "Source of <address>". It deletes itself when closed.
class PageSourceWindow final : public QWidget {
    Q_OBJECT

public:
    PageSourceWindow(const QUrl &address, const QString &source, QWidget *parent = nullptr);
};
