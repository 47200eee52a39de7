#pragma once

#include "ui/ControlDesign.h"

#include <vector>

// The design values of the main window's controls, one table per tab, each in creation order.
// Rows are looked up by control name; a control without a row keeps its kind's defaults.
std::vector<ControlDesign> windowLevelDesign();  // tab 0: outside the tab panel
std::vector<ControlDesign> mmbasicPageDesign();  // tab 1
std::vector<ControlDesign> utilityPageDesign();  // tab 2
std::vector<ControlDesign> directIoPageDesign(); // tab 3
std::vector<ControlDesign> appletsPageDesign();  // tab 4
std::vector<ControlDesign> velmoraPageDesign();  // tab 5
std::vector<ControlDesign> briskalPageDesign();  // tab 6
