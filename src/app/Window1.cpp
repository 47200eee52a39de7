/*
 * Builds the main window from design tables, keeps its controls anchored when it is resized, and
 * opens the serial port and reports its failures. Unless everything is made at once, the
 * constructor makes only the window's own controls and the first page; complete() makes the rest
 * after the first paint or at the first user action, whichever comes first. finishMaking() then
 * binds the handlers, creates the session with its features and runs Event_Open(). Until that has
 * happened there is no session and no serial link, so code that needs them must call complete()
 * first, as closeEvent() does. Both stages and relayout() share the tables of controls, kinds,
 * tabs and designs, which are keyed by control name.
 */
#include "app/Window1.h"

#include "app/App.h"
#include "app/Features.h"
#include "link/DebugWindow.h"
#include "link/SerialLink.h"
#include "link/Session.h"
#include "ui/Backdrops.h"
#include "ui/Canvas.h"
#include "ui/ControlFactory.h"
#include "ui/LineWidget.h"
#include "ui/LinkLabel.h"
#include "ui/Links.h"
#include "ui/NameResolver.h"
#include "ui/Notice.h"
#include "ui/PageDesigns.h"
#include "ui/TabPanel.h"
#include "ui/TimerDesign.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QMenuBar>
#include <QMetaObject>
#include <QPushButton>
#include <QSerialPort>
#include <QSet>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <iterator>
#include <unistd.h>

namespace
{
const char *const CreditText = " - from Harrowline, the makers of VELMORA and BRISKAL - ";
// In tab order: the first caption belongs to tab 1, the last to tab 6. A further page also needs
// an entry in EveryTab, a design table in CreateControls() and a higher limit in parentForTab().
const char *const PageCaptions[] = {"MMBasic", "Utility", "Direct I/O",
                                    "Applets", "VELMORA", "BRISKAL"};

// The tabs of the creation order: none (the serial port and the timers), the window itself,
// then the pages.
constexpr int NoTab = -1;
// Also the index of the window's own table in CreateControls(), where the pages follow as 1 to 6.
constexpr int OnWindow = 0;
constexpr int FirstPage = 1;
constexpr std::initializer_list<int> EveryTab = {NoTab, OnWindow, 1, 2, 3, 4, 5, 6};

// What a user does that a handler could take: a key, a press, a wheel turn, a drop, a close.
// The pointer coming over the window is none: a window being shown under it gets that too.
bool isUserAction(const QEvent &event)
{
    // A key can arrive as ShortcutOverride before its KeyPress, or as Shortcut in place of it, so
    // those are listed as well.
    switch (event.type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::TouchBegin:
    case QEvent::TabletPress:
    case QEvent::ContextMenu:
    case QEvent::InputMethod:
    case QEvent::Drop:
    case QEvent::Close:
        return true;
    default:
        return false;
    }
}

// A port as the user knows it: its listed name and where it is.
QString named(const Platform::PortInfo &port)
{
    // For example, the name "ttyUSB0" at "/dev/ttyUSB0" gives "ttyUSB0 (/dev/ttyUSB0)".
    return QStringLiteral("%1 (%2)").arg(port.name, QDir::toNativeSeparators(port.devicePath));
}

} // namespace

Window1::Window1(Platform &platform, Making making, QWidget *parent)
    : QMainWindow(parent), m_platform(platform)
{
    setObjectName(QStringLiteral("Window1"));
    Layout();
    // Needs the content widget from Layout(), and must exist before the first CreateControls(),
    // which uses it for the widgets it makes.
    m_backdrops = std::make_unique<Backdrops>(m_content->palette().window().color());
    if (making == Making::AtOnce) {
        CreateControls(EveryTab);
        finishMaking();
        return;
    }
    // Neither the serial link nor the timers are made at this stage, so nothing here may rely on
    // m_serial or m_session.
    CreateControls({OnWindow, FirstPage});
    relayout();
    m_toComplete = true;
    // A press or a key that comes before the rest is made finds the window complete.
    qApp->installEventFilter(this);
}

