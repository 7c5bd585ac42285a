// The main of a window test: always on the offscreen platform, so a test run by hand never
// opens windows on the desktop nor touches the real clipboard.
#pragma once

#include <QApplication>
#include <QTest>

#define QUILLON_GUI_TEST_MAIN(TestObject)                                                          \
    int main(int argc, char* argv[]) {                                                             \
        qputenv("QT_QPA_PLATFORM", "offscreen");                                                   \
        QApplication app(argc, argv);                                                              \
        app.setAttribute(Qt::AA_Use96Dpi, true);                                                   \
        TestObject tc;                                                                             \
        QTEST_SET_MAIN_SOURCE_PATH                                                                 \
        return QTest::qExec(&tc, argc, argv);                                                      \
    }
