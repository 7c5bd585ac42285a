// Driving the main window in tests as a teacher would: clicking a line of a section view,
// setting the student, seeing which views are shown.
#pragma once

#include "app/main_window.h"
#include "bank/section_area.h"
#include "bank/section_view.h"
#include "compose/student_panel.h"

#include <QLineEdit>
#include <QList>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>

namespace quillon::test {

// A point on the given line of the view, a little right of its start.
inline QPoint LinePoint(SectionView* view, int line) {
    QTextCursor c(view->document()->findBlockByNumber(line));
    return view->cursorRect(c).center() + QPoint(4, 0);
}

inline void ClickLine(SectionView* view, int line) {
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, LinePoint(view, line));
}

// The section views the window shows, numbered from 1.
inline QList<int> VisibleViews(TForm1& w) {
    QList<int> out;
    // A view not made yet is hidden.
    for (SectionView* view : w.Sections->MadeViews())
        if (view->isVisibleTo(&w))
            out << view->objectName().mid(QStringLiteral("SynEdit").size()).toInt();
    return out;
}

inline void SetStudent(TForm1& w, const QString& name, Gender g) {
    w.Student->Edit1->setText(name);
    w.Student->SetGender(g);
}

} // namespace quillon::test
