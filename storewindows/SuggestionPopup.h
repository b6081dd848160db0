#pragma once

#include "store/SuggestionIndex.h"

#include <QFrame>

#include <functional>

class QComboBox;
class QListWidget;

// The list of suggestions under the address box (the editable QComboBox
// `URLs`) while the person types. It asks source for the places matching
// the text after each edit and shows them, the matched stretches marked.
// The box keeps the typing focus throughout: the popup never activates, and
// only Up, Down, Enter (with a row chosen) and Esc are taken from the box
// while it is shown. Enter or a click emits the row's address.
class SuggestionPopup final : public QFrame {
    Q_OBJECT

public:
    using Source = std::function<QList<Suggestion>(const QString &typed)>;

    SuggestionPopup(QComboBox *addressBox, Source source);

    // Shows suggestions under the box, the first not yet chosen; none hides it.
    void showSuggestions(const QList<Suggestion> &suggestions);
    int count() const;
    // The row Up and Down moved to, or -1.
    int currentRow() const;
    QString addressAt(int row) const;

signals:
    void chosen(const QString &address);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void choose(int row);
    void moveBy(int rows);

    QComboBox *m_box;
    Source m_source;
    QListWidget *m_list;
    QList<Suggestion> m_suggestions;
};
