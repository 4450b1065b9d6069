#include "export/message_export.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>

#include "base/file_names.h"
#include "base/io_error.h"
#include "base/numbers.h"
#include "base/platform.h"
#include "base/temporary_files.h"
#include "base/text_writer.h"
#include "engine/import_file.h"
#include "export/workbook.h"

namespace velmar {

namespace {

void CheckSources(const std::vector<std::string>& sources)
{
    for (const std::string& source : sources) {
        if (!FileExists(source))
            throw ExportError("Quelldatei " + source + " existiert nicht!");
    }
}

// A file written over one of the sources would destroy what is read.
void RefuseOverSource(const std::vector<std::string>& sources, const std::string& output)
{
    const auto target = FileIdOf(output);
    if (!target)
        return;
    for (const std::string& source : sources) {
        if (FileIdOf(source) == target)
            throw ExportError(output + " ist eine Quelle und wird nicht überschrieben");
    }
}

std::vector<MessageListInfo> Fill(MessageTable& table, const std::vector<std::string>& sources)
{
    std::vector<MessageListInfo> lists;
    for (const std::string& source : sources) {
        table.BeginSource(source);
        // An AWL source or an import file, told apart by content.
        MessageListInfo info;
        try {
            info = ReadMessages(source, [&](const ListedMessage& m) { table.Add(m); });
        } catch (const ImportFormatError& e) {
            throw ExportError(source + ": " + e.what());
        }
        table.EndSource(info);
        lists.push_back(std::move(info));
    }
    table.Finish();
    return lists;
}

// Refused before anything is created or changed, with the reason.
void Create(TextWriter& out, const std::string& output)
{
    const int err = out.Create(output);
    switch (out.LastRefusal()) {
    case TextWriter::Refusal::None:
        return;
    case TextWriter::Refusal::ReadOnly:
        throw ExportError(output + " ist schreibgeschützt und bleibt, wie sie ist");
    case TextWriter::Refusal::IsFolder:
        throw ExportError(output + " ist ein Ordner");
    case TextWriter::Refusal::FolderMissing:
        throw ExportError("Der Ordner von " + output + " existiert nicht");
    case TextWriter::Refusal::IsSame:
    case TextWriter::Refusal::Other:
        break;
    }
    if (err != 0)
        throw IoError::FromNative(err);
}

// libxlsxwriter writes a whole file of its own; it is made in the temporary
// folder and then copied through the writer that replaces output files.
class TemporaryWorkbook {
public:
    TemporaryWorkbook()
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
    ~TemporaryWorkbook()
    {
        std::error_code ignored;
        std::filesystem::remove(PathOf(path_), ignored);
        ForgetTemporaryFile(slot_);
    }
    TemporaryWorkbook(const TemporaryWorkbook&) = delete;
    TemporaryWorkbook& operator=(const TemporaryWorkbook&) = delete;

    const std::string& Path() const { return path_; }

    void CopyTo(TextWriter& out) const
    {
        std::ifstream in(PathOf(path_), std::ios::binary);
        std::vector<char> block(256 * 1024);
        while (in) {
            in.read(block.data(), static_cast<std::streamsize>(block.size()));
            out.Write(std::string_view(block.data(), static_cast<std::size_t>(in.gcount())));
        }
        if (!in.eof())
            throw ExportError("Arbeitsmappe kann nicht gelesen werden: " + path_);
    }

private:
    std::string path_;
    int slot_ = -1;
};

}  // namespace

std::vector<MessageListInfo> ExportMessages(const std::vector<std::string>& sources,
                                            TableFormat format, const std::string& output)
{
    CheckSources(sources);
    RefuseOverSource(sources, output);
    TextWriter out;
    std::vector<MessageListInfo> lists;
    try {
        if (format == TableFormat::Xlsx) {
            TemporaryWorkbook workbook;
            {
                auto table = MakeXlsxTable(workbook.Path());
                lists = Fill(*table, sources);
            }
            Create(out, output);
            workbook.CopyTo(out);
        } else {
            Create(out, output);
            auto sink = [&out](std::string_view bytes) { out.Write(bytes); };
            auto table = format == TableFormat::Csv ? MakeCsvTable(sink) : MakeJsonTable(sink);
            lists = Fill(*table, sources);
        }
        out.Close();
    } catch (...) {
        out.Abandon();
        throw;
    }
    return lists;
}

AlarmExport ExportAlarms(const std::vector<std::string>& sources, const AlarmWorkbookOptions& options,
                         const std::string& output)
{
    CheckSources(sources);
    RefuseOverSource(sources, output);
    std::vector<AlarmSource> lists;
    std::string refusals;
    constexpr std::size_t kShown = 20;
    std::size_t refused = 0;
    for (const std::string& source : sources) {
        lists.push_back(ReadAlarms(source));
        for (const std::string& refusal : lists.back().refusals) {
            if (refused++ < kShown)
                refusals += source + ": " + refusal + "\n";
        }
    }
    if (refused > 0) {
        if (refused > kShown)
            refusals += "... und " + IntToStr(static_cast<std::int64_t>(refused - kShown)) + " weitere\n";
        throw ExportError(refusals + "Keine Alarme geschrieben: jede Meldung braucht ihren BOOL und ihre eigene "
                                     "Stoer_-Nummer.");
    }
    const AlarmLayout layout =
        options.templatePath.empty() ? BuiltInAlarmLayout(options.language.value_or("de-DE"))
                                     : ReadAlarmTemplate(options.templatePath);
    AlarmExport result;
    const std::vector<WorkbookSheet> sheets = AlarmSheets(lists, options, layout, result.notes);
    result.alarms = static_cast<std::int64_t>(sheets.front().rows.size()) - 1;
    TextWriter out;
    try {
        TemporaryWorkbook workbook;
        WriteWorkbook(workbook.Path(), sheets);
        Create(out, output);
        workbook.CopyTo(out);
        out.Close();
    } catch (...) {
        out.Abandon();
        throw;
    }
    return result;
}

std::vector<MessageListInfo> ExportMessages(const std::vector<std::string>& sources,
                                            TableFormat format, ByteSink sink)
{
    if (!IsTextFormat(format))
        throw ExportError("xlsx kann nicht auf die Standardausgabe geschrieben werden");
    CheckSources(sources);
    auto table = format == TableFormat::Csv ? MakeCsvTable(std::move(sink)) : MakeJsonTable(std::move(sink));
    return Fill(*table, sources);
}

std::string ExportNameFor(const std::string& source, TableFormat format)
{
    return WithExtension(source, ExtensionOf(format));
}

std::optional<TableFormat> TableFormatNamed(std::string_view name)
{
    if (name == "csv")
        return TableFormat::Csv;
    if (name == "xlsx")
        return TableFormat::Xlsx;
    if (name == "json")
        return TableFormat::Json;
    return std::nullopt;
}

std::string_view ExtensionOf(TableFormat format)
{
    switch (format) {
    case TableFormat::Csv:
        return ".csv";
    case TableFormat::Xlsx:
        return ".xlsx";
    case TableFormat::Json:
        break;
    }
    return ".json";
}

bool IsTextFormat(TableFormat format)
{
    return format != TableFormat::Xlsx;
}

}  // namespace velmar
