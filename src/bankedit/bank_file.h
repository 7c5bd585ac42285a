// A comment bank file as the editor took it from the disk, and saving an edited bank back to it:
// what the loader would read otherwise is said first, a file changed on the disk since it was
// read is not written over without a question, and the file is replaced whole or not at all.
#pragma once

#include "bank/bank_document.h"

#include <QString>
#include <QStringList>

#include <string>

class QWidget;

namespace quillon {

class UserPrompts;

struct BankFile {
    QString path;            // empty for a bank not saved yet
    std::string bytesOnDisk; // as read, or as written last

    // Reads the file; throws IoError when it cannot be read.
    static BankFile Read(const QString& path);
    BankDocument Document() const { return BankDocument::FromFile(bytesOnDisk); }
};

// A sentence for the teacher on what the loader would read otherwise.
QString DescribeHazard(const BankHazardAt& hazard, const BankDocument& document);

// The titles of the sections as the window shows them.
QStringList SectionTitles(const BankDocument& document);

// Saves the document to the file after the questions above (a bank without a path asks for
// one); false when the teacher went back. File errors are thrown as IoError.
bool SaveBank(QWidget* parent, UserPrompts& prompts, BankFile& file,
              const BankDocument& document);

// What the file dialogs offer.
QString BankFileFilter();

} // namespace quillon
