/*
 * Guards the one file an export writes. The source checks and CreateOutput turn a bad choice of
 * files into an ExportError with a readable reason. A workbook takes a detour: TemporaryWorkbook
 * reserves an empty file under a random name, the workbook is written to Path() by name, and
 * CopyTo streams it into the TextWriter. CopyTo therefore belongs after the workbook is complete
 * and before the object goes, since the destructor removes the file.
 */
#include "export/output_file.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>

#include "base/file_names.h"
#include "base/io_error.h"
#include "base/platform.h"
#include "base/same_file.h"
#include "base/temporary_files.h"
#include "export/message_table.h"

namespace velmar {

void CheckSourcesExist(const std::vector<std::string>& sources)
{
    for (const std::string& source : sources) {
        if (!FileExists(source))
            throw ExportError(MissingFileReason("Quelldatei", source));
    }
}

// A file written over one of the sources would destroy what is read.
void RefuseOverSource(const std::vector<std::string>& sources, const std::string& output)
{
    for (const std::string& source : sources) {
        if (SameFile(source, output))
            throw ExportError(output + " ist eine Quelle und wird nicht überschrieben");
    }
}

// Refused before anything is created or changed, with the reason.
void CreateOutput(TextWriter& out, const std::string& output)
{
    // The refusal is looked at before the error number, so the user gets the reason in words; the
    // plain system error is left for failures without one.
    const int err = out.Create(output);
    if (const std::string why = RefusalText(out.LastRefusal(), output, "von " + output); !why.empty())
        throw ExportError(why);
    if (err != 0)
        throw IoError::FromNative(err);
}

TemporaryWorkbook::TemporaryWorkbook()
{
    // Created exclusively before libxlsxwriter opens it by name, so that
    // nobody else's file or link in the shared folder is written through.
    std::random_device random;
    std::error_code error;
    const auto folder = std::filesystem::temp_directory_path(error);
    if (error) {
        const char* tmpdir = std::getenv("TMPDIR");
        throw ExportError("Der temporäre Ordner" + (tmpdir ? " " + std::string(tmpdir) : std::string()) +
                          " für die Arbeitsmappe fehlt oder ist kein Ordner");
    }
    // A name already taken just means another draw. With attempt counting from 0 and the end at
    // 100, up to 101 names are tried; any other error ends the loop at once.
    for (int attempt = 0;; ++attempt) {
        path_ = NameOf(folder / ("velmar-export-" + std::to_string(random()) +
                                 std::to_string(random()) + ".xlsx"));
        platform::Handle file = platform::kNoHandle;
        const platform::Error err = platform::CreateNew(path_, file);
        if (err == 0) {
            platform::CloseQuietly(file);
            break;
        }
        if (!platform::Is(err, platform::Condition::AlreadyExists) || attempt == 100) {
            throw ExportError("Temporäre Arbeitsmappe im Ordner " + folder.string() + ": " +
                              WithFullStop(IoError::FromNative(err).what()));
        }
    }
    slot_ = RegisterTemporaryFile(path_);  // an interrupt removes it too
}

TemporaryWorkbook::~TemporaryWorkbook()
{
    // The error_code overload keeps the destructor from throwing. The slot is forgotten last, so
    // an interrupt during the removal still finds the name registered.
    std::error_code ignored;
    std::filesystem::remove(PathOf(path_), ignored);
    ForgetTemporaryFile(slot_);
}

void TemporaryWorkbook::CopyTo(TextWriter& out) const
{
    std::ifstream in(PathOf(path_), std::ios::binary);
    std::vector<char> block(256 * 1024);
    // The last read comes up short and sets fail along with eof, but gcount() still tells how many
    // bytes arrived, so they are written before the loop ends. A file that did not open skips the
    // loop without eof and ends in the error below.
    while (in) {
        in.read(block.data(), static_cast<std::streamsize>(block.size()));
        out.Write(std::string_view(block.data(), static_cast<std::size_t>(in.gcount())));
    }
    if (!in.eof())
        throw ExportError("Arbeitsmappe kann nicht gelesen werden: " + path_);
}

}  // namespace velmar
