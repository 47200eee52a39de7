#pragma once

#include <QWidget>

// A 1-pixel black line between two points given in its parent's coordinates.
class LineWidget : public QWidget
{
    Q_OBJECT
  public:
    explicit LineWidget(QWidget *parent = nullptr);
    // Places the widget over the line's bounding box; the points are parent coordinates.
    void setEnds(QPoint a, QPoint b);

  protected:
    void paintEvent(QPaintEvent *event) override;

  private:
    QPoint m_a;
    QPoint m_b;
};