void Window1::complete()
{
    // The queued call after a paint, a user action and closing may each ask for this; the first
    // does the work and the others return here.
    if (!m_toComplete)
        return;
    // Cleared before the work starts, so that an event arriving while controls are being made
    // can't start it a second time.
    m_toComplete = false;
    qApp->removeEventFilter(this);
    // Taken before CreateControls() rebuilds m_order, to tell the controls of the first stage from
    // the new ones.
    const QSet<QObject *> madeFirst(m_order.cbegin(), m_order.cend());
    CreateControls(EveryTab);
    restoreTabOrder();
    finishMaking();
    // What showing the window did for the controls it had, done for those made since.
    for (QObject *control : qAsConst(m_order)) {
        // Timers are in the list too; the cast below holds for widgets only.
        if (!control->isWidgetType() || madeFirst.contains(control))
            continue;
        static_cast<QWidget *>(control)->ensurePolished();
    }
}

// The order matters. The handlers are bound first because that also finds the port list and the
// timers Event_Open() works on, and the session takes a reference to the serial link, which must
// have been made by now. Once the backdrops are gone, CreateControls() can't be called again.
void Window1::finishMaking()
{
    m_backdrops.reset();
    bindShellHandlers();
    m_session = new Session(*m_serial, *this, m_platform, *this, this);
    attachFeatures(*m_session);
    connect(m_session, &Session::portFailed, this, &Window1::portFailed);
    relayout();
    Event_Open();
}

Window1::~Window1()
{
    // The features and the traffic window go first, while the controls they use still exist.
    delete m_session;
}

void Window1::Layout()
{
    setWindowTitle(QStringLiteral("Keldra 3.0f"));
    m_content = new QWidget(this);
    m_content->setObjectName(QStringLiteral("Window1Content"));
    setCentralWidget(m_content);
    m_content->resize(DesignWidth, DesignHeight);
    // Layout follows the content area's own resize events rather than the window's, because the
    // menu bar takes part of the window's height.
    m_content->installEventFilter(this);
    // The limits are the content area's, whatever the menu bar takes above it.
    m_content->setMinimumSize(64, 64);
    m_content->setMaximumSize(32000, 32000);
    resize(DesignWidth, DesignHeight);
}

