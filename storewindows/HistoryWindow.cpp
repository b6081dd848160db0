/*
 * Shows the visits a search finds as a tree, with a bold heading per day and the visits as its
 * children. Typing restarts a short timer; when it runs out, refresh() rebuilds the whole tree
 * from the store and the number found is announced. Changes in the store also lead to refresh(),
 * at once if the window is visible, otherwise when it is next shown. Throughout, a row with a
 * parent is a visit and a row without one is a heading, which can be neither opened nor removed.
 */
#include "storewindows/HistoryWindow.h"

#include "common/DisplayText.h"
#include "common/PageAnnouncer.h"
#include "common/WindowFit.h"

#include "store/HistoryStore.h"

#include <QAccessibleWidget>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QShortcut>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Both roles are set on column 0 of visit rows only, so check for a parent before reading them.
constexpr int IdRole = Qt::UserRole;
constexpr int UrlRole = Qt::UserRole + 1;

QString DayHeading(const QDate &day)
{
    // Read once, so that both comparisons use the same date even if midnight passes between them.
    const QDate today = QDate::currentDate();
    if (day == today)
        return HistoryWindow::tr("Today");
    if (day == today.addDays(-1))
        return HistoryWindow::tr("Yesterday");
    return QLocale().toString(day, QLocale::LongFormat);
}

// A plain widget is exposed as a "filler", a part of some other window; the
// History window is a window of its own, which a screen reader names as the
// person moves to it.
QAccessibleInterface *HistoryWindowAccessible(const QString &className, QObject *object)
{
    // Qt asks with the class name as text, so this string must follow if the class is renamed.
    // Returning null leaves other classes to the other factories.
    if (className == QLatin1String("HistoryWindow"))
        return new QAccessibleWidget(static_cast<QWidget *>(object), QAccessible::Window);
    return nullptr;
}

QString PagesFound(qsizetype pages)
{
    if (pages == 0)
        return HistoryWindow::tr("No pages found");
    if (pages == 1)
        return HistoryWindow::tr("1 page");
    // The store is asked for at most MaxRows entries, so a full list can't tell whether more
    // exist. Exactly MaxRows matches therefore also read as "or more".
    if (pages >= HistoryWindow::MaxRows)
        return HistoryWindow::tr("%1 pages or more").arg(HistoryWindow::MaxRows);
    return HistoryWindow::tr("%1 pages").arg(pages);
}

} // namespace

HistoryWindow::HistoryWindow(HistoryStore &history, QWidget *parent)
    : QWidget(parent)
    , m_history(history)
    , m_search(new QLineEdit(this))
    , m_visits(new QTreeWidget(this))
    , m_announcer(new PageAnnouncer(this))
{
    // A static initializer runs once per process, so opening further windows doesn't install the
    // factory again.
    static const bool accessible = [] {
        QAccessible::installFactory(HistoryWindowAccessible);
        return true;
    }();
    Q_UNUSED(accessible);
    setWindowTitle(tr("History"));
    WindowFit::manage(this, WindowFit::Kind::Window, "history");
    m_search->setObjectName(QStringLiteral("search"));
    m_search->setPlaceholderText(tr("Search history"));
    m_search->setClearButtonEnabled(true);
    m_search->setAccessibleName(tr("Search history"));
    m_visits->setObjectName(QStringLiteral("visits"));
    m_visits->setAccessibleName(tr("Visits"));
    m_visits->setColumnCount(3);
    m_visits->setHeaderLabels({tr("Title"), tr("Address"), tr("Time")});
    m_visits->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_visits->setUniformRowHeights(true);
    // Title and Address share the spare width equally; without this the Time column would stretch
    // as well.
    m_visits->header()->setStretchLastSection(false);
    m_visits->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_visits->header()->setSectionResizeMode(1, QHeaderView::Stretch);
    // The filter lets eventFilter() see keys before the list and the search box act on them.
    m_visits->installEventFilter(this);
    m_search->installEventFilter(this);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_search);
    layout->addWidget(m_visits);
    resize(720, 480);

    m_searchDelay.setSingleShot(true);
    m_searchDelay.setInterval(SearchDelayMs);
    // This must be connected before the announcement below: slots run in the order they were
    // connected, and the announcement reads the m_shown that refresh() sets.
    connect(&m_searchDelay, &QTimer::timeout, this, &HistoryWindow::refresh);
    connect(m_search, &QLineEdit::textChanged, &m_searchDelay, qOverload<>(&QTimer::start));
    // The search says what it found; the focus stays in the box, typing.
    connect(&m_searchDelay, &QTimer::timeout, this, [this] { m_announcer->announce(PagesFound(m_shown)); });
    auto *close = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(close, &QShortcut::activated, this, &QWidget::close);
    connect(m_visits, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem *item) {
        if (item && item->parent())
            emit openRequested(item->data(0, UrlRole).toUrl());
    });
    // Visits made while the window is hidden are listed when it is shown.
    const auto changed = [this] {
        if (isVisible())
            refresh();
        else
            m_stale = true;
    };
    connect(&m_history, &HistoryStore::visitRecorded, this, changed);
    connect(&m_history, &HistoryStore::titleChanged, this, changed);
    connect(&m_history, &HistoryStore::removed, this, changed);
}

