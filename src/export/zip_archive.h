// Zip packages (OpenDocument and Word files) through libzip, loaded when the first package is
// made or read: ZipWriter builds one in memory, ReadZip takes one apart. Each owns its libzip
// handles and turns libzip's errors (and a libzip that cannot be loaded) into IoError with
// libzip's own message and no path; the caller names the file.
#pragma once

#include <QByteArray>
#include <QString>

#include <deque>
#include <vector>

struct zip;
struct zip_source;

namespace quillon {

class ZipWriter {
  public:
    ZipWriter();
    ~ZipWriter();
    ZipWriter(const ZipWriter&) = delete;
    ZipWriter& operator=(const ZipWriter&) = delete;

    // Entries are written in the order added; a stored one is kept uncompressed (the first
    // entry of an OpenDocument package, its mimetype, must be).
    void Add(const QString& name, const QByteArray& data, bool stored = false);
    // The whole package; the writer is done with after it.
    QByteArray Finish();

  private:
    zip_source* source_ = nullptr;
    zip* archive_ = nullptr;
    // libzip reads each entry's bytes only when the package is finished.
    std::deque<QByteArray> kept_;
};

struct ZipEntry {
    QString name;
    QByteArray data;
    bool stored = false; // kept uncompressed in the package
};

// Every entry, in the package's order; folders' own entries are left out.
std::vector<ZipEntry> ReadZip(const QByteArray& package);

} // namespace quillon
