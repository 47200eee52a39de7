/*
 * Looks up a feature's controls by name and gathers what it could not find, so that one report
 * lists it all. control(), which timer() uses too, calls find() and, on failure, miss(). finish()
 * hands the joined misses to the failure handler or, without one, ends the program through
 * qFatal().
 */
#include "ui/NameResolver.h"

#include "ui/ControlRegistry.h"

#include <QTimer>

NameResolver::NameResolver(const ControlRegistry &controls, QString feature, Failure failure)
    : m_controls(controls), m_feature(std::move(feature)), m_failure(std::move(failure))
{
}

void NameResolver::finish()
{
    if (m_misses.isEmpty())
        return;
    // Built before the list is cleared, as report() reads it; clearing keeps the destructor from
    // reporting the same misses again.
    const QString text = report();
    m_misses.clear();
    if (m_failure)
        m_failure(text);
    else
        qFatal("%s", qPrintable(text));
}

QTimer *NameResolver::timer(const QString &name)
{
    return control<QTimer>(name);
}

QString NameResolver::report() const
{
    if (m_misses.isEmpty())
        return QString();
    return QStringLiteral("%1 cannot resolve: %2")
        .arg(m_feature, m_misses.join(QStringLiteral(", ")));
}

QObject *NameResolver::find(const QString &name) const
{
    return m_controls.control(name);
}

void NameResolver::miss(const QString &name, const QObject *found, const char *wanted)
{
    const QString what = QLatin1String(wanted);
    if (!found)
        m_misses << QStringLiteral("\"%1\" (no such %2)").arg(name, what);
    else
        m_misses << QStringLiteral("\"%1\" (a %2, not a %3)")
                        .arg(name, QLatin1String(found->metaObject()->className()), what);
}
