#pragma once

#include <string>
#include <vector>

#include "base/text_writer.h"

namespace velmar {

// What every export does with its output file, tables and panel files alike.

// ExportError naming the first source that does not exist.
void CheckSourcesExist(const std::vector<std::string>& sources);

// A file written over one of the sources would destroy what is read:
// ExportError.
void RefuseOverSource(const std::vector<std::string>& sources, const std::string& output);

// Opens `output` in `out`; refused before anything is created or changed,
// with the reason (ExportError), else IoError.
void CreateOutput(TextWriter& out, const std::string& output);

// libxlsxwriter writes a whole file of its own; it is made in the temporary
// folder and then copied through the writer that replaces output files.
class TemporaryWorkbook {
public:
    TemporaryWorkbook();
    ~TemporaryWorkbook();
    TemporaryWorkbook(const TemporaryWorkbook&) = delete;
    TemporaryWorkbook& operator=(const TemporaryWorkbook&) = delete;

    const std::string& Path() const { return path_; }
    void CopyTo(TextWriter& out) const;

private:
    std::string path_;
    int slot_ = -1;
};

}  // namespace velmar
