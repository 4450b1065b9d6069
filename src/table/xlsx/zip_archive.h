#pragma once

// The workbook's container: the file read into memory once (bounded), its
// parts unpacked through minizip as they are read.

#include <cstdint>
#include <memory>
#include <string>

#include "table/xlsx/xml_part.h"

namespace velmar {

class ZipArchive {
public:
    // A workbook file, held in memory while it is open.
    static constexpr std::int64_t kMaxBytes = 32 * 1024 * 1024;

    // Throws IoError when the file cannot be read, TableError when it is
    // larger than `maxBytes` or no zip archive.
    explicit ZipArchive(std::string path, std::int64_t maxBytes = kMaxBytes);
    ~ZipArchive();
    ZipArchive(const ZipArchive&) = delete;
    ZipArchive& operator=(const ZipArchive&) = delete;

    const std::string& Path() const { return path_; }
    bool Has(const std::string& part) const;
    // The part to be parsed; one at a time. Throws TableError when it is
    // missing or cannot be unpacked.
    std::unique_ptr<PartSource> Open(const std::string& part) const;
    [[noreturn]] void Fail(const std::string& why) const;

private:
    std::string path_;
    std::string bytes_;
    void* zip_ = nullptr;  // unzFile
};

}  // namespace velmar
