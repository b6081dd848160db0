#include "downloads/DownloadsWindow.h"

#include "common/WindowFit.h"
#include "downloads/DownloadRow.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {
namespace Text {
const auto Caption = QStringLiteral("Downloads");
const auto ClearList = QStringLiteral("Clear list");
} // namespace Text
} // namespace

DownloadsWindow::DownloadsWindow(QWidget *parent)
    : QWidget(parent, Qt::Window)
    , m_rows(new QVBoxLayout)
    , m_clearList(new QPushButton(Text::ClearList))
{
    setObjectName(QStringLiteral("downloadsWindow"));
    setWindowTitle(Text::Caption);
    WindowFit::manage(this, WindowFit::Kind::Window, "downloads");
    // The main windows decide when the program ends; this one alone does not keep it running.
    setAttribute(Qt::WA_QuitOnClose, false);
    resize(560, 360);

    auto *list = new QWidget;
    auto *listLayout = new QVBoxLayout(list);
    listLayout->addLayout(m_rows);
    listLayout->addStretch();

    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setWidget(list);

    m_clearList->setObjectName(QStringLiteral("clearList"));
    connect(m_clearList, &QPushButton::clicked, this, &DownloadsWindow::clearListRequested);
    auto *bottom = new QHBoxLayout;
    bottom->setContentsMargins(6, 0, 6, 6);
    bottom->addStretch();
    bottom->addWidget(m_clearList);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll);
    layout->addLayout(bottom);
}

void DownloadsWindow::add(DownloadRow *row)
{
    m_rows->insertWidget(0, row);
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