// Makes the controls of the given tabs that don't exist yet, so it can be called again with a
// wider list: complete() passes EveryTab and gets just what the first stage left out.
void Window1::CreateControls(std::initializer_list<int> tabs)
{
    using Table = std::vector<ControlDesign> (*)();
    // Indexed by tab number, so the tables must stay in the order window, then pages 1 to 6.
    static constexpr Table tables[] = {windowLevelDesign,  mmbasicPageDesign, utilityPageDesign,
                                       directIoPageDesign, appletsPageDesign, velmoraPageDesign,
                                       briskalPageDesign};
    const auto wanted = [&tabs](int tab) {
        return std::find(tabs.begin(), tabs.end(), tab) != tabs.end();
    };
    for (int tab = OnWindow; tab < int(std::size(tables)); ++tab) {
        // Each tab has one bit in m_designsRead. After the first stage, with tabs 0 and 1, the
        // mask is 3; once tabs 2 to 6 have been read it is 127. NoTab has no table and never
        // reaches the shift.
        if (!wanted(tab) || (m_designsRead & (1u << tab)))
            continue;
        m_designsRead |= 1u << tab;
        for (const ControlDesign &d : tables[tab]())
            m_designs.insert(d.name, d);
    }

    QHash<QString, TimerDesign> timers;
    if (wanted(NoTab))
        for (const TimerDesign &t : timerDesigns())
            timers.insert(t.name, t);

    Backdrops &backdrops = *m_backdrops;
    for (const CreationEntry &entry : creationOrder()) {
        // The name is the key: an entry whose name already has a control is passed over.
        if (!wanted(entry.tab) || m_controls.contains(entry.name))
            continue;
        // The tab panel must stand before its pages' controls in the creation order; until it
        // exists, parentForTab() gives the content area instead.
        QWidget *parent = entry.tab < 0 ? this : parentForTab(entry.tab);
        // The layout sits below the serial link, so its factory cannot make it.
        QObject *control = entry.kind == ControlKind::SerialPort
                               ? new SerialLink(parent)
                               : ControlFactory::create(entry.kind, parent);
        control->setObjectName(entry.name);
        m_controls.insert(entry.name, control);
        m_kinds.insert(entry.name, entry.kind);
        m_tabs.insert(entry.name, entry.tab);

        // A name that no table read so far contains falls back on design(). It isn't added to
        // m_designs, so relayout() will leave such a control where it was put here.
        const ControlDesign d = m_designs.value(entry.name, design(entry.name));
        ControlFactory::applyTextSettings(control, entry.kind, d);
        ControlFactory::applyDesign(control, entry.kind, d);
        if (auto *w = qobject_cast<QWidget *>(control))
            backdrops.add(w, entry.kind, d, entry.tab);

        switch (entry.kind) {
        case ControlKind::SerialPort:
            m_serial = static_cast<SerialLink *>(control);
            break;
        case ControlKind::TabPanel:
            m_tabPanel = static_cast<TabPanel *>(control);
            for (const char *caption : PageCaptions) {
                auto *page = new QWidget;
                // count() is read before the page is added, so the first page gets 0 + 1 and is
                // called "Page1".
                page->setObjectName(QStringLiteral("Page%1").arg(m_tabPanel->count() + 1));
                m_tabPanel->addTab(page, QLatin1String(caption));
            }
            m_tabPanel->setCurrentIndex(0);
            break;
        case ControlKind::Timer: {
            auto *timer = static_cast<QTimer *>(control);
            // A timer without a design of its own repeats once a second.
            const TimerDesign t = timers.value(entry.name, TimerDesign{entry.name, false, 1000});
            timer->setSingleShot(t.singleShot);
            timer->setInterval(t.periodMs);
            // Timers start as they are made; Event_Open() stops Timer1 to Timer10 again at the end
            // of the making.
            timer->start();
            break;
        }
        default:
            break;
        }
    }
    // Rebuilt from the creation order rather than appended to, because the second stage makes
    // controls that belong between earlier ones. If A and C are made first and B later, the list
    // still reads A, B, C. relayout() and restoreTabOrder() depend on this.
    m_order.clear();
    for (const CreationEntry &entry : creationOrder())
        if (QObject *control = m_controls.value(entry.name))
            m_order.append(control);
}

void Window1::restoreTabOrder()
{
    // Controls made later join the end of the window's focus chain; Tab walks them in the
    // creation order all the same.
    QWidget *previous = nullptr;
    for (QObject *control : qAsConst(m_order)) {
        auto *w = qobject_cast<QWidget *>(control);
        // Controls that Tab doesn't stop at are left out, and the chain joins their neighbours
        // directly.
        if (!w || !(w->focusPolicy() & Qt::TabFocus))
            continue;
        if (previous)
            QWidget::setTabOrder(previous, w);
        previous = w;
    }
}

QWidget *Window1::parentForTab(int tab) const
{
    // Tabs count from 1 and the panel's pages from 0, so tab 1 is widget(0).
    if (tab >= 1 && tab <= 6 && m_tabPanel)
        return m_tabPanel->widget(tab - 1);
    return m_content;
}

// Gives null for a name without a design. The pointer leads into m_designs, so don't keep it
// across a call that adds designs.
const ControlDesign *Window1::designOf(const QString &name) const
{
    auto it = m_designs.constFind(name);
    return it == m_designs.constEnd() ? nullptr : &it.value();
}

QTimer *Window1::timer(const QString &name) const
{
    return ctl<QTimer>(name);
}

