#pragma once

#include <QLayout>

#include <vector>

// Lays its widgets out left to right at their size hints, and starts a new
// row when the next one would not fit: a bar of buttons that wraps rather
// than cuts its last buttons off when the window is narrow or the type large.
class WrappingRow final : public QLayout {
public:
    explicit WrappingRow(QWidget *parent = nullptr);
    ~WrappingRow() override;

    void addItem(QLayoutItem *item) override;
    int count() const override { return static_cast<int>(m_items.size()); }
    QLayoutItem *itemAt(int index) const override;
    QLayoutItem *takeAt(int index) override;

    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return arrange(QRect(0, 0, width, 0), false); }
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect &rect) override;

private:
    // Places the items in rect when `place`; returns the height they take.
    int arrange(const QRect &rect, bool place) const;

    std::vector<QLayoutItem *> m_items;
};
