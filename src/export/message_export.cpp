#include "export/message_export.h"

#include "base/file_names.h"
#include "base/io_error.h"
#include "base/numbers.h"
#include "base/text_writer.h"
#include "engine/import_file.h"
#include "export/output_file.h"
#include "export/workbook.h"

namespace velmar {

namespace {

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

}  // namespace

std::vector<MessageListInfo> ExportMessages(const std::vector<std::string>& sources,
                                            TableFormat format, const std::string& output)
{
    CheckSourcesExist(sources);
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
            CreateOutput(out, output);
            workbook.CopyTo(out);
        } else {
            CreateOutput(out, output);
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

std::vector<MessageListInfo> ExportMessages(const std::vector<std::string>& sources,
                                            TableFormat format, ByteSink sink)
{
    if (!IsTextFormat(format))
        throw ExportError("xlsx kann nicht auf die Standardausgabe geschrieben werden");
    CheckSourcesExist(sources);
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