void Window1::bindShellHandlers()
{
    NameResolver names(*this, QStringLiteral("Window1"));
    auto *exit = names.control<QPushButton>(QStringLiteral("ExitButton"));
    auto *open = names.control<QPushButton>(QStringLiteral("OpenSerial"));
    auto *label1 = names.control<LinkLabel>(QStringLiteral("Label1"));
    auto *label2 = names.control<LinkLabel>(QStringLiteral("Label2"));
    auto *label23 = names.control<LinkLabel>(QStringLiteral("Label23"));
    m_selectSerial = names.control<QComboBox>(QStringLiteral("SelectSerial"));
    // Event_Open() disables these when the computer has no serial port.
    for (const char *name : {"SelectSerial", "LoadButton", "SaveButton", "TextArea1"})
        m_needingPorts.append(names.control<QWidget>(QLatin1String(name)));
    // Looks up "Timer1" to "Timer10" by name; each is expected to be in the creation order.
    for (int i = 1; i <= 10; ++i)
        m_stoppedAtOpen.append(names.timer(QStringLiteral("Timer%1").arg(i)));
    names.finish();

    connect(exit, &QPushButton::clicked, this, &Window1::ExitButton_Action);
    connect(open, &QPushButton::clicked, this, &Window1::OpenSerial_Action);
    label1->setMouseDownHandler([this](int x, int y) { return Label1_MouseDown(x, y); });
    label2->setMouseDownHandler([this](int x, int y) { return Label2_MouseDown(x, y); });
    label23->setMouseDownHandler([this](int x, int y) { return Label23_MouseDown(x, y); });
}

// Places each control from its design and the current size of the content area, never from where
// it stands now. Repeated calls therefore give the same result, and shrinking the window undoes
// exactly what growing it did.
void Window1::relayout()
{
    // How far a container's edges have moved from the design: an anchored control keeps its
    // distances to the edges of its container, so a control in a group box that stays put stays
    // put too, whatever the window does.
    struct Shift {
        int left = 0, right = 0, top = 0, bottom = 0;
    };
    // The left and top edges never move; with the content 100 pixels wider than designed, right is
    // 100.
    const Shift windowShift{0, m_content->width() - DesignWidth, 0,
                            m_content->height() - DesignHeight};
    // Works on one axis. With pos 20, length 50, a near shift of 0 and a far shift of 30, an
    // anchor on the near edge gives 20 and 50, on the far edge 50 and 50, and on both 20 and 80.
    // Without an anchor the control follows the near edge.
    auto follow = [](int pos, int length, bool nearEdge, bool farEdge, int nearShift, int farShift,
                     int &outPos, int &outLength) {
        outPos = pos + (farEdge && !nearEdge ? farShift : nearShift);
        outLength = length + (nearEdge && farEdge ? farShift - nearShift : 0);
    };

    QHash<QString, Shift> shifts;
    // The panel first: the pages' origin depends on where it stands.
    QPoint pageOrigin;
    for (QObject *object : qAsConst(m_order)) {
        auto *w = qobject_cast<QWidget *>(object);
        if (!w || w->isWindow())
            continue;
        const ControlDesign *d = designOf(object->objectName());
        if (!d)
            continue;
        const ControlKind kind = m_kinds.value(object->objectName());
        const int tab = m_tabs.value(object->objectName());
        // Designs give positions in the content area's coordinates, also for controls on a page,
        // while a page's children are placed relative to the page. With the page origin at 10, a
        // design position of 30 becomes 20.
        const QPoint offset = tab >= 1 ? pageOrigin : QPoint();
        // A line's design holds its two end points: width and height are the second end's
        // coordinates, not a size. Lines ignore anchors.
        if (kind == ControlKind::Line) {
            static_cast<LineWidget *>(w)->setEnds(QPoint(d->left, d->top) - offset,
                                                  QPoint(d->width, d->height) - offset);
            continue;
        }
        // A container must come before its contents in m_order. If its shift isn't recorded yet,
        // the control follows the window's edges instead.
        const Shift outer = shifts.value(containerOf(*d, tab), windowShift);
        int x, y, width, height;
        follow(d->left, d->width, d->anchors & AnchorLeft, d->anchors & AnchorRight, outer.left,
               outer.right, x, width);
        follow(d->top, d->height, d->anchors & AnchorTop, d->anchors & AnchorBottom, outer.top,
               outer.bottom, y, height);
        w->setGeometry(QRect(QPoint(x, y) - offset, QSize(width, height)));
        // Records how far this control's own edges moved, for controls inside it. A control
        // stretched from 50 to 80 at an unchanged position has a left shift of 0 and a right shift
        // of 30.
        shifts.insert(d->name, Shift{x - d->left, x + width - d->left - d->width, y - d->top,
                                     y + height - d->top - d->height});
        if (w == m_tabPanel)
            pageOrigin = m_tabPanel->pos() + m_tabPanel->pageOrigin();
    }
}

