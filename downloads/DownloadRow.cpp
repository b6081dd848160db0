/*
 * Builds one row of the downloads window and keeps it in step with the engine object it follows.
 * The constructor makes the widgets, wires the buttons, then calls setPath() and follow(); from
 * there the engine's signals lead to update(), which works out bar, status, buttons and icon from
 * the engine's state and the last byte counts. A state word then goes to setState() for the screen
 * reader and the icon. A row may have no engine object: showKeptFromLastRun() then supplies the
 * byte counts, and m_lastRun tells update() whether the download is still on offer or given up.
 */
#include "downloads/DownloadRow.h"

#include "downloads/InterruptionText.h"
#include "downloads/SafeToOpen.h"
#include "engine/EngineDownload.h"

#include <QAccessibleWidget>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QTextDocument>

namespace {
namespace Text {
const auto Cancel = QStringLiteral("Cancel");
const auto Pause = QStringLiteral("Pause");
const auto Resume = QStringLiteral("Resume");
const auto Retry = QStringLiteral("Retry");
const auto Open = QStringLiteral("Open");
const auto ShowInFolder = QStringLiteral("Show in folder");
const auto OfTotal = QStringLiteral("%1 of %2");
const auto Speed = QStringLiteral("%1/s");
const auto SpeedAndTimeLeft = QStringLiteral("%1, %2 left");
const auto Paused = QStringLiteral("Paused");
const auto ReceivedAtSpeed = QStringLiteral("%1 received, %2");
const auto Starting = QStringLiteral("Starting");
const auto Finished = QStringLiteral("Finished");
const auto Cancelled = QStringLiteral("Cancelled");
const auto Interrupted = QStringLiteral("Interrupted: %1");
const auto ClosedBeforeFinished
    = QStringLiteral("Interrupted: Vantreel closed before it finished (%1). Retry starts it again from the beginning.");
// The row as a screen reader names it, and its buttons.
const auto RowName = QStringLiteral("%1, %2");
// The last percent sign is literal. The share is a number and is filled in by a second arg() call,
// after the two strings.
const auto RowNameWithShare = QStringLiteral("%1, %2, %3%");
const auto Downloading = QStringLiteral("Downloading");
// The row's accessible name carries this bare word; the reason goes into the status text and from
// there into the accessible description.
const auto InterruptedWord = QStringLiteral("Interrupted");
const auto ButtonName = QStringLiteral("%1 %2");
const auto ShowInFolderName = QStringLiteral("Show %1 in folder");
} // namespace Text

// Qt gives a frame the role of a window's frame, which a screen reader takes
// for a window that is not active and reads nothing of; a row is a named
// group of its bar and buttons.
class RowAccessible final : public QAccessibleWidget {
public:
    explicit RowAccessible(QWidget *row)
        : QAccessibleWidget(row, QAccessible::Grouping)
    {
    }
};

// Qt asks with the object's own class name first and then with those of its base classes, so the
// literal must match the name in DownloadRow's meta-object; a renamed or namespaced class would
// fall back to the frame role. Returning nullptr lets Qt go on to its other factories.
QAccessibleInterface *MakeRowAccessible(const QString &className, QObject *object)
{
    if (className == QLatin1String("DownloadRow") && object->isWidgetType())
        return new RowAccessible(static_cast<QWidget *>(object));
    return nullptr;
}

// The bar counts in steps of a thousandth: a byte count does not fit its int.
constexpr int ProgressSteps = 1000;
// Names longer than this many average characters are shortened in the middle,
// which keeps the extension in sight.
constexpr int NameWidthInCharacters = 60;

QString Size(qint64 bytes)
{
    // The traditional format steps by 1024 but writes kB and MB: 1536 bytes read "1.5 kB" in an
    // English locale.
    return QLocale().formattedDataSize(bytes, 1, QLocale::DataSizeTraditionalFormat);
}

// "1 second", "5 minutes"
QString Count(qint64 n, const QString &unit)
{
    return QStringLiteral("%1 %2%3").arg(n).arg(unit, n == 1 ? QString() : QStringLiteral("s"));
}

// Rounds up to whole minutes from one minute on: 61 seconds give "2 minutes", 5400 give "1 hour 30
// minutes", and exactly 3600 give "1 hour" with no minutes part.
QString TimeLeft(qint64 seconds)
{
    // Zero or a negative count, as when more bytes came than were announced, still reads "1
    // second".
    if (seconds < 60)
        return Count(qMax<qint64>(seconds, 1), QStringLiteral("second"));
    if (seconds < 3600)
        return Count((seconds + 59) / 60, QStringLiteral("minute"));
    const qint64 minutes = (seconds % 3600 + 59) / 60;
    return Count(seconds / 3600, QStringLiteral("hour"))
        + (minutes > 0 ? QLatin1Char(' ') + Count(minutes, QStringLiteral("minute")) : QString());
}

// QProgressBar reads %p, %v and %m in its text; a literal percent sign must be doubled.
QString BarText(QString text)
{
    return text.replace(QLatin1Char('%'), QStringLiteral("%%"));
}
} // namespace

