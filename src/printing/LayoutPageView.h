#pragma once
// The scaled page image of the layout designer: the page outline (`Shape1`), the two strips
// beside it (`Shape2`, `Shape3`, not on envelopes) and one box per printed element (the
// boxes `Shape10` … `Shape159`, index = the element's number), the selected one light blue.
// Positions are in twips, as the designer computes them; the image draws them at a scale.

#include "printing/LayoutDesigner.h"

#include <QWidget>

class LayoutPageView : public QWidget
{
    Q_OBJECT
public:
    explicit LayoutPageView(QWidget *parent = nullptr);

    void setPage(const LayoutPageGeometry &geometry);
    void setBoxes(const QList<LayoutBox> &boxes);
    // Moves the box of element `number` (shown when hidden).
    void placeBox(int number, const QRect &twips);
    void hideBox(int number);
    void setSelected(int number);
    int selected() const { return selected_; }
    const QList<LayoutBox> &boxes() const { return boxes_; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QRectF toView(const QRect &twips) const;

    LayoutPageGeometry geometry_;
    QList<LayoutBox> boxes_;
    int selected_ = -1;
};
