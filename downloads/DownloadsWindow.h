#pragma once

#include <QList>
#include <QWidget>

class DownloadRow;
class QPushButton;
class QVBoxLayout;

// The program's one downloads window: a row per download, newest on top,
// and "Clear list", which asks its owner to take away the rows of downloads
// that no longer run. Closing it only hides it; the downloads go on and their
// rows stay.
class DownloadsWindow final : public QWidget {
    Q_OBJECT

public:
    explicit DownloadsWindow(QWidget *parent = nullptr);

    // Takes the row and puts it on top.
    void add(DownloadRow *row);
    QList<DownloadRow *> rows() const;

signals:
    void clearListRequested();

private:
    QVBoxLayout *m_rows;
    QPushButton *m_clearList;
};
