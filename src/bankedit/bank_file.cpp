/*
 * Reads a comment bank into a BankFile and writes an edited document back over it. The bytes kept
 * in BankFile::bytesOnDisk link the two: Read fills them, and SaveBank compares them with the
 * file's present content before writing, then replaces them with what it wrote. SaveBank asks its
 * questions in a fixed order, hazards, then a path if there is none, then a changed or missing
 * file, and nothing is written until all are answered.
 */
#include "bankedit/bank_file.h"

#include "bank/bank_text.h"
#include "common/file_io.h"
#include "common/io_error.h"
#include "widgets/user_prompts.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <cerrno>

namespace quillon {

namespace {

// Free functions have no QObject::tr, so the context is named here; translations of these strings
// are found only under "BankFile".
QString tr(const char* text) {
    return QCoreApplication::translate("BankFile", text);
}

QString Quoted(const QString& text) {
    return QStringLiteral("\u201C%1\u201D").arg(CutShort(text));
}

} // namespace

QString BankFileFilter() {
    return tr("Comment Bank and Text files only (*.txt *.qbk *.qba)");
}

BankFile BankFile::Read(const QString& path) {
    BankFile file;
    file.path = path;
    // Kept undecoded, since SaveBank compares byte for byte and even a changed line ending counts
    // as a change.
    file.bytesOnDisk = ReadWholeFile(path.toStdString(), kMaxBankBytes);
    return file;
}

QStringList SectionTitles(const BankDocument& document) {
    QStringList titles;
    for (int k = 0; k < document.SectionCount(); ++k)
        titles << DecodeBankText(document.Title(k));
    return titles;
}

QString DescribeHazard(const BankHazardAt& hazard, const BankDocument& document) {
    // The range is checked before Title is called; a section outside it, such as -1, leaves the
    // name empty.
    const QString section =
        hazard.section >= 0 && hazard.section < document.SectionCount()
            ? Quoted(DecodeBankText(document.Title(hazard.section)))
            : QString();
    switch (hazard.hazard) {
    case BankHazard::EndsSection:
        return tr("A line of %1 that is only a \" would end the section there, and the line "
                  "after it would be taken for the next section's title.")
            .arg(section);
    case BankHazard::ReadAsHeader:
        return tr("The first section's title %1 begins with //, so it would be taken for the "
                  "bank's header.")
            .arg(section);
    case BankHazard::HiddenSection:
        return tr("The last section has no title and no lines, so no tab would show it.");
    case BankHazard::UnreadLinesRead:
        return tr("The lines after the fifteenth section, which Quillon has never read, would "
                  "be read as sections now that there are fewer.");
    case BankHazard::ReadOtherwise:
        return tr("The bank would not be read back as it is shown here.");
    }
    // Reached only for a value that is none of the cases above; the switch has no default.
    return QString();
}

bool SaveBank(QWidget* parent, UserPrompts& prompts, BankFile& file,
              const BankDocument& document) {
    const std::vector<BankHazardAt> hazards = document.Hazards();
    // Hazards don't forbid saving. Going back here leaves both the file and the BankFile as they
    // were.
    if (!hazards.empty()) {
        QStringList lines;
        for (const BankHazardAt& h : hazards)
            lines << DescribeHazard(h, document);
        if (!prompts.Choose(parent, tr("Save Comment Bank"),
                            tr("Saved like this, Quillon would read the bank differently from "
                               "what is shown:\n\n%1")
                                .arg(lines.join(QLatin1Char('\n'))),
                            tr("Save Anyway"), tr("Go Back")))
            return false;
    }
    if (file.path.isEmpty()) {
        const std::optional<QString> path = prompts.SaveFile(
            parent, tr("Save Comment Bank"), QString(), BankFileFilter(), QStringLiteral("txt"));
        if (!path)
            return false;
        file.path = *path;
        // A file chosen to be replaced is the teacher's choice: nothing to compare it with.
        if (QFileInfo::exists(*path))
            file.bytesOnDisk = ReadWholeFile(path->toStdString(), kMaxBankBytes);
        else
            file.bytesOnDisk.clear();
    }
    const std::string path = file.path.toStdString();
    std::string onDisk;
    bool present = true;
    try {
        onDisk = ReadWholeFile(path, kMaxBankBytes);
    } catch (const IoError&) {
        // A failed read of a file that exists goes on to the caller as an error; only a file that
        // isn't there counts as missing.
        if (FileExists(path))
            throw;
        present = false;
    }
    // False only when no bytes are held and no file is found, as for a new bank at an unused path,
    // which is saved without a question. With "A" held, finding "B" offers Replace It, finding no
    // file offers Save It There, and finding "A" asks nothing.
    const bool wasThere = !file.bytesOnDisk.empty() || present;
    if (wasThere && (!present || onDisk != file.bytesOnDisk)) {
        const QString name = QFileInfo(file.path).fileName();
        const QString text =
            present ? tr("%1 has changed on the disk since Quillon read it (another program or "
                         "another window may have saved it). Saving now replaces those "
                         "changes with the bank as it is here.")
                          .arg(Quoted(name))
                    : tr("%1 is no longer where Quillon read it from. Saving now writes it there "
                         "again.")
                          .arg(Quoted(name));
        if (!prompts.Choose(parent, tr("Save Comment Bank"), text,
                            present ? tr("Replace It") : tr("Save It There"), tr("Go Back")))
            return false;
    }
    const std::string bytes = document.FileBytes();
    WriteFileAtomically(path, bytes);
    // Set only after the write: if that throws, the old bytes stay for the next comparison.
    // Without this line, the next save would take our own write for someone else's change.
    file.bytesOnDisk = bytes;
    return true;
}

} // namespace quillon
