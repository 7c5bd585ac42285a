// Any bytes opened as a class file are refused with an error or read whole; nothing crashes,
// and nothing is written to the file either way, but for a class of an older version opened
// for writing, which is brought up to this version holding the same students.
#include "common/file_io.h"
#include "common/io_error.h"
#include "fuzz_check.h"
#include "workbook/class_file.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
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

// The schema version the file's header gives (PRAGMA user_version, bytes 60 to 63).
std::int64_t UserVersion(const std::string& bytes) {
    if (bytes.size() < 64)
        return 0;
    std::uint32_t v = 0;
    for (std::size_t at = 60; at < 64; ++at)
        v = (v << 8) | static_cast<unsigned char>(bytes[at]);
    return static_cast<std::int32_t>(v);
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
    // The students of each opening that was read whole: for writing, then read-only.
    std::optional<std::vector<ClassMember>> read[2];
    for (const bool readOnly : {false, true}) {
        try {
            std::vector<ClassMember> opened;
            const auto cls = ClassFile::Open(path, readOnly, &opened);
            openedForWriting = openedForWriting || !cls->ReadOnly();
            ReadEverything(*cls, opened);
            read[readOnly ? 1 : 0] = std::move(opened);
        } catch (const IoError&) {
            // Refused or failed while reading, with a message: what a teacher would see.
        }
    }
    const std::string after = ReadWholeFile(path);
    const bool wal = size > 19 && bytes[18] == 2 && bytes[19] == 2;
    const bool older = UserVersion(bytes) >= 1 && UserVersion(bytes) < kClassFileVersion;
    if (openedForWriting && older) {
        // Brought up to this version: read whole before, opened again it holds the students it
        // held.
        if (read[0]) {
            FUZZ_CHECK(read[1] && read[0]->size() == read[1]->size());
            for (std::size_t i = 0; i < read[0]->size(); ++i) {
                const ClassMember& a = (*read[0])[i];
                const ClassMember& b = (*read[1])[i];
                FUZZ_CHECK(a.id == b.id && a.name == b.name && a.gender == b.gender);
            }
            FUZZ_CHECK(UserVersion(after) == kClassFileVersion);
        }
    } else if (openedForWriting && wal)
        FUZZ_CHECK(WithoutJournalMode(after) == WithoutJournalMode(bytes));
    else
        FUZZ_CHECK(after == bytes);
    FUZZ_CHECK(!FileExists(path + "-lock"));
    for (const char* extra : {"", "-journal", "-wal", "-shm"})
        std::remove((path + extra).c_str());
    return 0;
}
