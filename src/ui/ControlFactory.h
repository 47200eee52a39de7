#pragma once

#include "ui/ControlDesign.h"
#include "ui/CreationEntry.h"

class QObject;
class QWidget;

// Makes one control of a kind and gives it its design values. Placing it (anchors, window to
// parent coordinates) is the window's job, since it changes with the window's size.
namespace ControlFactory
{
// Every kind but the serial port, which is no widget and is made by the window (nullptr).
QObject *create(ControlKind kind, QWidget *parent);
void applyTextSettings(QObject *control, ControlKind kind, const ControlDesign &design);
void applyDesign(QObject *control, ControlKind kind, const ControlDesign &design);
} // namespace ControlFactory
