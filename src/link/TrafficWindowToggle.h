#pragma once

#include <QObject>

class QCheckBox;
class Window1;

// The caption-less check box on the main window shows the traffic window while it is ticked.
// Hiding keeps every pane's text; the window's own close box hides it and leaves the box as
// it is.
class TrafficWindowToggle : public QObject
{
    Q_OBJECT
  public:
    explicit TrafficWindowToggle(Window1 &window);

    void CheckBox1_Action();

  private:
    Window1 &m_window;
    QCheckBox *m_box;
};
