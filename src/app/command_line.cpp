#include "app/command_line.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

#include <cstdio>
#include <cstdlib>

namespace quillon {

namespace {

QString VersionText() {
    return QStringLiteral("Quillon ") + QStringLiteral(QUILLON_VERSION_TEXT);
}

// Prints the answer where a terminal user looks for it and ends the program with its status.
[[noreturn]] void Answer(const CommandLine& line) {
    std::FILE* stream = line.exitCode == 0 ? stdout : stderr;
    std::fputs(qPrintable(line.answer), stream);
    std::fflush(stream);
    std::exit(line.exitCode);
}

QString AbsoluteBankPath(const QString& argument) {
    // A launcher may hand over a file: address rather than a path.
    if (argument.startsWith(QStringLiteral("file://"))) {
        const QUrl url(argument);
        if (url.isLocalFile())
            return QDir::cleanPath(url.toLocalFile());
    }
    return QDir::cleanPath(QFileInfo(argument).absoluteFilePath());
}

} // namespace

CommandLine ReadCommandLine(const QStringList& arguments) {
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QCoreApplication::translate("CommandLine", "Writes school reports from a comment bank."));
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    parser.addPositionalArgument(
        QStringLiteral("FILE"),
        QCoreApplication::translate("CommandLine",
                                    "The comment bank to open instead of the one used last."),
        QStringLiteral("[FILE]"));

    CommandLine line;
    const bool parsed = parser.parse(arguments);
    // Asked for help or the version, the user gets it even beside a mistake.
    if (parser.isSet(help)) {
        line.answer = parser.helpText();
        line.exitCode = 0;
        return line;
    }
    if (parser.isSet(version)) {
        line.answer = VersionText() + QLatin1Char('\n');
        line.exitCode = 0;
        return line;
    }
    QString error = parsed ? QString() : parser.errorText();
    const QStringList files = parser.positionalArguments();
    if (error.isEmpty() && files.size() > 1)
        error = QCoreApplication::translate("CommandLine", "Only one comment bank can be opened.");
    if (!error.isEmpty()) {
        line.answer = error + QLatin1String("\n\n") + parser.helpText();
        line.exitCode = 1;
        return line;
    }
    if (!files.isEmpty() && !files.first().isEmpty())
        line.bankPath = AbsoluteBankPath(files.first());
    return line;
}

void AnswerHelpOrVersion(int argc, char* argv[]) {
    bool anyOption = false;
    for (int i = 1; i < argc; ++i)
        anyOption = anyOption || argv[i][0] == '-';
    if (!anyOption)
        return;
    // The help text names the program from the application's arguments.
    QCoreApplication terminal(argc, argv);
    const CommandLine line = ReadCommandLine(QCoreApplication::arguments());
    if (line.exitCode == 0)
        Answer(line);
}

CommandLine ParseCommandLine(const QCoreApplication&) {
    const CommandLine line = ReadCommandLine(QCoreApplication::arguments());
    if (line.exitCode >= 0)
        Answer(line);
    return line;
}

} // namespace quillon
