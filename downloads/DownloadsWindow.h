#pragma once

#include <QList>
#include <QWidget>

class DownloadRow;
class QLabel;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

// The program's one downloads window: a row per download, newest on top,
// and "Clear list", which asks its owner to take away the rows of downloads
// that no longer run. Empty, it says "No downloads" and Clear list is off.
// The keys go through the rows as they stand, top to bottom, then to Clear
// list; the row that takes the focus scrolls into view whole. Closing it
// only hides it; the downloads go on and their rows stay.
class DownloadsWindow final : public QWidget {
    Q_OBJECT

public:
    explicit DownloadsWindow(QWidget *parent = nullptr);
    ~DownloadsWindow() override;

    // Takes the row and puts it on top.
    void add(DownloadRow *row);
    // Takes the row away and deletes it.
    void remove(DownloadRow *row);
    QList<DownloadRow *> rows() const;

signals:
    void clearListRequested();

private:
    void rowsChanged();
    void focusMoved(QWidget *now);

    QScrollArea *m_scroll;
    QWidget *m_list;
    QVBoxLayout *m_rows;
    QLabel *m_empty;
    QPushButton *m_clearList;
    // The application's focus changes while QWidget's destructor takes the
    // rows away, after this class's part is gone: cut before then.
    QMetaObject::Connection m_focusWatch;
};
