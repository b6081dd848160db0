#include "mainwindow/AddressList.h"

namespace {

int lowBit(int i)
{
    return i & -i;
}

} // namespace

AddressList::AddressList(QObject *parent)
    : QAbstractListModel(parent)
{ }

void AddressList::promote(const QString &u)
{
    const QString key = u.toCaseFolded();
    const auto found = m_slotByKey.constFind(key);
    if (found == m_slotByKey.cend()) {
        beginInsertRows(QModelIndex(), 0, 0);
        appendSlot(u);
        m_slotByKey.insert(key, int(m_slots.size()) - 1);
        endInsertRows();
        return;
    }

    const int slot = found.value();
    const int row = rowOfSlot(slot);
    if (row == 0)
        return;

    beginMoveRows(QModelIndex(), row, row, QModelIndex(), 0);
    const QString text = m_slots.at(slot).text;
    killSlot(slot);
    appendSlot(text);
    m_slotByKey[key] = int(m_slots.size()) - 1;
    endMoveRows();

    compactIfSparse();
}

int AddressList::indexOf(const QString &u) const
{
    const auto found = m_slotByKey.constFind(u.toCaseFolded());
    return found == m_slotByKey.cend() ? -1 : rowOfSlot(found.value());
}

QString AddressList::itemAt(int row) const
{
    Q_ASSERT(row >= 0 && row < count());
    return m_slots.at(slotOfRow(row)).text;
}

QStringList AddressList::items() const
{
    QStringList result;
    result.reserve(count());
    for (auto slot = m_slots.crbegin(); slot != m_slots.crend(); ++slot) {
        if (slot->live)
            result.append(slot->text);
    }
    return result;
}

int AddressList::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : count();
}

QVariant AddressList::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.model() != this || index.row() >= count())
        return {};
    // The combo box shows DisplayRole; its completer matches on EditRole.
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    return itemAt(index.row());
}

int AddressList::liveUpTo(int slot) const
{
    int sum = 0;
    for (int i = slot + 1; i > 0; i -= lowBit(i))
        sum += m_tree.at(i);
    return sum;
}

int AddressList::rowOfSlot(int slot) const
{
    // The newest live slot has every live slot at or before it: row 0.
    return count() - liveUpTo(slot);
}

int AddressList::slotOfRow(int row) const
{
    // Find the wanted-th live slot, oldest first, by descending the tree.
    int wanted = count() - row;
    const int size = int(m_tree.size()) - 1;
    int step = 1;
    while (step * 2 <= size)
        step *= 2;
    int pos = 0;
    for (; step > 0; step /= 2) {
        if (pos + step <= size && m_tree.at(pos + step) < wanted) {
            pos += step;
            wanted -= m_tree.at(pos);
        }
    }
    // pos is the last tree index holding fewer than wanted live slots, so the
    // slot sought has tree index pos + 1, which is slot number pos.
    return pos;
}

void AddressList::appendSlot(const QString &text)
{
    m_slots.append(Slot{text, true});
    // A new tree node covers itself plus the lowBit(i) - 1 slots before it.
    const int i = int(m_slots.size());
    const int covered = liveUpTo(i - 2) - liveUpTo(i - lowBit(i) - 1);
    m_tree.append(1 + covered);
}

void AddressList::killSlot(int slot)
{
    m_slots[slot].live = false;
    m_slots[slot].text.clear();
    for (int i = slot + 1; i < int(m_tree.size()); i += lowBit(i))
        --m_tree[i];
}

void AddressList::compactIfSparse()
{
    if (m_slots.size() < 2 * m_slotByKey.size() + 64)
        return;

    // Rows are unchanged, so views need not hear of this.
    QList<Slot> liveSlots;
    liveSlots.reserve(m_slotByKey.size());
    for (Slot &slot : m_slots) {
        if (slot.live) {
            m_slotByKey[slot.text.toCaseFolded()] = int(liveSlots.size());
            liveSlots.append(std::move(slot));
        }
    }
    m_slots = std::move(liveSlots);

    // With every slot live, node i simply counts the lowBit(i) slots it covers.
    m_tree.resize(m_slots.size() + 1);
    for (int i = 1; i < int(m_tree.size()); ++i)
        m_tree[i] = lowBit(i);
}