DownloadRow::DownloadRow(EngineDownload *download, const QString &path, OpenUrl openUrl, QWidget *parent)
    : QFrame(parent)
    , m_path(path)
    , m_openUrl(std::move(openUrl))
    , m_icon(new QLabel)
    , m_name(new QLabel)
    , m_progress(new QProgressBar)
    , m_status(new QLabel)
    , m_pause(new QPushButton(Text::Pause))
    , m_cancel(new QPushButton(Text::Cancel))
    , m_retry(new QPushButton(Text::Retry))
    , m_open(new QPushButton(Text::Open))
    , m_showInFolder(new QPushButton(Text::ShowInFolder))
{
    // The static's initialiser runs once per process, so the factory is installed with the first
    // row and not again for each later one.
    static const bool installed = [] {
        QAccessible::installFactory(MakeRowAccessible);
        return true;
    }();
    Q_UNUSED(installed);
    setObjectName(QStringLiteral("downloadRow"));
    setFrameShape(QFrame::StyledPanel);

    m_icon->setObjectName(QStringLiteral("stateIcon"));
    m_icon->hide();
    m_name->setObjectName(QStringLiteral("name"));
    m_name->setTextFormat(Qt::PlainText);
    // The bold font has to be in place before setPath() below, which measures the label's font to
    // decide where to shorten the name.
    QFont bold = m_name->font();
    bold.setBold(true);
    m_name->setFont(bold);

    m_progress->setObjectName(QStringLiteral("progress"));
    m_progress->setTextVisible(true);
    m_status->setObjectName(QStringLiteral("status"));
    m_status->setTextFormat(Qt::PlainText);
    m_status->setWordWrap(true);
    m_pause->setObjectName(QStringLiteral("pause"));
    m_cancel->setObjectName(QStringLiteral("cancel"));
    m_retry->setObjectName(QStringLiteral("retry"));
    m_open->setObjectName(QStringLiteral("open"));
    m_showInFolder->setObjectName(QStringLiteral("showInFolder"));

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_open);
    buttons->addWidget(m_showInFolder);
    buttons->addWidget(m_pause);
    buttons->addWidget(m_retry);
    buttons->addWidget(m_cancel);

    auto *title = new QHBoxLayout;
    title->addWidget(m_icon);
    title->addWidget(m_name, 1);

    auto *layout = new QGridLayout(this);
    layout->addLayout(title, 0, 0);
    layout->addWidget(m_progress, 1, 0);
    layout->addWidget(m_status, 2, 0);
    layout->addLayout(buttons, 3, 0);

    // One button serves both actions. The engine's paused flag decides which, not the button's
    // text; the text follows later, when pausedChanged runs update().
    connect(m_pause, &QPushButton::clicked, this, [this] {
        if (!m_download)
            return;
        if (m_download->isPaused())
            m_download->resume();
        else
            m_download->pause();
    });
    connect(m_cancel, &QPushButton::clicked, this, [this] {
        if (m_download) {
            m_download->cancel();
        } else if (m_lastRun == LastRun::Kept) {
            // Leaving Kept before the signal goes out means a second click finds nothing to
            // discard, and update() has already hidden the buttons when the owner hears of it.
            m_lastRun = LastRun::Discarded;
            update();
            emit discardRequested();
        }
    });
    connect(m_retry, &QPushButton::clicked, this, &DownloadRow::retryRequested);
    connect(m_open, &QPushButton::clicked, this, [this] {
        // The file may have changed since the row looked at it.
        if (IsSafeToOpen(m_path))
            m_openUrl(QUrl::fromLocalFile(m_path));
    });
    // Opens the folder that holds the file; the file itself is not passed on.
    connect(m_showInFolder, &QPushButton::clicked, this,
        [this] { m_openUrl(QUrl::fromLocalFile(QFileInfo(m_path).absolutePath())); });

    // This first setPath() runs update() while m_download is still null, which only disables the
    // bar and hides the buttons. follow() then starts the clock before any speed is worked out.
    setPath(path);
    follow(download);
}

