#include "storewindows/SuggestionPopup.h"

#include "common/DisplayText.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QVBoxLayout>

namespace {

// text as rich text with the ranges in bold; everything from outside escaped.
QString Marked(const QString &text, const QList<TextRange> &ranges)
{
    QString html;
    int at = 0;
    for (const TextRange &range : ranges) {
        if (range.start < at || range.start + range.length > text.size())
            continue;
        html += text.mid(at, range.start - at).toHtmlEscaped();
        html += QStringLiteral("<b>") + text.mid(range.start, range.length).toHtmlEscaped() + QStringLiteral("</b>");
        at = range.start + range.length;
    }
    html += text.mid(at).toHtmlEscaped();
    return html;
}

// The stretches of text that ranges mark, to be marked again wherever they
// occur in the text as shown, which differs from the text kept.
QStringList MarkedWords(const QString &text, const QList<TextRange> &ranges)
{
    QStringList words;
    for (const TextRange &range : ranges) {
        if (range.start >= 0 && range.length > 0 && range.start + range.length <= text.size())
            words.append(text.mid(range.start, range.length));
    }
    return words;
}

QString MarkedAsShown(const QString &shown, const QString &text, const QList<TextRange> &ranges)
{
    return Marked(shown, MatchedRanges(shown, MarkedWords(text, ranges)));
}

} // namespace

SuggestionPopup::SuggestionPopup(QComboBox *addressBox, Source source)
    : QFrame(addressBox, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus)
    , m_box(addressBox)
    , m_source(std::move(source))
    , m_list(new QListWidget(this))
{
    setObjectName(QStringLiteral("suggestions"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    setFrameShape(QFrame::Box);
    m_list->setFocusPolicy(Qt::NoFocus);
    m_list->setAccessibleName(tr("Suggestions"));
    m_list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_list);

    connect(m_list, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) { choose(m_list->row(item)); });
    if (QLineEdit *edit = m_box->lineEdit()) {
        edit->installEventFilter(this);
        connect(edit, &QLineEdit::textEdited, this, [this](const QString &text) {
            showSuggestions(text.trimmed().isEmpty() ? QList<Suggestion>() : m_source(text));
        });
    }
    m_box->installEventFilter(this);
}

void SuggestionPopup::showSuggestions(const QList<Suggestion> &suggestions)
{
    m_suggestions = suggestions;
    m_list->clear();
    if (suggestions.isEmpty()) {
        hide();
        return;
    }
    for (const Suggestion &suggestion : suggestions) {
        auto *item = new QListWidgetItem(m_list);
        auto *label = new QLabel;
        label->setTextFormat(Qt::RichText);
        const QString star = suggestion.favorite ? QStringLiteral("\u2605 ") : QString();
        const QString title = DisplayText::elided(DisplayText::title(suggestion.title), label->fontMetrics());
        const QString address = DisplayText::address(suggestion.address);
        // Left to right whatever the title's script, so that the address
        // reads as it does in the address box.
        label->setText(QStringLiteral("<div dir=\"ltr\">") + star
            + MarkedAsShown(title, suggestion.title, suggestion.titleRanges) + QStringLiteral(" &mdash; <i>")
            + MarkedAsShown(address, suggestion.address, suggestion.addressRanges) + QStringLiteral("</i></div>"));
        label->setContentsMargins(4, 2, 4, 2);
        // Clicks go to the list, which chooses the row.
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        item->setSizeHint(label->sizeHint());
        item->setData(Qt::AccessibleTextRole, title + QStringLiteral(", ") + address);
        m_list->setItemWidget(item, label);
    }
    m_list->setCurrentRow(-1);
    int height = 2 * frameWidth();
    for (int row = 0; row < m_list->count(); ++row)
        height += m_list->sizeHintForRow(row);
    resize(m_box->width(), height + 2);
    move(m_box->mapToGlobal(QPoint(0, m_box->height())));
    show();
}

int SuggestionPopup::count() const
{
    return m_list->count();
}

int SuggestionPopup::currentRow() const
{
    return m_list->currentRow();
}

QString SuggestionPopup::addressAt(int row) const
{
    return m_suggestions.value(row).address;
}

void SuggestionPopup::choose(int row)
{
    if (row < 0 || row >= m_suggestions.size())
        return;
    const QString address = m_suggestions.at(row).address;
    hide();
    emit chosen(address);
}

void SuggestionPopup::moveBy(int rows)
{
    const int count = m_list->count();
    int row = m_list->currentRow() + rows;
    if (row < -1)
        row = count - 1;
    else if (row >= count)
        row = -1;
    m_list->setCurrentRow(row);
}

bool SuggestionPopup::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusOut && isVisible()) {
        // Leaving the box closes the list; a click in the list keeps no focus, so it is no leaving.
        hide();
        return false;
    }
    if (event->type() != QEvent::KeyPress || !isVisible())
        return QFrame::eventFilter(watched, event);
    const auto *key = static_cast<QKeyEvent *>(event);
    switch (key->key()) {
    case Qt::Key_Down: moveBy(1); return true;
    case Qt::Key_Up: moveBy(-1); return true;
    case Qt::Key_Escape: hide(); return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (currentRow() < 0) {
            // The typed text goes on to the box, as without the list.
            hide();
            return false;
        }
        choose(currentRow());
        return true;
    default: return QFrame::eventFilter(watched, event);
    }
}
