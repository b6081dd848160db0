#include "downloads/DownloadRow.h"

#include "downloads/InterruptionText.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QTextDocument>
#include <QWebEngineDownloadRequest>

namespace {
namespace Text {
const auto Cancel = QStringLiteral("Cancel");
const auto Open = QStringLiteral("Open");
const auto ShowInFolder = QStringLiteral("Show in folder");
const auto OfTotal = QStringLiteral("%1 of %2");
const auto Speed = QStringLiteral("%1/s");
const auto ReceivedAtSpeed = QStringLiteral("%1 received, %2");
const auto Starting = QStringLiteral("Starting");
const auto Finished = QStringLiteral("Finished");
const auto Cancelled = QStringLiteral("Cancelled");
const auto Interrupted = QStringLiteral("Interrupted: %1");
} // namespace Text

// The bar counts in steps of a thousandth: a byte count does not fit its int.
constexpr int ProgressSteps = 1000;
// Names longer than this many average characters are shortened in the middle,
// which keeps the extension in sight.
constexpr int NameWidthInCharacters = 60;

QString Size(qint64 bytes)
{
    return QLocale().formattedDataSize(bytes, 1, QLocale::DataSizeTraditionalFormat);
}

// QProgressBar reads %p, %v and %m in its text; a literal percent sign must be doubled.
QString BarText(QString text)
{
    return text.replace(QLatin1Char('%'), QStringLiteral("%%"));
}
} // namespace

DownloadRow::DownloadRow(QWebEngineDownloadRequest *download, const QString &path, OpenUrl openUrl, QWidget *parent)
    : QFrame(parent)
    , m_path(path)
    , m_openUrl(std::move(openUrl))
    , m_name(new QLabel)
    , m_progress(new QProgressBar)
    , m_status(new QLabel)
    , m_cancel(new QPushButton(Text::Cancel))
    , m_open(new QPushButton(Text::Open))
    , m_showInFolder(new QPushButton(Text::ShowInFolder))
{
    setObjectName(QStringLiteral("downloadRow"));
    setFrameShape(QFrame::StyledPanel);

    const QString fileName = QFileInfo(path).fileName();
    m_name->setObjectName(QStringLiteral("name"));
    m_name->setTextFormat(Qt::PlainText);
    QFont bold = m_name->font();
    bold.setBold(true);
    m_name->setFont(bold);
    const QFontMetrics metrics(bold);
    m_name->setText(metrics.elidedText(fileName, Qt::ElideMiddle, metrics.averageCharWidth() * NameWidthInCharacters));
    m_name->setToolTip(Qt::convertFromPlainText(path));

    m_progress->setObjectName(QStringLiteral("progress"));
    m_progress->setTextVisible(true);
    m_status->setObjectName(QStringLiteral("status"));
    m_status->setTextFormat(Qt::PlainText);
    m_status->setWordWrap(true);
    m_cancel->setObjectName(QStringLiteral("cancel"));
    m_open->setObjectName(QStringLiteral("open"));
    m_showInFolder->setObjectName(QStringLiteral("showInFolder"));

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_open);
    buttons->addWidget(m_showInFolder);
    buttons->addWidget(m_cancel);

    auto *layout = new QGridLayout(this);
    layout->addWidget(m_name, 0, 0);
    layout->addWidget(m_progress, 1, 0);
    layout->addWidget(m_status, 2, 0);
    layout->addLayout(buttons, 3, 0);

    connect(m_cancel, &QPushButton::clicked, this, [this] {
        if (m_download)
            m_download->cancel();
    });
    connect(m_open, &QPushButton::clicked, this, [this] { m_openUrl(QUrl::fromLocalFile(m_path)); });
    connect(m_showInFolder, &QPushButton::clicked, this,
        [this] { m_openUrl(QUrl::fromLocalFile(QFileInfo(m_path).absolutePath())); });

    follow(download);
}

void DownloadRow::follow(QWebEngineDownloadRequest *download)
{
    if (m_download)
        disconnect(m_download, nullptr, this, nullptr);
    m_download = download;
    m_clock.start();
    if (download) {
        connect(download, &QWebEngineDownloadRequest::receivedBytesChanged, this, &DownloadRow::update);
        connect(download, &QWebEngineDownloadRequest::totalBytesChanged, this, &DownloadRow::update);
        connect(download, &QWebEngineDownloadRequest::stateChanged, this, &DownloadRow::update);
        connect(download, &QWebEngineDownloadRequest::interruptReasonChanged, this, &DownloadRow::update);
        connect(download, &QObject::destroyed, this, &DownloadRow::update);
    }
    update();
}

QWebEngineDownloadRequest *DownloadRow::download() const
{
    return m_download;
}

void DownloadRow::update()
{
    if (!m_download) {
        // The engine's profile has gone, and the download with it.
        m_progress->setEnabled(false);
        m_cancel->hide();
        m_open->hide();
        m_showInFolder->hide();
        return;
    }

    const qint64 received = m_download->receivedBytes();
    const qint64 total = m_download->totalBytes();
    const auto state = m_download->state();

    if (total > 0) {
        m_progress->setRange(0, ProgressSteps);
        m_progress->setValue(int(qMin(received, total) * ProgressSteps / total));
        m_progress->setFormat(BarText(Text::OfTotal.arg(Size(received), Size(total))));
    } else if (state == QWebEngineDownloadRequest::DownloadInProgress) {
        m_progress->setRange(0, 0);
        m_progress->setFormat(BarText(Size(received)));
    } else {
        m_progress->setRange(0, ProgressSteps);
        m_progress->setValue(state == QWebEngineDownloadRequest::DownloadCompleted ? ProgressSteps : 0);
        m_progress->setFormat(BarText(Size(received)));
    }

    switch (state) {
    case QWebEngineDownloadRequest::DownloadRequested:
    case QWebEngineDownloadRequest::DownloadInProgress: {
        const qint64 elapsed = m_clock.elapsed();
        const QString speed = Text::Speed.arg(Size(received * 1000 / qMax<qint64>(elapsed, 1)));
        if (received <= 0)
            m_status->setText(Text::Starting);
        else if (total > 0)
            m_status->setText(speed);
        else // a moving bar shows no text, so the bytes received go here
            m_status->setText(Text::ReceivedAtSpeed.arg(Size(received), speed));
        break;
    }
    case QWebEngineDownloadRequest::DownloadCompleted: m_status->setText(Text::Finished); break;
    case QWebEngineDownloadRequest::DownloadCancelled: m_status->setText(Text::Cancelled); break;
    case QWebEngineDownloadRequest::DownloadInterrupted:
        m_status->setText(Text::Interrupted.arg(InterruptionText(*m_download)));
        break;
    }

    const bool running = state == QWebEngineDownloadRequest::DownloadInProgress
        || state == QWebEngineDownloadRequest::DownloadRequested;
    const bool finished = state == QWebEngineDownloadRequest::DownloadCompleted;
    m_progress->setEnabled(running || finished);
    m_cancel->setVisible(running);
    m_open->setVisible(finished);
    m_showInFolder->setVisible(finished);
}