// Sets the path and every text derived from it. It emits nothing: pathChanged comes from
// followEngineName() alone, so an owner that calls this is not told of its own change.
void DownloadRow::setPath(const QString &path)
{
    m_path = path;
    const QString fileName = QFileInfo(path).fileName();
    const QFontMetrics metrics(m_name->font());
    m_name->setText(metrics.elidedText(fileName, Qt::ElideMiddle, metrics.averageCharWidth() * NameWidthInCharacters));
    // A tooltip guesses whether its text is rich text, so the path is escaped to keep markup in a
    // file name from being rendered.
    m_name->setToolTip(Qt::convertFromPlainText(path));
    m_progress->setAccessibleName(fileName);
    m_cancel->setAccessibleName(Text::ButtonName.arg(Text::Cancel, fileName));
    m_retry->setAccessibleName(Text::ButtonName.arg(Text::Retry, fileName));
    m_open->setAccessibleName(Text::ButtonName.arg(Text::Open, fileName));
    m_showInFolder->setAccessibleName(Text::ShowInFolderName.arg(fileName));
    // Pause's name follows its text, in update().
    update();
}

// Call this after the constructor or follow(nullptr), since follow() resets both counts. It shows
// only while the row has no engine object, because update() otherwise takes the engine's state.
void DownloadRow::showKeptFromLastRun(qint64 received, qint64 total)
{
    m_lastRun = LastRun::Kept;
    m_lastReceived = received;
    m_lastTotal = total;
    update();
}

// Must match the order in which the constructor adds the buttons to their layout. Hidden buttons
// are listed too, so the window's tab order still holds when update() shows them.
QList<QWidget *> DownloadRow::focusOrder() const
{
    return {m_open, m_showInFolder, m_pause, m_retry, m_cancel};
}

void DownloadRow::followEngineName()
{
    // The engine may save under another name than it was given; the row
    // names the file that is there.
    if (!m_download || m_download->state() == DownloadState::Requested || m_download->downloadFileName().isEmpty())
        return;
    const QString onDisk = QDir(m_download->downloadFolder()).filePath(m_download->downloadFileName());
    // The paths are compared as text. An unchanged one stops here, so repeated engine signals do
    // not repeat pathChanged.
    if (onDisk == m_path)
        return;
    setPath(onDisk);
    // Comes after setPath(), so a listener that calls path() gets the new name. During
    // construction nobody can be connected yet, so the owner has to read path() once the row is
    // made.
    emit pathChanged(onDisk);
}

// Copies the status label into the accessible description, so update() must set the label's text
// before calling this. SP_CustomBase stands for no icon.
void DownloadRow::setState(const QString &state, qint64 received, qint64 total, QStyle::StandardPixmap icon)
{
    const QString fileName = QFileInfo(m_path).fileName();
    // The share is rounded down and capped at 100: 1 of 3 bytes gives 33. With an unknown total it
    // is left out.
    setAccessibleName(total > 0 ? Text::RowNameWithShare.arg(fileName, state).arg(qMin(received, total) * 100 / total)
                                : Text::RowName.arg(fileName, state));
    setAccessibleDescription(m_status->text());
    // update() runs on every progress signal; the pixmap is made again only when the icon changes.
    if (icon == m_shownIcon)
        return;
    m_shownIcon = icon;
    m_icon->setVisible(icon != QStyle::SP_CustomBase);
    if (icon != QStyle::SP_CustomBase) {
        const int size = style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, this);
        m_icon->setPixmap(style()->standardIcon(icon, nullptr, this).pixmap(size, size));
    }
}

