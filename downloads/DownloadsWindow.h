#pragma once

#include <QList>
#include <QWidget>

class DownloadRow;
class QVBoxLayout;

// The program's one downloads window: a row per download, newest on top.
// Closing it only hides it; the downloads go on and their rows stay.
class DownloadsWindow final : public QWidget {
    Q_OBJECT

public:
    explicit DownloadsWindow(QWidget *parent = nullptr);

    // Takes the row and puts it on top.
    void add(DownloadRow *row);
    QList<DownloadRow *> rows() const;

private:
    QVBoxLayout *m_rows;
};
