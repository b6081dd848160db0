#pragma once

#include "store/SuggestionIndex.h"

#include <QFrame>

#include <functional>

class QComboBox;
class QListWidget;

// The list of suggestions under the address box (the editable QComboBox
// `URLs`) while the person types, laid over the window's contents (in the
// window, not a window of its own, so that a screen reader follows the
// rows of the active window). It asks source for the places matching
// the text after each edit and shows them, the matched stretches marked.
// The box keeps the typing focus throughout: the popup never activates, and
// only Up, Down, Enter (with a row chosen) and Esc are taken from the box
// while it is shown. Enter or a click emits the row's address.
//
// With Completion::Inline, the best address that begins with the typed text is completed in the box,
// the completed part selected: typing on replaces it, Backspace or Delete
// takes it away (without completing again until the next character), and
// Enter goes to that address. Each row that Up and Down move to is
// told to a screen reader.
class SuggestionPopup final : public QFrame {
    Q_OBJECT

public:
    using Source = std::function<QList<Suggestion>(const QString &typed)>;
    enum class Completion {
        None, // the list alone
        Inline, // and the best address completed in the box
    };

    SuggestionPopup(QComboBox *addressBox, Source source, Completion completion = Completion::None);

    // Shows suggestions under the box, the first not yet chosen; none hides it.
    void showSuggestions(const QList<Suggestion> &suggestions);
    int count() const;
    // The row Up and Down moved to, or -1.
    int currentRow() const;
    QString addressAt(int row) const;
    // The address completed in the box, or empty.
    QString completedAddress() const { return m_completed; }

signals:
    void chosen(const QString &address);
    // The list came, with count rows, for a screen reader to announce.
    void listShown(int count);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void choose(int row);
    void moveBy(int rows);
    void edited(const QString &text);
    void complete(const QString &typed);
    bool completionShown() const;
    void dropCompletion();
    void tellScreenReader(int row);

    QComboBox *m_box;
    Source m_source;
    Completion m_completion;
    QListWidget *m_list;
    QList<Suggestion> m_suggestions;
    QString m_completed; // the address the box's text was completed to
    QString m_completedText; // the box's text with the completion
    bool m_completes = true; // false just after Backspace or Delete
};
