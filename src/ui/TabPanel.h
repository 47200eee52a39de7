#pragma once

#include <QTabWidget>

// `TabPanel1`. Controls on its pages are placed in window coordinates, so the panel tells
// where its pages begin without waiting for its first layout pass.
class TabPanel : public QTabWidget
{
    Q_OBJECT
  public:
    explicit TabPanel(QWidget *parent = nullptr) : QTabWidget(parent) {}
    // Top-left of the page area in the panel's own coordinates.
    QPoint pageOrigin() const;
};
