#pragma once

#include <QWidget>

// A filled rectangle or oval: a fill colour and an optional border, nothing else.
class ShapeWidget : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(unsigned fillColor READ fillColor WRITE setFillColor)
  public:
    enum class Shape { Rectangle, Oval };

    ShapeWidget(Shape shape, QWidget *parent = nullptr);

    unsigned fillColor() const { return m_fill; }
    void setFillColor(unsigned rgb);
    void setBorder(unsigned rgb, int width);

  protected:
    void paintEvent(QPaintEvent *event) override;

  private:
    Shape m_shape;
    unsigned m_fill = 0xFFFFFF;
    unsigned m_border = 0x000000;
    int m_borderWidth = 1;
};
