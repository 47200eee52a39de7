#pragma once

#include <QObject>

class QCheckBox;
class Session;

// The caption-less check box on the main window shows the traffic window while it is ticked.
// Hiding keeps every pane's text; the window's own close box hides it and leaves the box as
// it is.
class TrafficWindowToggle : public QObject
{
    Q_OBJECT
  public:
    explicit TrafficWindowToggle(Session &session);

    void CheckBox1_Action();

  private:
    Session &m_session;
    QCheckBox *m_box;
};
