#include "storewindows/SuggestionPopup.h"

#include "common/DisplayText.h"

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QVBoxLayout>

namespace {

// Characters of an address shown whatever the room.
constexpr int ShortAddress = 40;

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

SuggestionPopup::SuggestionPopup(QComboBox *addressBox, Source source, Completion completion)
    : QFrame(addressBox->window())
    , m_box(addressBox)
    , m_source(std::move(source))
    , m_completion(completion)
    , m_list(new QListWidget(this))
{
    setObjectName(QStringLiteral("suggestions"));
    // Shown only with suggestions, not with the window.
    hide();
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
        connect(edit, &QLineEdit::textEdited, this, &SuggestionPopup::edited);
    }
    m_box->installEventFilter(this);
    // The box's own completer completes from the addresses typed in this
    // window alone, and would overwrite the completion made here.
    if (m_completion == Completion::Inline)
        m_box->setCompleter(nullptr);
}

void SuggestionPopup::edited(const QString &text)
{
    m_completed.clear();
    showSuggestions(text.trimmed().isEmpty() ? QList<Suggestion>() : m_source(text));
    if (std::exchange(m_completes, true) && m_completion == Completion::Inline)
        complete(text);
}

void SuggestionPopup::complete(const QString &typed)
{
    QLineEdit *edit = m_box->lineEdit();
    if (!edit || typed.trimmed() != typed || edit->cursorPosition() != typed.size() || edit->hasSelectedText())
        return;
    // The address as typed in full, or without its scheme, or without "www."
    // too: "deb" completes to "debian.org/" for https://www.debian.org/.
    for (const Suggestion &suggestion : std::as_const(m_suggestions)) {
        QString form = suggestion.address;
        for (int step = 0; step < 3; ++step) {
            if (form.size() > typed.size() && form.startsWith(typed, Qt::CaseInsensitive)) {
                m_completed = suggestion.address;
                m_completedText = typed + form.mid(typed.size());
                edit->setText(m_completedText);
                edit->setSelection(int(m_completedText.size()), -int(m_completedText.size() - typed.size()));
                return;
            }
            if (step == 0) {
                const qsizetype scheme = form.indexOf(QLatin1String("://"));
                if (scheme < 0)
                    break;
                form.remove(0, scheme + 3);
            } else if (form.startsWith(QLatin1String("www."))) {
                form.remove(0, 4);
            } else {
                break;
            }
        }
    }
}

bool SuggestionPopup::completionShown() const
{
    const QLineEdit *edit = m_box->lineEdit();
    return !m_completed.isEmpty() && edit && edit->text() == m_completedText && edit->hasSelectedText();
}

void SuggestionPopup::dropCompletion()
{
    if (!completionShown())
        return;
    QLineEdit *edit = m_box->lineEdit();
    edit->setText(m_completedText.left(edit->selectionStart()));
    m_completed.clear();
}

void SuggestionPopup::showSuggestions(const QList<Suggestion> &suggestions)
{
    m_suggestions = suggestions;
    m_list->clear();
    if (suggestions.isEmpty()) {
        hide();
        return;
    }
    // Matches are drawn in bold: measured so, an address that does not fit
    // ends in "…" at the list's edge.
    QFont bold = m_list->font();
    bold.setBold(true);
    const QFontMetrics metrics(bold);
    // From the box's left edge to the window's right, as wide as the box at least.
    const int popupWidth = std::max(m_box->width(), parentWidget()->width() - m_box->mapTo(parentWidget(), QPoint()).x());
    const int width = popupWidth - 2 * frameWidth() - 2 * m_list->frameWidth() - 8;
    for (const Suggestion &suggestion : suggestions) {
        auto *item = new QListWidgetItem(m_list);
        auto *label = new QLabel;
        label->setTextFormat(Qt::RichText);
        const QString star = suggestion.favorite ? QStringLiteral("\u2605 ") : QString();
        const QString wholeAddress = DisplayText::address(suggestion.address);
        const QString separator = QStringLiteral(" \u2014 ");
        // The title keeps its own bound; the address takes the rest of the
        // row, but never less than a short address needs.
        const QString title = DisplayText::elided(DisplayText::title(suggestion.title), label->fontMetrics());
        const QString address = metrics.elidedText(wholeAddress, Qt::ElideRight,
            std::max(metrics.averageCharWidth() * ShortAddress,
                width - metrics.horizontalAdvance(star + title + separator)));
        // Left to right whatever the title's script, so that the address
        // reads as it does in the address box.
        label->setText(QStringLiteral("<div dir=\"ltr\">") + star
            + MarkedAsShown(title, suggestion.title, suggestion.titleRanges) + QStringLiteral(" &mdash; <i>")
            + MarkedAsShown(address, suggestion.address, suggestion.addressRanges) + QStringLiteral("</i></div>"));
        label->setContentsMargins(4, 2, 4, 2);
        // Clicks go to the list, which chooses the row.
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        item->setSizeHint(label->sizeHint());
        item->setData(Qt::AccessibleTextRole, DisplayText::title(suggestion.title) + QStringLiteral(". ") + wholeAddress);
        m_list->setItemWidget(item, label);
    }
    m_list->setCurrentRow(-1);
    int height = 2 * frameWidth();
    for (int row = 0; row < m_list->count(); ++row)
        height += m_list->sizeHintForRow(row);
    resize(popupWidth, height + 2);
    move(m_box->mapTo(parentWidget(), QPoint(0, m_box->height())));
    raise();
    // A screen reader hears the list come and how long it is (a change of
    // the description tells it of a new count while the list stays).
    m_list->setAccessibleDescription(
        m_list->count() == 1 ? tr("List with 1 item") : tr("List with %1 items").arg(m_list->count()));
    if (!isVisible()) {
        show();
        emit listShown(m_list->count());
    }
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
    tellScreenReader(row);
}

void SuggestionPopup::tellScreenReader(int row)
{
    if (row < 0 || !QAccessible::isActive())
        return;
    // The typing focus stays in the box, so the list says itself which row
    // is current, as a list with the focus would (a row is the list's child
    // of the same number).
    QAccessibleEvent focus(m_list, QAccessible::Focus);
    focus.setChild(row);
    QAccessible::updateAccessibility(&focus);
    QAccessibleEvent selection(m_list, QAccessible::Selection);
    selection.setChild(row);
    QAccessible::updateAccessibility(&selection);
}

bool SuggestionPopup::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusOut && isVisible()) {
        // Leaving the box closes the list; a click in the list keeps no focus, so it is no leaving.
        hide();
        return false;
    }
    if (event->type() != QEvent::KeyPress)
        return QFrame::eventFilter(watched, event);
    const auto *key = static_cast<QKeyEvent *>(event);
    if (key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Delete)
        m_completes = false;
    if (!isVisible())
        return QFrame::eventFilter(watched, event);
    switch (key->key()) {
    case Qt::Key_Down: moveBy(1); return true;
    case Qt::Key_Up: moveBy(-1); return true;
    case Qt::Key_Escape:
        dropCompletion();
        hide();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (currentRow() < 0) {
            if (completionShown() && !(key->modifiers() & Qt::ControlModifier)) {
                const QString address = m_completed;
                hide();
                emit chosen(address);
                return true;
            }
            // The typed text goes on to the box, as without the list
            // (Ctrl+Enter's "www." and ".com" go round what was typed).
            dropCompletion();
            hide();
            return false;
        }
        choose(currentRow());
        return true;
    default: return QFrame::eventFilter(watched, event);
    }
}
