// Shared pieces of the window benchmarks: the bare window that serves as the floor, letting a
// shown window finish its first paint, and a median of timings.
#pragma once

#include "bench_data.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMainWindow>
#include <QPlainTextEdit>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace quillon::bench {

inline constexpr const char* kBareWindowTitle = "Bare window";

// The least a text window can be: a main window with one text box.
inline std::unique_ptr<QMainWindow> MakeBareWindow() {
    auto window = std::make_unique<QMainWindow>();
    window->setWindowTitle(QString::fromLatin1(kBareWindowTitle));
    window->setCentralWidget(new QPlainTextEdit(window.get()));
    return window;
}

// Runs the events a show posts (expose, layout, first paint) and pending deletions.
inline void Settle() {
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

inline double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// One line per result, read by scripts/bench: "metric <name> <value> <unit>".
inline void PrintMetric(const char* name, double value, const char* unit) {
    std::printf("metric %s %.6g %s\n", name, value, unit);
    std::fflush(stdout);
}

} // namespace quillon::bench
