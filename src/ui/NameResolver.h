#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

class ControlRegistry;
class QTimer;

// Finds, once and by name, the controls and timers a feature uses. Every name that is missing
// or names an object of another type is remembered; when the resolver goes out of scope at the
// end of the feature's constructor, the misses are reported together, naming the feature, and
// by default the program stops there, at start-up, instead of failing quietly on first use.
// A feature whose members are made from what it finds hands a temporary resolver to a private
// constructor, so the members are still made in their initialiser list.
class NameResolver
{
  public:
    using Failure = std::function<void(const QString &report)>;

    NameResolver(const ControlRegistry &controls, QString feature, Failure failure = {});
    // Reports the misses so far, as the destructor would; for a constructor that goes on to use
    // what it found.
    ~NameResolver() { finish(); }
    void finish();
    NameResolver(const NameResolver &) = delete;
    NameResolver &operator=(const NameResolver &) = delete;

    template <class T> T *control(const QString &name)
    {
        QObject *object = find(name);
        T *typed = qobject_cast<T *>(object);
        if (!typed)
            miss(name, object, T::staticMetaObject.className());
        return typed;
    }
    QTimer *timer(const QString &name);

    // One line naming the feature and every miss so far; empty when every name resolved.
    QString report() const;

  private:
    QObject *find(const QString &name) const;
    void miss(const QString &name, const QObject *found, const char *wanted);

    const ControlRegistry &m_controls;
    QString m_feature;
    Failure m_failure;
    QStringList m_misses;
};
