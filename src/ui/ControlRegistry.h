#pragma once

class QObject;
class QString;

// Where the controls and timers of a window are found by their names: what a feature may ask
// of the window it lives in, and no more.
class ControlRegistry
{
  public:
    // nullptr when nothing has that name.
    virtual QObject *control(const QString &name) const = 0;

  protected:
    ~ControlRegistry() = default;
};
