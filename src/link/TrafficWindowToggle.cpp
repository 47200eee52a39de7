/*
 * Ties a check box to the visibility of the traffic window; toggled also fires when code changes
 * the box, so the window follows that as well.
 */
#include "link/TrafficWindowToggle.h"

#include "link/DebugWindow.h"
#include "link/Session.h"
#include "ui/NameResolver.h"

#include <QCheckBox>

TrafficWindowToggle::TrafficWindowToggle(Session &session) : QObject(&session), m_session(session)
{
    NameResolver names(session.controls(), QStringLiteral("TrafficWindowToggle"));
    m_box = names.control<QCheckBox>(QStringLiteral("CheckBox1"));
    connect(m_box, &QCheckBox::toggled, this, &TrafficWindowToggle::CheckBox1_Action);
}

void TrafficWindowToggle::CheckBox1_Action()
{
    // Asked for here: the traffic window is made on first use.
    DebugWindow *traffic = m_session.trafficWindow();
    if (m_box->isChecked()) {
        traffic->show();
    } else {
        // If no window existed, one was just made above and simply stays hidden.
        traffic->hide();
    }
}
