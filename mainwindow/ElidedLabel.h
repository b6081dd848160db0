#pragma once

#include <QLabel>

// A one-line plain-text label that never asks for more width than a short
// text needs: text longer than the label is shown cut at its right end with
// "…", and text() still holds all of it. A page's address of any length
// leaves the layout and the window as they were.
class ElidedLabel final : public QLabel {
    Q_OBJECT

public:
    explicit ElidedLabel(QWidget *parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
};
