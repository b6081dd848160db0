#include "downloads/DownloadsWindow.h"

#include "common/WindowFit.h"
#include "downloads/DownloadRow.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace {
namespace Text {
const auto Caption = QStringLiteral("Downloads");
const auto ClearList = QStringLiteral("Clear list");
const auto NoDownloads = QStringLiteral("No downloads");
} // namespace Text
} // namespace

DownloadsWindow::DownloadsWindow(QWidget *parent)
    : QWidget(parent, Qt::Window)
    , m_scroll(new QScrollArea)
    , m_list(new QWidget)
    , m_rows(new QVBoxLayout)
    , m_empty(new QLabel(Text::NoDownloads))
    , m_clearList(new QPushButton(Text::ClearList))
{
    setObjectName(QStringLiteral("downloadsWindow"));
    setWindowTitle(Text::Caption);
    WindowFit::manage(this, WindowFit::Kind::Window, "downloads");
    // The main windows decide when the program ends; this one alone does not keep it running.
    setAttribute(Qt::WA_QuitOnClose, false);
    resize(560, 360);

    m_empty->setObjectName(QStringLiteral("noDownloads"));
    m_empty->setAlignment(Qt::AlignCenter);
    m_empty->setEnabled(false);
    auto *listLayout = new QVBoxLayout(m_list);
    listLayout->addWidget(m_empty);
    listLayout->addLayout(m_rows);
    listLayout->addStretch();

    m_scroll->setWidgetResizable(true);
    m_scroll->setWidget(m_list);

    m_clearList->setObjectName(QStringLiteral("clearList"));
    connect(m_clearList, &QPushButton::clicked, this, &DownloadsWindow::clearListRequested);
    auto *bottom = new QHBoxLayout;
    bottom->setContentsMargins(6, 0, 6, 6);
    bottom->addStretch();
    bottom->addWidget(m_clearList);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_scroll);
    layout->addLayout(bottom);

    m_focusWatch
        = connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) { focusMoved(now); });
    rowsChanged();
}

DownloadsWindow::~DownloadsWindow()
{
    disconnect(m_focusWatch);
}

void DownloadsWindow::add(DownloadRow *row)
{
    m_rows->insertWidget(0, row);
    // A row deleted by other hands leaves the list a moment later.
    connect(row, &QObject::destroyed, this, [this] { QTimer::singleShot(0, this, &DownloadsWindow::rowsChanged); });
    rowsChanged();
}

void DownloadsWindow::remove(DownloadRow *row)
{
    m_rows->removeWidget(row);
    disconnect(row, nullptr, this, nullptr);
    delete row;
    rowsChanged();
}

QList<DownloadRow *> DownloadsWindow::rows() const
{
    QList<DownloadRow *> rows;
    for (int i = 0; i < m_rows->count(); ++i) {
        if (auto *row = qobject_cast<DownloadRow *>(m_rows->itemAt(i)->widget()))
            rows << row;
    }
    return rows;
}

void DownloadsWindow::rowsChanged()
{
    const QList<DownloadRow *> rows = this->rows();
    m_empty->setVisible(rows.isEmpty());
    m_clearList->setEnabled(!rows.isEmpty());
    // Qt's order of the keys is the order the widgets were made in, which
    // puts the newest row, made last and shown on top, at the end.
    QWidget *previous = nullptr;
    for (DownloadRow *row : rows) {
        for (QWidget *button : row->focusOrder()) {
            if (previous)
                setTabOrder(previous, button);
            previous = button;
        }
    }
    if (previous)
        setTabOrder(previous, m_clearList);
}

void DownloadsWindow::focusMoved(QWidget *now)
{
    if (!now || !m_list->isAncestorOf(now))
        return;
    for (QWidget *widget = now; widget && widget != m_list; widget = widget->parentWidget()) {
        if (auto *row = qobject_cast<DownloadRow *>(widget)) {
            // The row's name is at its top, above the button that has the focus.
            m_scroll->ensureWidgetVisible(row, 0, 0);
            return;
        }
    }
}
