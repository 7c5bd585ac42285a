/*
 * Makes and reads zip packages in memory with libzip, whose functions are found at run time and
 * called through the table that Zip() returns. A ZipWriter opens an archive over a growing memory
 * source, Add queues entries on it, and Finish closes the archive, which writes the package into
 * the source, then copies the bytes out. ReadZip opens a package read-only and unpacks its entries
 * one by one. Errors from libzip go through the two Fail functions, which throw IoError.
 */
#include "export/zip_archive.h"

#include "common/io_error.h"

#include <zip.h>

#ifdef _WIN32
#include <windows.h>
#else
#include <dlfcn.h>
#endif

#include <memory>
#include <string>

namespace quillon {

namespace {

// libzip's calls, looked up in the library when first needed.
#define QUILLON_ZIP_FUNCTIONS(X)                                                                   \
    X(zip_close)                                                                                   \
    X(zip_discard)                                                                                 \
    X(zip_error_fini)                                                                              \
    X(zip_error_init)                                                                              \
    X(zip_error_strerror)                                                                          \
    X(zip_fclose)                                                                                  \
    X(zip_file_add)                                                                                \
    X(zip_file_get_error)                                                                          \
    X(zip_fopen_index)                                                                             \
    X(zip_fread)                                                                                   \
    X(zip_get_num_entries)                                                                         \
    X(zip_open_from_source)                                                                        \
    X(zip_set_file_compression)                                                                    \
    X(zip_source_buffer_create)                                                                    \
    X(zip_source_close)                                                                            \
    X(zip_source_error)                                                                            \
    X(zip_source_free)                                                                             \
    X(zip_source_keep)                                                                             \
    X(zip_source_open)                                                                             \
    X(zip_source_read)                                                                             \
    X(zip_source_stat)                                                                             \
    X(zip_stat_index)                                                                              \
    X(zip_stat_init)                                                                               \
    X(zip_strerror)

struct ZipApi {
// decltype only takes the type declared in zip.h and makes no reference to the function itself, so
// the program needs no link-time import of libzip.
#define QUILLON_ZIP_POINTER(name) decltype(&::name) name = nullptr;
    QUILLON_ZIP_FUNCTIONS(QUILLON_ZIP_POINTER)
#undef QUILLON_ZIP_POINTER
};

#ifdef _WIN32
using LibraryHandle = HMODULE;
LibraryHandle LoadLibraryNamed(const char* name) {
    return ::LoadLibraryA(name);
}
void* Symbol(LibraryHandle library, const char* name) {
    return reinterpret_cast<void*>(::GetProcAddress(library, name));
}
std::string LoadError() {
    return "error " + std::to_string(::GetLastError());
}
constexpr const char* kLibraryName = "zip.dll";
#else
using LibraryHandle = void*;
LibraryHandle LoadLibraryNamed(const char* name) {
    return ::dlopen(name, RTLD_NOW | RTLD_LOCAL);
}
void* Symbol(LibraryHandle library, const char* name) {
    return ::dlsym(library, name);
}
std::string LoadError() {
    const char* error = ::dlerror();
    return error ? error : "unknown error";
}
constexpr const char* kLibraryName = QUILLON_LIBZIP_NAME;
#endif

ZipApi LoadZipApi() {
    // Kept for the rest of the run: nothing is unloaded while a package may still be in use.
    const LibraryHandle library = LoadLibraryNamed(kLibraryName);
    if (!library)
        throw IoError("cannot load " + std::string(kLibraryName) + " (" + LoadError() + ")", "");
    ZipApi api;
// For zip_close this looks up the symbol "zip_close" and, if it is absent, throws with "(no
// zip_close)" in the message. One missing name refuses the table as a whole, so callers use the
// pointers without testing them.
#define QUILLON_ZIP_LOOK_UP(name)                                                                  \
    api.name = reinterpret_cast<decltype(&::name)>(Symbol(library, #name));                        \
    if (!api.name)                                                                                 \
        throw IoError("cannot load " + std::string(kLibraryName) + " (no " #name ")", "");
    QUILLON_ZIP_FUNCTIONS(QUILLON_ZIP_LOOK_UP)
#undef QUILLON_ZIP_LOOK_UP
    return api;
}

// A failed load is tried again at the next package.
const ZipApi& Zip() {
    // A static whose initialiser throws stays uninitialised, which is what makes the next call
    // load again; after a success every call returns the same table.
    static const ZipApi api = LoadZipApi();
    return api;
}

// A template's part is read whole into memory: one larger than this is refused, not tried.
constexpr zip_uint64_t kLargestPart = 256u << 20;

// error is libzip's own (a source's or a file's) unless owned, a local one to release.
[[noreturn]] void Fail(zip_error_t* error, bool owned = false) {
    // The text belongs to the error object and zip_error_fini releases it, so it is copied into
    // the string first.
    std::string message = Zip().zip_error_strerror(error);
    if (owned)
        Zip().zip_error_fini(error);
    throw IoError(message, "");
}

[[noreturn]] void Fail(zip_t* archive) {
    throw IoError(Zip().zip_strerror(archive), "");
}

// The bytes a buffer source holds, read from its start.
QByteArray ReadSource(zip_source_t* source) {
    zip_stat_t stat;
    Zip().zip_stat_init(&stat);
    if (Zip().zip_source_open(source) < 0 || Zip().zip_source_stat(source, &stat) < 0)
        Fail(Zip().zip_source_error(source));
    QByteArray bytes(static_cast<qsizetype>(stat.size), Qt::Uninitialized);
    const zip_int64_t read = Zip().zip_source_read(source, bytes.data(), stat.size);
    Zip().zip_source_close(source);
    // A short count fails as a negative one does: the array starts uninitialised, and returning it
    // half filled would pass on stray bytes.
    if (read < 0 || static_cast<zip_uint64_t>(read) != stat.size)
        Fail(Zip().zip_source_error(source));
    return bytes;
}

struct SourceFree {
    void operator()(zip_source_t* s) const { Zip().zip_source_free(s); }
};

} // namespace

ZipWriter::ZipWriter() {
    zip_error_t error;
    Zip().zip_error_init(&error);
    source_ = Zip().zip_source_buffer_create(nullptr, 0, 0, &error);
    if (!source_)
        Fail(&error, true);
    // Success hands the source's only reference to the archive. After a failure it is still held
    // here, and since a constructor that throws gets no destructor call, it is freed by hand.
    archive_ = Zip().zip_open_from_source(source_, ZIP_TRUNCATE, &error);
    if (!archive_) {
        Zip().zip_source_free(source_);
        Fail(&error, true);
    }
    // Finish reads the package back from the source after the archive is closed.
    Zip().zip_source_keep(source_);
}

// archive_ is null only after a Finish that closed it. Otherwise zip_discard drops the queued
// entries and the archive's reference to the source; the free that follows drops the writer's own
// reference from zip_source_keep.
ZipWriter::~ZipWriter() {
    if (archive_)
        Zip().zip_discard(archive_);
    Zip().zip_source_free(source_);
}

void ZipWriter::Add(const QString& name, const QByteArray& data, bool stored) {
    // libzip is given a pointer, not a copy (the 0 passed below leaves ownership here), so kept_
    // holds the array until the writer goes. The caller may let go of its own.
    const QByteArray& bytes = kept_.emplace_back(data);
    zip_error_t error;
    Zip().zip_error_init(&error);
    zip_source_t* entry = Zip().zip_source_buffer_create(
        bytes.constData(), static_cast<zip_uint64_t>(bytes.size()), 0, &error);
    if (!entry)
        Fail(&error, true);
    // The archive takes over entry only on success, so a failure frees it here. ZIP_FL_OVERWRITE
    // makes a repeated name replace the earlier entry at its old index instead of failing.
    const zip_int64_t index = Zip().zip_file_add(archive_, name.toUtf8().constData(), entry,
                                                 ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
    if (index < 0) {
        Zip().zip_source_free(entry);
        Fail(archive_);
    }
    if (Zip().zip_set_file_compression(archive_, static_cast<zip_uint64_t>(index),
                                       stored ? ZIP_CM_STORE : ZIP_CM_DEFLATE, 1) < 0)
        Fail(archive_);
}

QByteArray ZipWriter::Finish() {
    // A successful close frees the archive, so the pointer is cleared to keep the destructor from
    // discarding it again; Add and Finish must not be called after that. A failed close leaves the
    // archive allocated, and archive_ stays set for the destructor to discard.
    if (Zip().zip_close(archive_) < 0)
        Fail(archive_);
    archive_ = nullptr;
    return ReadSource(source_);
}

std::vector<ZipEntry> ReadZip(const QByteArray& package) {
    zip_error_t error;
    Zip().zip_error_init(&error);
    zip_source_t* source = Zip().zip_source_buffer_create(
        package.constData(), static_cast<zip_uint64_t>(package.size()), 0, &error);
    if (!source)
        Fail(&error, true);
    zip_t* archive = Zip().zip_open_from_source(source, ZIP_RDONLY, &error);
    if (!archive) {
        Zip().zip_source_free(source);
        Fail(&error, true);
    }
    // Nothing is changed in a read-only archive, so zip_close writes nothing and just releases it
    // together with its source, also when an exception leaves the loop.
    std::unique_ptr<zip_t, int (*)(zip_t*)> owner(archive, Zip().zip_close);
    std::vector<ZipEntry> entries;
    const zip_int64_t count = Zip().zip_get_num_entries(archive, 0);
    for (zip_uint64_t i = 0; i < static_cast<zip_uint64_t>(count); ++i) {
        zip_stat_t stat;
        Zip().zip_stat_init(&stat);
        if (Zip().zip_stat_index(archive, i, ZIP_FL_ENC_GUESS, &stat) < 0)
            Fail(archive);
        const QString name = QString::fromUtf8(stat.name);
        // "Pictures/" is skipped as a folder, "Pictures/a.png" is read.
        if (name.endsWith(QLatin1Char('/')))
            continue;
        std::unique_ptr<zip_file_t, int (*)(zip_file_t*)> file(Zip().zip_fopen_index(archive, i, 0),
                                                               Zip().zip_fclose);
        // The limit is checked before the array is allocated: 256u << 20 is 268,435,456 bytes, and
        // a part of exactly that size still passes.
        if (stat.size > kLargestPart)
            throw IoError(
                "a part of the package is too large to read (" + std::string(stat.name) + ")", "");
        if (!file)
            Fail(archive);
        QByteArray data(static_cast<qsizetype>(stat.size), Qt::Uninitialized);
        const zip_int64_t read = Zip().zip_fread(file.get(), data.data(), stat.size);
        // stat.size is the unpacked size the package states; fewer bytes than that count as a
        // failure, so data never goes out with an unread tail.
        if (read < 0 || static_cast<zip_uint64_t>(read) != stat.size)
            Fail(Zip().zip_file_get_error(file.get()));
        entries.push_back({name, data, stat.comp_method == ZIP_CM_STORE});
    }
    return entries;
}

} // namespace quillon
