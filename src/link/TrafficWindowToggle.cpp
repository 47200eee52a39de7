#include "link/TrafficWindowToggle.h"

#include "app/Window1.h"
#include "link/DebugWindow.h"

#include <QCheckBox>

TrafficWindowToggle::TrafficWindowToggle(Window1 &window) : QObject(&window), m_window(window)
{
    connect(window.ctl<QCheckBox>(QStringLiteral("CheckBox1")), &QCheckBox::toggled, this,
            &TrafficWindowToggle::CheckBox1_Action);
}

void TrafficWindowToggle::CheckBox1_Action()
{
    DebugWindow *traffic = m_window.debugWindow();
    if (m_window.ctl<QCheckBox>(QStringLiteral("CheckBox1"))->isChecked()) {
        traffic->show();
    } else {
        traffic->hide();
    }
}
