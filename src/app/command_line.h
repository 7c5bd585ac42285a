// What the program's arguments ask for: `quillon [FILE]` opens that comment bank instead of the
// last one; --help and --version answer on the terminal.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QCoreApplication;

namespace quillon {

struct CommandLine {
    QString bankPath;  // the comment bank to open, as an absolute path; empty when none was named
    QString answer;    // what to print instead of starting: the help, the version or an error
    int exitCode = -1; // the status to end with once the answer is printed; -1 to start
    bool withQtOptions = false; // --help-all: the help with Qt's own options
};

// Reads the arguments (the first is the program itself). A relative FILE is taken from the
// current folder, so the path still names the bank when it is kept for the next start.
CommandLine ReadCommandLine(const QStringList& arguments);

// Before the application object is made: --help and --version print their answer and end the
// program here, so they work on a terminal with no display. Anything else waits for
// ParseCommandLine, since an unknown option may yet be one of the window system's own (and
// --help-all lists those).
void AnswerHelpOrVersion(int argc, char* argv[]);

// The arguments left once Qt took its own. A bad option or a second file prints the error and
// ends the program with status 1; --help and --version are answered as above. beforeEnd runs
// first when the program ends here: the threads started at launch are to be done by then, or
// the end's clean-up meets them still running.
CommandLine ParseCommandLine(const QCoreApplication& application,
                             const std::function<void()>& beforeEnd);

} // namespace quillon
