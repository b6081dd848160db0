#include "downloads/DownloadsWindow.h"

#include "downloads/DownloadRow.h"

#include <QScrollArea>
#include <QVBoxLayout>

namespace {
namespace Text {
const auto Caption = QStringLiteral("Downloads");
} // namespace Text
} // namespace

DownloadsWindow::DownloadsWindow(QWidget *parent)
    : QWidget(parent, Qt::Window)
    , m_rows(new QVBoxLayout)
{
    setObjectName(QStringLiteral("downloadsWindow"));
    setWindowTitle(Text::Caption);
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

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll);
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
