// Every control kind of the UI model (one header each) and the factory that builds a control
// from a template line.
#pragma once

#include <memory>

#include "platform/ui/ButtonControl.h"
#include "platform/ui/ChartControl.h"
#include "platform/ui/ComboBoxControl.h"
#include "platform/ui/Control.h"
#include "platform/ui/EditControl.h"
#include "platform/ui/ItemListControl.h"
#include "platform/ui/ListBoxControl.h"
#include "platform/ui/PictureControl.h"
#include "platform/ui/ProgressControl.h"
#include "platform/ui/RangeControl.h"
#include "platform/ui/ReportListControl.h"
#include "platform/ui/StaticControl.h"
#include "platform/ui/TabControl.h"
#include "platform/ui/TreeControl.h"

namespace platform::ui {

// Builds the control a template line describes (the kinds of ControlKinds.h).
std::unique_ptr<Control> MakeControl(const ControlTemplate& t);

}  // namespace platform::ui
