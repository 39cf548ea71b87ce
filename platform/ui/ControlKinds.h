// The control kinds a template line can name: its type and how the control is built from the
// line `t`. A new kind is one line here and its own ...Control.h/.cpp (and, to be shown under
// Qt, one binding in platform/qt). Included with VARNIX_CONTROL_KIND defined; no include guard.
VARNIX_CONTROL_KIND(Static, StaticControl(t.type, t.id, t.style, t.text))  // text label
// Bitmap; the text is the file name (relative names: the resource folder).
VARNIX_CONTROL_KIND(Picture, PictureControl(t.id, t.style, t.text))
VARNIX_CONTROL_KIND(Edit, EditControl(t.id, t.style, t.text))
VARNIX_CONTROL_KIND(Button, ButtonControl(t.type, t.id, t.style, t.text))  // push button
VARNIX_CONTROL_KIND(CheckBox, ButtonControl(t.type, t.id, t.style, t.text))
VARNIX_CONTROL_KIND(RadioButton, ButtonControl(t.type, t.id, t.style, t.text))
VARNIX_CONTROL_KIND(GroupBox, StaticControl(t.type, t.id, t.style, t.text))
VARNIX_CONTROL_KIND(ComboBox, ComboBoxControl(t.id, t.style, t.text))
VARNIX_CONTROL_KIND(ListBox, ListBoxControl(t.id, t.style, t.text))
// List view in report mode, with a header.
VARNIX_CONTROL_KIND(ReportList, ReportListControl(t.id, t.style, t.text))
VARNIX_CONTROL_KIND(Tree, TreeControl(t.id, t.style, t.text))
VARNIX_CONTROL_KIND(Progress, ProgressControl(t.id, t.style, t.text))
VARNIX_CONTROL_KIND(Slider, RangeControl(t.type, t.id, t.style, t.text))
VARNIX_CONTROL_KIND(ScrollBar, RangeControl(t.type, t.id, t.style, t.text))
VARNIX_CONTROL_KIND(Tab, TabControl(t.id, t.style, t.text))
// Placeholder the chart draws into.
VARNIX_CONTROL_KIND(Chart, ChartControl(t.id, t.style, t.text))
