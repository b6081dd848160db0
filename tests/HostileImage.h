#pragma once

#include <QString>
#include <QTemporaryDir>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// A FIFO named as an image, and markup that shows it. Text rendered as rich
// text would open the FIFO to read the image and wait there for a writer,
// freezing the program; text shown as text never opens it.
class HostileImage final {
public:
    HostileImage()
        : m_path(m_dir.filePath(QStringLiteral("picture.png")))
    {
        if (::mkfifo(m_path.toLocal8Bit().constData(), 0600) != 0)
            qFatal("cannot make a FIFO in %s", qPrintable(m_dir.path()));
    }

    QString path() const { return m_path; }
    QString markup() const { return QStringLiteral("<img src=\"file://%1\">").arg(m_path); }

    // Whether anything holds the FIFO open for reading: opening it for
    // writing without waiting fails with ENXIO when nothing does.
    bool openForReading() const
    {
        const int fd = ::open(m_path.toLocal8Bit().constData(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0) {
            ::close(fd);
            return true;
        }
        return errno != ENXIO;
    }

private:
    QTemporaryDir m_dir;
    QString m_path;
};
