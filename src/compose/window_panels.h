// window_panels: WindowPanels, the main window's four panels, handed to the features that serve
// them (class files, the composing aids) in place of the window itself.
#pragma once

namespace quillon {

class ClassListPanel;
class ReportPanel;
class SectionArea;
class StudentPanel;

struct WindowPanels {
    SectionArea* sections;
    StudentPanel* student;
    ReportPanel* report;
    ClassListPanel* classList;
};

} // namespace quillon
