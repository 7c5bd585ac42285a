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

void Describe(QCommandLineParser& parser) {
    parser.setApplicationDescription(
        QCoreApplication::translate("CommandLine", "Writes school reports from a comment bank."));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument(
        QStringLiteral("FILE"),
        QCoreApplication::translate("CommandLine",
                                    "The comment bank to open instead of the one used last."),
        QStringLiteral("[FILE]"));
}

// Prints the answer where a terminal user looks for it and ends the program with its status.
[[noreturn]] void Answer(const CommandLine& line) {
    if (line.withQtOptions) {
        // Only the parser itself knows Qt's options; it prints them and ends the program.
        QCommandLineParser parser;
        Describe(parser);
        parser.process(QCoreApplication::arguments());
    }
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
    Describe(parser);
    CommandLine line;
    const bool parsed = parser.parse(arguments);
    // Asked for help or the version, the user gets it even beside a mistake.
    line.withQtOptions = parser.isSet(QStringLiteral("help-all"));
    if (parser.isSet(QStringLiteral("help")) || line.withQtOptions) {
        line.answer = parser.helpText();
        line.exitCode = 0;
        return line;
    }
    if (parser.isSet(QStringLiteral("version"))) {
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
    // --help-all lists the window system's options, which only the application object knows.
    if (line.exitCode == 0 && !line.withQtOptions)
        Answer(line);
}

CommandLine ParseCommandLine(const QCoreApplication&, const std::function<void()>& beforeEnd) {
    const CommandLine line = ReadCommandLine(QCoreApplication::arguments());
    if (line.exitCode >= 0) {
        beforeEnd();
        Answer(line);
    }
    return line;
}

} // namespace quillon
