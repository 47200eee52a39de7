#pragma once

#include <QIcon>
#include <QIconEngine>

#include <functional>

// An icon read from its files the first time it is drawn or measured, and the same icon from
// then on. The toolkit gives some widgets an icon when they are made that is seldom shown (a
// menu bar's extension button); reading it then means loading image readers while the window
// is being made.
class DeferredIconEngine : public QIconEngine
{
  public:
    explicit DeferredIconEngine(std::function<QIcon()> make);

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override;
    QSize actualSize(const QSize &size, QIcon::Mode mode, QIcon::State state) override;
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override;
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override;
    QString iconName() override;
    bool isNull() override;
    QString key() const override;
    QIconEngine *clone() const override;

  private:
    const QIcon &icon();

    std::function<QIcon()> m_make;
    QIcon m_icon;
    bool m_made = false;
};
