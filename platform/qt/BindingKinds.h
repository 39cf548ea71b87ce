// The widget binding of each control kind: the kind (ControlKinds.h) and the binding class,
// defined in <Class>.cpp. A new kind is one line here and its file. Included with
// VARNIX_BINDING defined; no include guard.
VARNIX_BINDING(Static, StaticBinding)
VARNIX_BINDING(Picture, PictureBinding)
VARNIX_BINDING(Edit, EditBinding)
VARNIX_BINDING(Button, PushButtonBinding)
VARNIX_BINDING(CheckBox, CheckBoxBinding)
VARNIX_BINDING(RadioButton, RadioButtonBinding)
VARNIX_BINDING(GroupBox, GroupBoxBinding)
VARNIX_BINDING(ComboBox, ComboBoxBinding)
VARNIX_BINDING(ListBox, ListBoxBinding)
VARNIX_BINDING(ReportList, ReportListBinding)
VARNIX_BINDING(Tree, TreeBinding)
VARNIX_BINDING(Progress, ProgressBinding)
VARNIX_BINDING(Slider, SliderBinding)
VARNIX_BINDING(ScrollBar, ScrollBarBinding)
VARNIX_BINDING(Tab, TabBinding)
VARNIX_BINDING(Chart, ChartBinding)
