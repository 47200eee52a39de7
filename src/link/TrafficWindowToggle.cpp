#include "link/TrafficWindowToggle.h"

#include "app/NameResolver.h"
#include "app/Window1.h"
#include "link/DebugWindow.h"

#include <QCheckBox>

TrafficWindowToggle::TrafficWindowToggle(Window1 &window) : QObject(&window), m_window(window)
{
    NameResolver names(window, QStringLiteral("TrafficWindowToggle"));
    m_box = names.control<QCheckBox>(QStringLiteral("CheckBox1"));
    connect(m_box, &QCheckBox::toggled, this, &TrafficWindowToggle::CheckBox1_Action);
}

void TrafficWindowToggle::CheckBox1_Action()
{
    // Asked for here: the traffic window is made on first use.
    DebugWindow *traffic = m_window.debugWindow();
    if (m_box->isChecked()) {
        traffic->show();
    } else {
        traffic->hide();
    }
}