// Several paints may each queue a call before the first one runs; complete() lets the later ones
// pass.
bool Window1::event(QEvent *event)
{
    // Painted, the window has shown what it first needs; the rest is made at the next turn of
    // the event loop.
    if (m_toComplete && event->type() == QEvent::Paint)
        QMetaObject::invokeMethod(this, &Window1::complete, Qt::QueuedConnection);
    return QMainWindow::event(event);
}

bool Window1::eventFilter(QObject *watched, QEvent *event)
{
    // Runs before the event is delivered, so the handler that receives it finds the session and
    // all controls in place. The event then goes on to its target as usual.
    if (m_toComplete && isUserAction(*event))
        complete();
    if (watched == m_content && event->type() == QEvent::Resize)
        relayout();
    return QMainWindow::eventFilter(watched, event);
}

void Window1::attachMenuBar(QMenuBar *bar)
{
    setMenuBar(bar);
    // Adds the bar's height to the window, so that the content area keeps its design size.
    resize(DesignWidth, DesignHeight + bar->sizeHint().height());
}

void Window1::Event_Open()
{
    // The list is read once, here. Row i of the port list stands for m_ports[i], and
    // OpenSerial_Action() relies on that, so the two must change together.
    m_ports = m_platform.serialPorts();
    QComboBox *select = m_selectSerial;
    if (m_ports.isEmpty()) {
        for (QWidget *w : qAsConst(m_needingPorts))
            w->setEnabled(false);
    }
    select->clear();
    for (int i = 0; i < m_ports.size(); ++i)
        select->addItem(QString::number(i) + QStringLiteral(" - ") + m_ports.at(i).name);
    // With no ports the index is -1, which OpenSerial_Action() takes as nothing to open.
    select->setCurrentIndex(m_ports.isEmpty() ? -1 : 0);

    for (QTimer *t : qAsConst(m_stoppedAtOpen))
        t->stop();

    // Appends to the title that Layout() set, so running this a second time would repeat the
    // credit and the date.
    setWindowTitle(windowTitle() + QLatin1String(CreditText) + QStringLiteral("Built on:  ") +
                   App::BuildDate().toString());
}

void Window1::Event_Close()
{
    m_serial->close();
    QApplication::exit(0);
}

void Window1::closeEvent(QCloseEvent *event)
{
    // The window can be closed before the rest has been made, and the lines below need the session
    // and the serial link.
    complete();
    // A further close event is accepted without doing the work again.
    if (!m_closing) {
        m_closing = true;
        if (m_session->hasTrafficWindow())
            m_session->trafficWindow()->hide();
        Event_Close();
    }
    event->accept();
}

void Window1::ExitButton_Action()
{
    // Quitting closes the windows first, so the close handling closes the serial port.
    close();
    QApplication::exit(0);
}

bool Window1::Label1_MouseDown(int, int)
{
    // Goes through the platform object, so the Platform given to the constructor decides how a
    // link is opened.
    m_platform.openUrl(Links::designerPage());
    return false;
}

bool Window1::Label2_MouseDown(int, int)
{
    m_platform.openUrl(Links::makerPage());
    return false;
}

bool Window1::Label23_MouseDown(int, int)
{
    m_platform.openUrl(Links::makerPage());
    return false;
}

void Window1::OpenSerial_Action()
{
    // Closes first in any case: if no valid row is chosen or opening fails, the earlier port stays
    // closed.
    m_serial->close();
    const int row = m_selectSerial->currentIndex();
    // A row that names no port captured at opening opens nothing.
    if (row < 0 || row >= m_ports.size())
        return;
    const Platform::PortInfo &port = m_ports.at(row);
    // Remembered only on success, because portFailed() uses it to name the port that was in use.
    if (m_serial->open(port.devicePath))
        m_openedPort = port;
    else
        Notice::show(this, OpenFailedNotice, openFailureText(port));
}

