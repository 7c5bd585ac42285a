// Any bytes opened as a class file are refused with an error or read whole; nothing crashes,
// and nothing is written to the file either way.
#include "common/file_io.h"
#include "common/io_error.h"
#include "fuzz_check.h"
#include "workbook/class_file.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

using namespace quillon;

namespace {

// A folder of this run's own; each input's files are removed after it, the folder at the end.
char gFolder[] = "/tmp/quillon-fuzz-XXXXXX";

const std::string& Folder() {
    static const std::string folder = [] {
        if (!::mkdtemp(gFolder))
            std::abort();
        std::atexit([] { ::rmdir(gFolder); });
        return std::string(gFolder);
    }();
    return folder;
}

void ReadEverything(const ClassFile& cls, const std::vector<ClassMember>& opened) {
    const std::vector<ClassMember> students = cls.Students();
    FUZZ_CHECK(opened.size() == students.size());
    for (std::size_t i = 0; i < students.size(); ++i)
        FUZZ_CHECK(opened[i].id == students[i].id && opened[i].name == students[i].name);
    for (const ClassMember& s : students) {
        cls.Report(s.id);
        cls.CopiedVersions(s.id);
    }
    const std::vector<MemberReport> rows = cls.Reports();
    FUZZ_CHECK(rows.size() == students.size());
    FUZZ_CHECK(cls.Overview().size() == students.size());
    const ClassProgress progress = cls.Progress();
    FUZZ_CHECK(progress.copied >= 0 && progress.copied <= progress.total);
    FUZZ_CHECK(static_cast<std::size_t>(progress.total) == students.size());
    cls.BankPath();
    cls.Current();
}

} // namespace

// The header fields that putting a write-ahead-log file back to one file rewrites: the
// journal mode (bytes 18 and 19), the change counter with its copy (24 to 27, 92 to 95), the
// page count (28 to 31), which the engine sets from the file's size when the copy of the
// counter does not vouch for it, and the version of SQLite that wrote last (96 to 99).
std::string WithoutJournalMode(std::string bytes) {
    for (const std::size_t at :
         {18, 19, 24, 25, 26, 27, 28, 29, 30, 31, 92, 93, 94, 95, 96, 97, 98, 99})
        if (at < bytes.size())
            bytes[at] = 0;
    return bytes;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const std::string path = Folder() + "/class.qclass";
    // A plain write: flushing each input to disk would only slow the run.
    std::FILE* f = std::fopen(path.c_str(), "wb");
    FUZZ_CHECK(f && std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size());
    std::fclose(f);
    bool openedForWriting = false;
    for (const bool readOnly : {false, true}) {
        try {
            std::vector<ClassMember> opened;
            const auto cls = ClassFile::Open(path, readOnly, &opened);
            openedForWriting = openedForWriting || !cls->ReadOnly();
            ReadEverything(*cls, opened);
        } catch (const IoError&) {
            // Refused or failed while reading, with a message: what a teacher would see.
        }
    }
    const std::string after = ReadWholeFile(path);
    const bool wal = size > 19 && bytes[18] == 2 && bytes[19] == 2;
    if (openedForWriting && wal)
        FUZZ_CHECK(WithoutJournalMode(after) == WithoutJournalMode(bytes));
    else
        FUZZ_CHECK(after == bytes);
    FUZZ_CHECK(!FileExists(path + "-lock"));
    for (const char* extra : {"", "-journal", "-wal", "-shm"})
        std::remove((path + extra).c_str());
    return 0;
}
