/*
 * Fills a separate window with one text view of the source it is given, a snapshot that does not
 * follow later changes to the page.
 */
#include "pagetools/PageSourceWindow.h"

#include "common/DisplayText.h"
#include "common/WindowFit.h"

#include <QFontDatabase>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace {
namespace Text {
const auto Caption = QStringLiteral("Source of %1");
} // namespace Text
} // namespace

// Qt::Window keeps it a window of its own even with a parent, which still deletes it when the
// parent goes.
PageSourceWindow::PageSourceWindow(const QUrl &address, const QString &source, QWidget *parent)
    : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("pageSourceWindow"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(Text::Caption.arg(DisplayText::address(address)));
    WindowFit::manage(this, WindowFit::Kind::Window, "pageSource");
    resize(760, 560);

    auto *text = new QPlainTextEdit;
    text->setObjectName(QStringLiteral("source"));
    text->setReadOnly(true);
    text->setLineWrapMode(QPlainTextEdit::NoWrap);
    text->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    // Set as plain text, so the page's tags are shown and not rendered.
    text->setPlainText(source);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(text);
}
