#pragma once

#include <QPixmap>
#include <QWidget>

// A canvas that draws its backdrop picture from its top-left corner at the picture's own size.
class Canvas : public QWidget
{
    Q_OBJECT
  public:
    explicit Canvas(QWidget *parent = nullptr) : QWidget(parent) {}
    void setBackdrop(const QPixmap &picture);
    const QPixmap &backdrop() const { return m_backdrop; }

  protected:
    void paintEvent(QPaintEvent *event) override;

  private:
    QPixmap m_backdrop;
};