void Window1::portFailed(QSerialPort::SerialPortError error, const QString &reason,
                         const QStringList &stopped)
{
    // Qt's words come from the system's last error, which need not be the one that ended the
    // line; what failed is told first.
    QString failure;
    switch (error) {
    case QSerialPort::ResourceError:
        failure = tr("the device is no longer there (as when it is unplugged)");
        break;
    case QSerialPort::WriteError:
        failure = tr("writing to it failed");
        break;
    default:
        failure = tr("reading from it failed");
        break;
    }
    // A port opened other than by Open is known by the name the serial port has for it.
    const QString portName =
        m_openedPort.devicePath.isEmpty() ? m_serial->port()->portName() : named(m_openedPort);
    // The three values go in with a single arg() call, so a percent sign in Qt's message isn't
    // taken for a place marker.
    QString text = tr("The port %1 failed, so it was closed: %2 (Qt says: %3).")
                       .arg(portName, failure, reason);
    if (!stopped.isEmpty()) {
        // One name stands alone, two become "a and b", and three become "a, b and c".
        QString what = stopped.size() == 1 ? stopped.first()
                                           : tr("%1 and %2")
                                                 .arg(stopped.mid(0, stopped.size() - 1).join(", "),
                                                      stopped.last());
        // The names begin a sentence here, so the first letter is made a capital; this needs a
        // name that isn't empty.
        what[0] = what.at(0).toUpper();
        text += QLatin1Char('\n') + (stopped.size() == 1
                                         ? tr("%1 stopped with it and does not go on by itself: "
                                              "start it again once a board answers.")
                                         : tr("%1 stopped with it and do not go on by themselves: "
                                              "start them again once a board answers."))
                                        .arg(what);
    }
    text += QLatin1Char('\n') + tr("Press Open to open the port again once the board is back.");
    m_session->tellUser(PortFailedNotice, text);
}

// Call it right after the failed open(), while the serial port still holds that attempt's error.
// The result has two lines: what failed, then what to do about it.
QString Window1::openFailureText(const Platform::PortInfo &port) const
{
    QSerialPort *serial = m_serial->port();
    const QString said =
        tr("The port %1 could not be opened: %2.").arg(named(port), serial->errorString());
    QString advice;
    const QFileInfo device(port.devicePath);
    const QByteArray path = QFile::encodeName(port.devicePath);
    // AT_EACCESS checks with the effective user, as opening the device does. errno is read
    // directly after the call, before anything else can change it, and a path that doesn't exist
    // falls through to the later cases.
    if (device.exists() && ::faccessat(AT_FDCWD, path.constData(), R_OK | W_OK, AT_EACCESS) != 0 &&
        errno == EACCES) {
        const QString group = device.group();
        advice = tr("You need to be allowed to use this device.") + QLatin1Char(' ');
        // The group name is empty when the system has no name for the group's number; that case
        // gets the general advice too.
        if (group.isEmpty() || group == QLatin1String("root"))
            advice += tr("It belongs to root alone; on Debian a serial adapter belongs to the "
                         "group \"dialout\", whose members may use it: run \"sudo adduser "
                         "$USER dialout\", then log out and in again.");
        else
            advice += tr("On Debian that means being a member of the group that owns it, %1 "
                         "(for serial adapters usually \"dialout\"): run \"sudo adduser $USER "
                         "%1\", then log out and in again.")
                          .arg(group);
    } else if (serial->error() == QSerialPort::PermissionError ||
               serial->error() == QSerialPort::OpenError) {
        // Another program's lock on the device is reported as a permission error too.
        advice = tr("Another program (or another copy of this one) may be using it; close that "
                    "and press Open again.");
    } else if (serial->error() == QSerialPort::UnsupportedOperationError) {
        advice = tr("It may be no serial port.");
    }
    // When none of the cases applied, advice is still empty and no leading space is added.
    advice += (advice.isEmpty() ? QString() : QStringLiteral(" ")) +
              tr("Nothing typed in the console reaches a board until a port is open.");
    return said + QLatin1Char('\n') + advice;
}
