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

const std::string& Folder() {
    static const std::string folder = [] {
        char name[] = "/tmp/quillon-fuzz-XXXXXX";
        if (!::mkdtemp(name))
            std::abort();
        return std::string(name);
    }();
    return folder;
}

void ReadEverything(const ClassFile& cls) {
    const std::vector<ClassMember> students = cls.Students();
    for (const ClassMember& s : students) {
        cls.Report(s.id);
        cls.CopiedVersions(s.id);
    }
    const std::vector<MemberReport> rows = cls.Reports();
    FUZZ_CHECK(rows.size() == students.size());
    const ClassProgress progress = cls.Progress();
    FUZZ_CHECK(progress.copied >= 0 && progress.copied <= progress.total);
    FUZZ_CHECK(static_cast<std::size_t>(progress.total) == students.size());
    cls.BankPath();
    cls.Current();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const std::string path = Folder() + "/class.qclass";
    // A plain write: flushing each input to disk would only slow the run.
    std::FILE* f = std::fopen(path.c_str(), "wb");
    FUZZ_CHECK(f && std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size());
    std::fclose(f);
    for (const bool readOnly : {false, true}) {
        try {
            const auto cls = ClassFile::Open(path, readOnly);
            ReadEverything(*cls);
        } catch (const IoError&) {
            // Refused or failed while reading, with a message: what a teacher would see.
        }
    }
    FUZZ_CHECK(ReadWholeFile(path) == bytes);
    FUZZ_CHECK(!FileExists(path + "-lock"));
    std::remove(path.c_str());
    std::remove((path + "-journal").c_str());
    return 0;
}
