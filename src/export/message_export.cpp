#include "export/message_export.h"

#include <optional>

#include "base/file_names.h"
#include "base/io_error.h"
#include "base/numbers.h"
#include "base/text_writer.h"
#include "engine/import_file.h"
#include "export/output_file.h"
#include "export/workbook.h"

namespace velmar {

namespace {

std::vector<MessageListInfo> Fill(MessageTable& table, const std::vector<std::string>& sources,
                                  const LanguageOptions& languages, const NoteSink& note,
                                  const std::function<void()>& eachMessage = {})
{
    if (languages.Any()) {
        const std::vector<std::string> listed =
            languages.textsList.empty() ? std::vector<std::string>() : CheckTranslationList(languages);
        table.SetLanguages(LanguagesToWrite(languages, listed));
    }
    const NoteSink quiet = [](const std::string&) {};
    std::vector<MessageListInfo> lists;
    for (const std::string& source : sources) {
        table.BeginSource(source);
        // The earlier list's rows of this source's block, read at its
        // first message, when the block's name is known.
        std::optional<TranslationList> list;
        // An AWL source or an import file, told apart by content.
        MessageListInfo info;
        try {
            info = ReadMessages(source, [&](const ListedMessage& m) {
                if (eachMessage)
                    eachMessage();
                if (!languages.Any())
                    return table.Add(m);
                if (!list)
                    list.emplace(languages, std::string(m.block));
                const MessageTranslation t = list->Take(m.number, m.text, note ? note : quiet);
                table.Add(m, &t);
            });
        } catch (const ImportFormatError& e) {
            throw ExportError(source + ": " + e.what());
        }
        if (!list && !languages.textsList.empty())
            list.emplace(languages, info.block);
        if (list)
            list->NoteVanished(note ? note : quiet);
        table.EndSource(info);
        lists.push_back(std::move(info));
    }
    table.Finish();
    return lists;
}

}  // namespace

std::vector<MessageListInfo> ExportMessages(const std::vector<std::string>& sources,
                                            TableFormat format, const std::string& output,
                                            const LanguageOptions& languages, const NoteSink& note,
                                            const std::function<void()>& eachMessage)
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
                lists = Fill(*table, sources, languages, note, eachMessage);
            }
            CreateOutput(out, output);
            workbook.CopyTo(out);
        } else {
            CreateOutput(out, output);
            auto sink = [&out](std::string_view bytes) { out.Write(bytes); };
            auto table = format == TableFormat::Csv ? MakeCsvTable(sink) : MakeJsonTable(sink);
            lists = Fill(*table, sources, languages, note, eachMessage);
        }
        out.Close();
    } catch (...) {
        out.Abandon();
        throw;
    }
    return lists;
}

std::vector<MessageListInfo> ExportMessages(const std::vector<std::string>& sources,
                                            TableFormat format, ByteSink sink,
                                            const LanguageOptions& languages, const NoteSink& note)
{
    if (!IsTextFormat(format))
        throw ExportError("xlsx kann nicht auf die Standardausgabe geschrieben werden");
    CheckSourcesExist(sources);
    auto table = format == TableFormat::Csv ? MakeCsvTable(std::move(sink)) : MakeJsonTable(std::move(sink));
    return Fill(*table, sources, languages, note);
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