void HistoryWindow::showEvent(QShowEvent *event)
{
    // Refreshed before the base class handles the event, so the window doesn't come up with an
    // outdated list.
    if (m_stale)
        refresh();
    QWidget::showEvent(event);
}

void HistoryWindow::refresh()
{
    // The list is about to match the box's text, so a pending search is dropped; otherwise it
    // would rebuild the tree a second time and lose the person's place in it.
    m_searchDelay.stop();
    m_stale = false;
    m_visits->clear();
    QTreeWidgetItem *day = nullptr;
    QDate shownDay;
    const QLocale locale;
    QList<QTreeWidgetItem *> days;
    for (const HistoryEntry &entry : m_history.entries(m_search->text(), MaxRows)) {
        // A heading is made whenever the day differs from the entry before, which relies on the
        // store giving the entries of one day together. Two entries from Tuesday and then one from
        // Monday make two headings. The test for a null day covers the first entry, even if its
        // date were invalid like the initial shownDay.
        if (!day || entry.day != shownDay) {
            shownDay = entry.day;
            day = new QTreeWidgetItem({DayHeading(entry.day)});
            // Enabled but not selectable, so headings stay out of the selection that Delete works
            // on.
            day->setFlags(Qt::ItemIsEnabled);
            QFont bold = day->font(0);
            bold.setBold(true);
            day->setFont(0, bold);
            days.append(day);
        }
        const QString title = DisplayText::title(entry.title);
        const QString address = DisplayText::address(entry.url);
        auto *visit = new QTreeWidgetItem(
            day, {title.isEmpty() ? address : title, address, locale.toString(entry.visited.time(), QLocale::ShortFormat)});
        visit->setData(0, IdRole, entry.id);
        visit->setData(0, UrlRole, entry.url);
        visit->setToolTip(0, DisplayText::toolTip(title));
        visit->setToolTip(1, DisplayText::toolTip(address));
    }
    m_shown = 0;
    for (const QTreeWidgetItem *listed : days)
        m_shown += listed->childCount();
    // The rows are built outside the tree and handed over together, which spares the view an
    // update per row. From here the tree owns them, and only now can they be expanded.
    m_visits->addTopLevelItems(days);
    m_visits->expandAll();
    // The first visit becomes current but not selected: Enter opens it, while Delete has nothing
    // to remove until the person selects something. child(0) exists because a heading is only made
    // along with a visit.
    if (!days.isEmpty())
        m_visits->setCurrentItem(days.first()->child(0), 0, QItemSelectionModel::NoUpdate);
}

void HistoryWindow::openCurrent()
{
    // The current item is null when the search found nothing, and then nothing is opened.
    const QTreeWidgetItem *item = m_visits->currentItem();
    if (item && item->parent())
        emit openRequested(item->data(0, UrlRole).toUrl());
}

void HistoryWindow::removeSelected()
{
    // The ids are collected before the store is called, because its removed signal can run
    // refresh(), which deletes the very items being read.
    QList<qint64> ids;
    for (const QTreeWidgetItem *item : m_visits->selectedItems()) {
        if (item->parent())
            ids.append(item->data(0, IdRole).toLongLong());
    }
    m_history.remove(ids);
}

bool HistoryWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    const auto *key = static_cast<QKeyEvent *>(event);
    // Only in the list; in the search box Delete goes on to edit the text. Returning true here and
    // below keeps the widget from handling the key as well.
    if (watched == m_visits && key->key() == Qt::Key_Delete) {
        removeSelected();
        return true;
    }
    // The list's own Enter handling differs between styles; ours is one rule.
    if (watched == m_visits && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
        openCurrent();
        return true;
    }
    // From the search box, Down goes to the list.
    if (watched == m_search && key->key() == Qt::Key_Down) {
        m_visits->setFocus();
        return true;
    }
    if (watched == m_search && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
        // Enter before the search ran opens what the search finds.
        if (m_searchDelay.isActive())
            refresh();
        // After a refresh the current row is the first visit found, so typing a word and pressing
        // Enter at once opens the first match for the new text, not a row of the previous list.
        openCurrent();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