// Accepts null for a row without an engine object; m_lastRun then stays as it is.
void DownloadRow::follow(EngineDownload *download)
{
    // Without this the old object's signals would still reach the row, and following the same
    // object twice would run each handler twice.
    if (m_download)
        disconnect(m_download, nullptr, this, nullptr);
    m_download = download;
    m_clock.start();
    // Bytes already there do not count towards the speed: going from 40 MB to 50 MB in 2 seconds
    // is 5 MB/s, not 25.
    m_receivedAtStart = download ? download->receivedBytes() : 0;
    m_lastReceived = m_receivedAtStart;
    m_lastTotal = download ? download->totalBytes() : -1;
    m_checkedSafeToOpen = false;
    if (download) {
        connect(download, &EngineDownload::progressChanged, this, &DownloadRow::update);
        connect(download, &EngineDownload::stateChanged, this, &DownloadRow::update);
        connect(download, &EngineDownload::pausedChanged, this, [this] {
            // Speed and time left count again from here.
            if (m_download && !m_download->isPaused()) {
                // The clock runs on during a pause. Without both resets, 10 MB in 10 seconds
                // followed by a 90 second pause would resume at 0.1 MB/s.
                m_clock.restart();
                m_receivedAtStart = m_download->receivedBytes();
            }
            update();
        });
        // QPointer is already null when destroyed is emitted, so update() takes its branch for a
        // row without a download.
        connect(download, &QObject::destroyed, this, &DownloadRow::update);
        connect(download, &EngineDownload::fileNameChanged, this, &DownloadRow::followEngineName);
        // From here the engine's state counts; if this object goes away later, the row does not
        // turn back into a kept one.
        m_lastRun = LastRun::None;
    }
    followEngineName();
    update();
}

EngineDownload *DownloadRow::download() const
{
    return m_download;
}

bool DownloadRow::running() const
{
    return m_download
        && (m_download->state() == DownloadState::InProgress || m_download->state() == DownloadState::Requested);
}

