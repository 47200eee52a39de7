#pragma once

#include <QLabel>
#include <functional>

// A label whose mouse-down event can be handled; the press itself triggers the handler.
class LinkLabel : public QLabel
{
    Q_OBJECT
  public:
    using MouseHandler = std::function<bool(int x, int y)>;

    explicit LinkLabel(QWidget *parent = nullptr) : QLabel(parent) {}
    void setMouseDownHandler(MouseHandler handler) { m_mouseDown = std::move(handler); }

  protected:
    void mousePressEvent(QMouseEvent *event) override;

  private:
    MouseHandler m_mouseDown;
};
