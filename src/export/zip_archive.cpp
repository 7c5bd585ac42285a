#include "export/zip_archive.h"

#include "common/io_error.h"

#include <zip.h>

#include <memory>

namespace quillon {

namespace {

// A template's part is read whole into memory: one larger than this is refused, not tried.
constexpr zip_uint64_t kLargestPart = 256u << 20;

// error is libzip's own (a source's or a file's) unless owned, a local one to release.
[[noreturn]] void Fail(zip_error_t* error, bool owned = false) {
    std::string message = zip_error_strerror(error);
    if (owned)
        zip_error_fini(error);
    throw IoError(message, "");
}

[[noreturn]] void Fail(zip_t* archive) {
    throw IoError(zip_strerror(archive), "");
}

// The bytes a buffer source holds, read from its start.
QByteArray ReadSource(zip_source_t* source) {
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_source_open(source) < 0 || zip_source_stat(source, &stat) < 0)
        Fail(zip_source_error(source));
    QByteArray bytes(static_cast<qsizetype>(stat.size), Qt::Uninitialized);
    const zip_int64_t read = zip_source_read(source, bytes.data(), stat.size);
    zip_source_close(source);
    if (read < 0 || static_cast<zip_uint64_t>(read) != stat.size)
        Fail(zip_source_error(source));
    return bytes;
}

struct SourceFree {
    void operator()(zip_source_t* s) const { zip_source_free(s); }
};

} // namespace

ZipWriter::ZipWriter() {
    zip_error_t error;
    zip_error_init(&error);
    source_ = zip_source_buffer_create(nullptr, 0, 0, &error);
    if (!source_)
        Fail(&error, true);
    archive_ = zip_open_from_source(source_, ZIP_TRUNCATE, &error);
    if (!archive_) {
        zip_source_free(source_);
        Fail(&error, true);
    }
    // Finish reads the package back from the source after the archive is closed.
    zip_source_keep(source_);
}

ZipWriter::~ZipWriter() {
    if (archive_)
        zip_discard(archive_);
    zip_source_free(source_);
}

void ZipWriter::Add(const QString& name, const QByteArray& data, bool stored) {
    const QByteArray& bytes = kept_.emplace_back(data);
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* entry = zip_source_buffer_create(
        bytes.constData(), static_cast<zip_uint64_t>(bytes.size()), 0, &error);
    if (!entry)
        Fail(&error, true);
    const zip_int64_t index = zip_file_add(archive_, name.toUtf8().constData(), entry,
                                           ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
    if (index < 0) {
        zip_source_free(entry);
        Fail(archive_);
    }
    if (zip_set_file_compression(archive_, static_cast<zip_uint64_t>(index),
                                 stored ? ZIP_CM_STORE : ZIP_CM_DEFLATE, 1) < 0)
        Fail(archive_);
}

QByteArray ZipWriter::Finish() {
    if (zip_close(archive_) < 0)
        Fail(archive_);
    archive_ = nullptr;
    return ReadSource(source_);
}

std::vector<ZipEntry> ReadZip(const QByteArray& package) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_buffer_create(
        package.constData(), static_cast<zip_uint64_t>(package.size()), 0, &error);
    if (!source)
        Fail(&error, true);
    zip_t* archive = zip_open_from_source(source, ZIP_RDONLY, &error);
    if (!archive) {
        zip_source_free(source);
        Fail(&error, true);
    }
    std::unique_ptr<zip_t, int (*)(zip_t*)> owner(archive, zip_close);
    std::vector<ZipEntry> entries;
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    for (zip_uint64_t i = 0; i < static_cast<zip_uint64_t>(count); ++i) {
        zip_stat_t stat;
        zip_stat_init(&stat);
        if (zip_stat_index(archive, i, ZIP_FL_ENC_GUESS, &stat) < 0)
            Fail(archive);
        const QString name = QString::fromUtf8(stat.name);
        if (name.endsWith(QLatin1Char('/')))
            continue;
        std::unique_ptr<zip_file_t, int (*)(zip_file_t*)> file(zip_fopen_index(archive, i, 0),
                                                               zip_fclose);
        if (stat.size > kLargestPart)
            throw IoError(
                "a part of the package is too large to read (" + std::string(stat.name) + ")", "");
        if (!file)
            Fail(archive);
        QByteArray data(static_cast<qsizetype>(stat.size), Qt::Uninitialized);
        const zip_int64_t read = zip_fread(file.get(), data.data(), stat.size);
        if (read < 0 || static_cast<zip_uint64_t>(read) != stat.size)
            Fail(zip_file_get_error(file.get()));
        entries.push_back({name, data, stat.comp_method == ZIP_CM_STORE});
    }
    return entries;
}

} // namespace quillon
