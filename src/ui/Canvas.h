#pragma once

#include <QPixmap>
#include <QWidget>

#include <functional>

// A canvas that draws its backdrop picture from its top-left corner at the picture's own size.
class Canvas : public QWidget
{
    Q_OBJECT
  public:
    explicit Canvas(QWidget *parent = nullptr) : QWidget(parent) {}
    // The backdrop is made by `source` when it is first needed (drawn or asked for), once: a
    // picture on a page nobody opens costs nothing while the window is being made.
    void setBackdropSource(std::function<QPixmap()> source);
    const QPixmap &backdrop() const;

  protected:
    void paintEvent(QPaintEvent *event) override;

  private:
    mutable std::function<QPixmap()> m_source;
    mutable QPixmap m_backdrop;
};