// Hides QWidget::update(): inside this class update() refreshes the row's contents and does not
// ask for a repaint. It may be called at any time and in any state.
void DownloadRow::update()
{
    if (!m_download && m_lastRun != LastRun::None) {
        const bool kept = m_lastRun == LastRun::Kept;
        const qint64 total = m_lastTotal;
        m_progress->setRange(0, ProgressSteps);
        m_progress->setValue(total > 0 ? int(qMin(m_lastReceived, total) * ProgressSteps / total) : 0);
        const QString got = total > 0 ? Text::OfTotal.arg(Size(m_lastReceived), Size(total)) : Size(m_lastReceived);
        m_progress->setFormat(BarText(got));
        m_progress->setEnabled(false);
        m_status->setText(kept ? Text::ClosedBeforeFinished.arg(got) : Text::Cancelled);
        for (QPushButton *button : {m_pause, m_open, m_showInFolder})
            button->hide();
        // A kept row offers Retry and Cancel; a discarded one has no buttons left and reads
        // "Cancelled".
        m_retry->setVisible(kept);
        m_cancel->setVisible(kept);
        setState(kept ? Text::InterruptedWord : Text::Cancelled, m_lastReceived, m_lastTotal,
            kept ? QStyle::SP_MessageBoxWarning : QStyle::SP_CustomBase);
        return;
    }
    if (!m_download) {
        // The engine's profile has gone, and the download with it.
        m_progress->setEnabled(false);
        // Name and status text stay as they last were, since there is nothing left to ask.
        for (QPushButton *button : {m_pause, m_cancel, m_retry, m_open, m_showInFolder})
            button->hide();
        return;
    }

    const auto state = m_download->state();
    const bool running = this->running();
    const bool finished = state == DownloadState::Completed;
    const bool paused = running && m_download->isPaused();
    // Once stopped the engine reports no bytes, or starts its count over.
    if (running || finished || m_download->receivedBytes() > 0) {
        m_lastReceived = m_download->receivedBytes();
        // While running, an unknown total is taken over too, so the bar can start moving; after
        // that, an unknown total does not wipe out a known one.
        if (m_download->totalBytes() > 0 || running)
            m_lastTotal = m_download->totalBytes();
    }
    const qint64 received = m_lastReceived;
    const qint64 total = m_lastTotal;

    if (total > 0) {
        m_progress->setRange(0, ProgressSteps);
        // Multiplied in 64 bits before dividing, and narrowed only afterwards: 1.5 GB of 4 GB
        // gives step 375. The cap keeps the value in range when more bytes arrive than announced.
        m_progress->setValue(int(qMin(received, total) * ProgressSteps / total));
        m_progress->setFormat(BarText(Text::OfTotal.arg(Size(received), Size(total))));
    } else if (running && !paused) {
        // An empty range makes QProgressBar show its moving busy bar. A paused row takes the
        // branch below, so its bar stands still.
        m_progress->setRange(0, 0);
        m_progress->setFormat(BarText(Size(received)));
    } else {
        m_progress->setRange(0, ProgressSteps);
        // A finished download whose total was never known still shows a full bar.
        m_progress->setValue(finished ? ProgressSteps : 0);
        m_progress->setFormat(BarText(Size(received)));
    }

    switch (state) {
    case DownloadState::Requested:
    case DownloadState::InProgress: {
        // At least one millisecond, because update() can run in the same instant the clock starts
        // and the next line divides by this.
        const qint64 elapsed = qMax<qint64>(m_clock.elapsed(), 1);
        // An average since the start or last resume, not a momentary speed: 5,000,000 bytes in
        // 2,000 ms give 2,500,000 per second. A count that falls below its starting mark gives 0.
        const qint64 bytesPerSecond = qMax<qint64>(received - m_receivedAtStart, 0) * 1000 / elapsed;
        const QString speed = Text::Speed.arg(Size(bytesPerSecond));
        if (paused)
            m_status->setText(Text::Paused);
        else if (received <= 0)
            m_status->setText(Text::Starting);
        else if (total > 0 && bytesPerSecond > 0)
            m_status->setText(Text::SpeedAndTimeLeft.arg(speed, TimeLeft((total - received) / bytesPerSecond)));
        else if (total > 0)
            m_status->setText(speed);
        else // a moving bar shows no text, so the bytes received go here
            m_status->setText(Text::ReceivedAtSpeed.arg(Size(received), speed));
        break;
    }
    case DownloadState::Completed: m_status->setText(Text::Finished); break;
    case DownloadState::Cancelled: m_status->setText(Text::Cancelled); break;
    case DownloadState::Interrupted:
        m_status->setText(Text::Interrupted.arg(InterruptionText(m_download->interruption())));
        break;
    }

    // Looked up once per followed download, as update() runs often; the Open button checks again
    // when clicked.
    if (finished && !m_checkedSafeToOpen) {
        m_checkedSafeToOpen = true;
        m_safeToOpen = IsSafeToOpen(m_path);
    }
    const bool stopped = state == DownloadState::Cancelled || state == DownloadState::Interrupted;
    // An interrupted download the engine can still continue keeps its partial file until it is cancelled.
    const bool resumable = m_download->canResume();
    m_progress->setEnabled(running || finished);
    m_pause->setVisible(running);
    m_pause->setText(paused ? Text::Resume : Text::Pause);
    m_pause->setAccessibleName(Text::ButtonName.arg(m_pause->text(), QFileInfo(m_path).fileName()));
    m_cancel->setVisible(running || resumable);
    m_retry->setVisible(stopped);
    m_open->setVisible(finished && m_safeToOpen);
    m_showInFolder->setVisible(finished);

    // Kept apart from the status text so that the row's name changes only with state and share,
    // while speed and time left go into the description.
    QString word = Text::Downloading;
    QStyle::StandardPixmap icon = QStyle::SP_CustomBase;
    switch (state) {
    case DownloadState::Requested:
    case DownloadState::InProgress:
        if (paused) {
            word = Text::Paused;
            icon = QStyle::SP_MediaPause;
        } else if (received <= 0) {
            word = Text::Starting;
        }
        break;
    case DownloadState::Completed: word = Text::Finished; break;
    case DownloadState::Cancelled: word = Text::Cancelled; break;
    case DownloadState::Interrupted:
        word = Text::InterruptedWord;
        icon = QStyle::SP_MessageBoxWarning;
        break;
    }
    setState(word, received, total, icon);
}
