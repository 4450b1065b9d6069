/*
 * Writes the messages of several sources as one table, CSV and JSON straight into a byte sink,
 * xlsx by way of a temporary workbook. Both ExportMessages end in Fill, which settles the language
 * columns first, then opens a section per source, reads its messages, merges their translations
 * and closes the section. The table is finished only after the last source. Reading errors come
 * out as ExportError, and for an output file whatever is thrown abandons the writer.
 */
#include "export/message_export.h"

#include <algorithm>
#include <optional>

#include "base/file_names.h"
#include "base/io_error.h"
#include "base/numbers.h"
#include "base/text_reader.h"
#include "base/text_writer.h"
#include "engine/import_file.h"
#include "export/output_file.h"
#include "export/workbook.h"

namespace velmar {

namespace {

// The further languages of the portal blocks among the sources, first seen
// first; whether there is a portal block at all.
bool PortalLanguages(const std::vector<std::string>& sources, const PortalReading& reading,
                     std::vector<std::string>& languages)
{
    bool any = false;
    for (const std::string& source : sources) {
        if (KindOfPortalFile(source) == PortalFileKind::None)
            continue;
        any = true;
        // A portal source is read here once for its languages and again in Fill for its messages,
        // because the columns must be known before the first row is written.
        for (const std::string& code : ReadPortalMessages(source, reading).languages) {
            if (std::find(languages.begin(), languages.end(), code) == languages.end())
                languages.push_back(code);
        }
    }
    return any;
}

// A block's translations beside the list's: the list's win, and each
// message where they differ is noted.
void TakeBlockTexts(const ListedMessage& m, MessageTranslation& t, const NoteSink& note)
{
    if (!m.translations)
        return;
    for (const auto& [code, text] : *m.translations) {
        // try_emplace leaves an entry that is already there, which is how the list's text wins. If
        // the list has "Pump on" and the block "Pump running" for one code, "Pump on" stays and
        // the note quotes the other; equal texts give no note.
        const auto [it, fresh] = t.texts.try_emplace(code, text);
        if (!fresh && it->second != text)
            note("Meldung " + std::string(m.name) + ": Text [" + code + "] der Liste gilt, der Baustein hat „" + text +
                 "“");
    }
}

// Shared by the file and the sink export. SetNamed and SetLanguages must come before the first
// BeginSource, Finish after the last EndSource. What `eachMessage` throws is meant to pass through
// to the caller, since the handlers below name the readers' error types only.
std::vector<MessageListInfo> Fill(MessageTable& table, const std::vector<std::string>& sources,
                                  const LanguageOptions& languages, const NoteSink& note,
                                  const std::function<void()>& eachMessage = {})
{
    const PortalReading reading = PortalReadingOf(languages);
    std::vector<std::string> blockLanguages;
    if (PortalLanguages(sources, reading, blockLanguages))
        table.SetNamed();
    const bool withLanguages = languages.Any() || !blockLanguages.empty();
    if (withLanguages) {
        // The list is checked as a whole before a message is read, so a fault in its last row ends
        // the export before the first row is written.
        std::vector<std::string> listed =
            languages.textsList.empty() ? std::vector<std::string>() : CheckTranslationList(languages);
        for (const std::string& code : blockLanguages) {
            // Codes from the blocks go behind those of the list, each once: a list with en-US and
            // fr-FR and blocks with fr-FR and it-IT give en-US, fr-FR, it-IT.
            if (std::find(listed.begin(), listed.end(), code) == listed.end())
                listed.push_back(code);
        }
        table.SetLanguages(LanguagesToWrite(languages, listed));
    }
    // Stands in for a missing `note`; calling an empty std::function would throw.
    const NoteSink quiet = [](const std::string&) {};
    std::vector<MessageListInfo> lists;
    for (const std::string& source : sources) {
        table.BeginSource(source);
        // The earlier list's rows of this source's block, read at its
        // first message, when the block's name is known. Its messages come
        // in the source's order, not by number, so the rows beyond the
        // budget wait in a scratch file.
        std::optional<TranslationList> list;
        // An AWL source or an import file, told apart by content.
        MessageListInfo info;
        try {
            info = ReadMessages(source, [&](const ListedMessage& m) {
                if (eachMessage)
                    eachMessage();
                if (!withLanguages)
                    return table.Add(m);
                // When only the blocks bring languages, no list is made and `t` starts empty,
                // taking just the block's texts.
                MessageTranslation t;
                if (languages.Any()) {
                    if (!list)
                        list.emplace(languages, std::string(m.block), nullptr, languages.translationBudget, 1,
                                     true);
                    t = list->Take(m, note ? note : quiet);
                }
                TakeBlockTexts(m, t, note ? note : quiet);
                table.Add(m, &t);
            }, reading);
        } catch (const ImportFormatError& e) {
            // This error does not name its file, so the source is put in front; a portal block's
            // refusal already does and gets only the closing words.
            throw ExportError(source + ": " + e.what());
        } catch (const PortalSourceError& e) {
            throw ExportError(std::string(e.what()) + "; nichts geschrieben");
        } catch (const LineTooLongError& e) {
            throw ExportError(source + ": " + e.what());
        }
        for (const std::string& line : info.notes)
            (note ? note : quiet)(source + ": " + line);
        // A source without messages never made its list in the callback. It is made here with the
        // block from `info`, so that the numbers the list has for this block are still reported as
        // vanished.
        if (!list && !languages.textsList.empty())
            list.emplace(languages, info.block);
        if (list)
            list->NoteVanished(note ? note : quiet);
        table.EndSource(info);
        lists.push_back(std::move(info));
    }
    // One source with messages is enough: counts of 0 and 12 pass, 0 and 0 are refused with a
    // reason for each source. The refusal comes before Finish, so the table is not completed.
    if (std::all_of(lists.begin(), lists.end(), [](const MessageListInfo& l) { return l.messages == 0; })) {
        std::string why;
        for (const std::string& source : sources)
            why += source + ": keine Meldung: " + NoMessageReason(source) + "\n";
        throw NoMessagesError(why + "Nichts geschrieben.");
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
    // Both checks precede CreateOutput, so a missing source or an output that names a source ends
    // the export before the file is touched.
    CheckSourcesExist(sources);
    RefuseOverSource(sources, output);
    TextWriter out;
    std::vector<MessageListInfo> lists;
    try {
        if (format == TableFormat::Xlsx) {
            TemporaryWorkbook workbook;
            {
                // The inner scope ends the table's life before the workbook is copied. The output
                // is created only after Fill has succeeded, while the text formats below open it
                // first because they write as they read.
                auto table = MakeXlsxTable(workbook.Path());
                lists = Fill(*table, sources, languages, note, eachMessage);
            }
            CreateOutput(out, output);
            workbook.CopyTo(out);
        } else {
            CreateOutput(out, output);
            // The sink refers to `out`, which is declared outside and therefore outlives the table
            // using it.
            auto sink = [&out](std::string_view bytes) { out.Write(bytes); };
            auto table = format == TableFormat::Csv ? MakeCsvTable(sink) : MakeJsonTable(sink);
            lists = Fill(*table, sources, languages, note, eachMessage);
        }
        // Closing belongs inside the try, so that an error on the last write also abandons the
        // output.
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
    // xlsx is refused before the sources are looked at. There is no file to abandon in this
    // variant: bytes the sink has taken are not called back when a later source fails.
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
    // The names match exactly, in lower case; "CSV" gives nothing.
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
        // Leaves the switch for the common return at the end, so every path returns a value. The
        // views refer to string literals and stay valid.
        break;
    }
    return ".json";
}

bool IsTextFormat(TableFormat format)
{
    // Asked as "not xlsx", so a format added to the enumeration counts as text until this line is
    // changed.
    return format != TableFormat::Xlsx;
}

}  // namespace velmar
