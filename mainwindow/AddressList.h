#pragma once

#include <QAbstractListModel>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

// The address box's drop-down items, most recently promoted first. Letter case
// is ignored when matching, so an address is never held twice, and the list is
// never trimmed. Promoting an address already present moves the stored item to
// the top and keeps its text as first stored: "http://A.com" promoted after
// "http://a.com" leaves "http://a.com" at the top.
//
// The list is itself the model a QComboBox shows, announcing each promotion as
// one row inserted at, or moved to, row 0.
//
// Cost with n items: promote(), indexOf(), itemAt() and data() take O(log n)
// (promote() amortised), the case-insensitive look-up itself being one hash
// probe; items() is O(n).
class AddressList final : public QAbstractListModel {
    Q_OBJECT

public:
    explicit AddressList(QObject *parent = nullptr);

    void promote(const QString &u);

    // Row of u (letter case ignored), or -1 when it is not in the list.
    int indexOf(const QString &u) const;
    // The item at row, 0 <= row < count().
    QString itemAt(int row) const;
    QStringList items() const;
    int count() const { return int(m_slotByKey.size()); }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    // Items are kept in promotion order, oldest first. Promoting an item marks
    // its slot dead and appends a new one, so no other item's slot moves; a
    // Fenwick tree counting live slots turns a slot into a row and back in
    // O(log n). Dead slots are squeezed out once they outnumber live ones.
    struct Slot {
        QString text;
        bool live = false;
    };

    int rowOfSlot(int slot) const;
    int slotOfRow(int row) const;
    int liveUpTo(int slot) const;
    void appendSlot(const QString &text);
    void killSlot(int slot);
    void compactIfSparse();

    QList<Slot> m_slots;
    QList<int> m_tree = {0}; // 1-based; m_tree[0] is unused
    QHash<QString, int> m_slotByKey; // case-folded text -> slot
};
