// The real program, working through a class on its own until it is killed: for the crash test.
// It opens the class file (or finds it reopened), then types, chooses comments, steps and copies
// at random, and after every change appends what the screen shows to a journal:
// "<monotonic ms>\t<class list line>\t<name, base64>\t<report, base64>\n", and before a copy
// or a step, which write to the disk, "<monotonic ms>\tA\n". The journal is written straight to
// the file, so a kill loses nothing of it. What the screen showed while the window started (a
// student's saved report before a draft is restored over it) is journaled with a fifth field,
// "S", and only together with the first screen after start-up, so that the journal appears
// once the window has started.
//
// crash_child <settings file> <class file> <journal> <seed>
#include "workbook/class_work.h"
#include "app/quillon_app.h"
#include "app/main_window.h"
#include "bank/section_area.h"
#include "classlist/class_list_panel.h"
#include "compose/report_panel.h"
#include "compose/student_panel.h"
#include "widgets/bitbtn.h"
#include "widgets/user_prompts.h"
#include "workbook/class_session.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QRandomGenerator>
#include <QTest>
#include <QTimer>

#include <csignal>
#include <cstdio>
#include <ctime>
#include <functional>
#include <fcntl.h>
#include <sys/prctl.h>
#include <unistd.h>

using namespace quillon;

namespace {

// Every question is answered Yes (the draft is restored), every other box just shown.
class YesPrompts : public UserPrompts {
  public:
    // Told of each question before it is answered, with the window that asks.
    std::function<void(QWidget*)> asked;

    void Message(QWidget*, const QString&) override {}
    void Warning(QWidget*, const QString& text) override { Note(text); }
    void Information(QWidget*, const QString&) override {}
    bool Question(QWidget* parent, const QString&, const QString&) override {
        if (asked)
            asked(parent);
        return true;
    }
    bool Choose(QWidget*, const QString&, const QString&, const QString&,
                const QString&) override {
        return true;
    }
    bool Error(QWidget*, const QString& text) override {
        Note(text);
        return true;
    }
    std::optional<QString> OpenFile(QWidget*, const QString&, const QString&) override {
        return std::nullopt;
    }
    std::optional<QString> SaveFile(QWidget*, const QString&, const QString&, const QString&,
                                    const QString&) override {
        return std::nullopt;
    }
    std::optional<QString> PickFolder(QWidget*, const QString&, const QString&) override {
        return std::nullopt;
    }
    std::optional<QColor> PickColour(QWidget*, const QColor&) override { return std::nullopt; }
    std::optional<QFont> PickFont(QWidget*, const QFont&) override { return std::nullopt; }
    void OpenUrl(const QUrl&) override {}
    int RunModal(QDialog*) override { return 0; }

  private:
    static void Note(const QString& text) {
        std::fprintf(stderr, "crash_child: %s\n", qPrintable(text));
    }
};

long long MonotonicMs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<long long>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

} // namespace

int main(int argc, char** argv) {
    // A test that dies leaves no program working (or stopped) behind it.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() == 1)
        return 2;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qapp(argc, argv);
    if (argc != 5) {
        std::fprintf(stderr, "usage: crash_child SETTINGS CLASS JOURNAL SEED\n");
        return 2;
    }
    const QString classPath = QString::fromLocal8Bit(argv[2]);
    const int journal = ::open(argv[3], O_WRONLY | O_APPEND | O_CREAT, 0644);
    if (journal < 0)
        return 2;
    QRandomGenerator random(static_cast<quint32>(std::atoi(argv[4])));

    const auto append = [journal](const QByteArray& lines) {
        if (::write(journal, lines.constData(), static_cast<size_t>(lines.size())) !=
            lines.size())
            std::abort();
    };
    const auto screen = [](TForm1& w, const QByteArray& end) {
        return QByteArray::number(MonotonicMs()) + '\t' +
               QByteArray::number(w.Classes->Session().CurrentLine()) + '\t' +
               w.Student->Name().toUtf8().toBase64() + '\t' +
               w.Report->Memo1->toPlainText().toUtf8().toBase64() + end;
    };

    // The draft is offered once the class the last run left open is back, with that student's
    // saved report on the screen until the answer restores the draft over it.
    QByteArray startUp;
    YesPrompts prompts;
    prompts.asked = [&](QWidget* parent) {
        if (auto* form = qobject_cast<TForm1*>(parent ? parent->window() : nullptr))
            startUp += screen(*form, "\tS\n");
    };
    AppEnvironment env;
    env.exeFolder = QCoreApplication::applicationDirPath();
    env.settingsPath = QString::fromLocal8Bit(argv[1]);
    QuillonApp app(prompts, env);
    prompts.asked = nullptr;
    TForm1& w = *app.Form1;
    w.show();
    ClassWork& classes = *w.Classes;
    if (!classes.Session().IsOpen())
        classes.OpenClass(classPath);
    if (!classes.Session().IsOpen())
        return 3;

    const auto record = [&] { append(screen(w, "\n")); };
    append(startUp + screen(w, "\n"));
    const auto intent = [&] { append(QByteArray::number(MonotonicMs()) + "\tA\n"); };

    QTimer act;
    act.setInterval(15);
    QObject::connect(&act, &QTimer::timeout, [&] {
        // Mostly typing, so that a student stays on screen for seconds and the saves a second
        // after a change are what keeps their report, not the saves of each step.
        const int roll = static_cast<int>(random.bounded(1000));
        QPlainTextEdit* box = w.Report->Memo1;
        if (roll < 850) {
            static const char letters[] = "abcdefghijklmnopqrstuvwxyz   .";
            const char c = letters[random.bounded(static_cast<int>(sizeof letters - 1))];
            box->moveCursor(QTextCursor::End);
            QTest::keyClicks(box, QString(QLatin1Char(c)));
        } else if (roll < 930) {
            box->moveCursor(QTextCursor::End);
            QTest::keyClick(box, Qt::Key_Backspace);
        } else if (roll < 995) {
            w.Report->AddComment(QStringLiteral("# tries hard in every lesson."));
        } else if (roll < 997) {
            intent();
            w.Report->BitBtn2->click(); // copy, then on to the next student
            if (classes.Session().CurrentLine() < 0)
                w.ClassList->BitBtn5->click(); // past the last: back to the first
        } else if (roll < 999) {
            intent();
            w.ClassList->BitBtn9->click();
            if (classes.Session().CurrentLine() < 0)
                w.ClassList->BitBtn5->click();
        } else {
            intent();
            w.ClassList->BitBtn11->click();
        }
        record();
    });
    act.start();
    return qapp.exec();
}
