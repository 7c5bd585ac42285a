// Builds the whole program for a test: a temporary folder for the settings file and the banks,
// scripted prompts, and the seven windows.
#pragma once

#include "app/quillon_app.h"
#include "app/main_window.h"
#include "files.h"
#include "support/scripted_prompts.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace quillon::test {

class AppFixture {
  public:
    // The user's data folder (drafts, personal words) is the fixture's own, so no test meets
    // what another left there, nor touches the real one.
    AppFixture() {
        Q_ASSERT(dir.isValid());
        qputenv("QUILLON_DATA_DIR", QFile::encodeName(Path(QStringLiteral("data"))));
    }

    QString Path(const QString& name) const { return dir.filePath(name); }
    QString SettingsPath() const { return Path(settingsName); }

    QString WriteFile(const QString& name, const QByteArray& bytes) const {
        QFile f(Path(name));
        if (!f.open(QIODevice::WriteOnly))
            qFatal("cannot write %s", qPrintable(name));
        f.write(bytes);
        return f.fileName();
    }

    static QByteArray ReadFile(const QString& path) { return ReadAll(path); }

    // The 25 default lines with line 14 replaced.
    static QByteArray SettingsNaming(const QString& bankPath) {
        QByteArrayList lines = DefaultSettingsLines();
        lines[13] = bankPath.toUtf8();
        return lines.join("\r\n") + "\r\n";
    }

    // Builds the program; FormCreate runs now, with the prompts as scripted so far.
    TForm1& Start() {
        AppEnvironment env;
        env.exeFolder = dir.path();
        env.settingsPath = SettingsPath();
        env.bankFromCommandLine = commandLineBank;
        app = std::make_unique<QuillonApp>(prompts, env);
        app->Form1->show();
        return *app->Form1;
    }

    TForm1& Form() { return *app->Form1; }

    QTemporaryDir dir;
    QString settingsName = QStringLiteral("qbk.cfg"); // in the folder
    QString commandLineBank; // the bank named on the command line; empty for none
    ScriptedPrompts prompts;
    std::unique_ptr<QuillonApp> app;
};

} // namespace quillon::test
