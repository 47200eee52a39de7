#pragma once

#include <QScrollBar>

// A scroll bar that repaints only when it would look different, and then only itself. A text
// widget that grows at a steady pace changes its range with every update, and a scroll bar
// repaints itself whole for any change, though after the first few screens its handle stays at
// the bottom pixel for pixel.
class QuietScrollBar : public QScrollBar
{
    Q_OBJECT
  public:
    explicit QuietScrollBar(Qt::Orientation orientation, QWidget *parent = nullptr);

  protected:
    bool event(QEvent *event) override;
    void sliderChange(SliderChange change) override;

  private:
    struct Look {
        QRect handle;
        bool atMinimum = false;
        bool atMaximum = false;
        bool operator==(const Look &o) const
        {
            return handle == o.handle && atMinimum == o.atMinimum && atMaximum == o.atMaximum;
        }
    };
    Look look() const;

    Look m_shown;
    bool m_checkDue = false;
};
