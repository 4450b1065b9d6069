/*
 * Tells by content whether a file is a source, a table or empty, and hands out its messages
 * through one kind of sink whichever it is. ReadAny follows the choice of KindOfMessageFile; the
 * functions for languages and translations look for a portal block first and otherwise go to the
 * table reader. Overlong lines in a source become TableError and portal refusals ExportError, so
 * callers see the same errors for each kind of file.
 */
#include "export/message_file.h"

#include <algorithm>

#include <optional>

#include "base/utf8.h"
#include "base/blanks.h"
#include "base/file_names.h"
#include "base/text_reader.h"
#include "engine/declaration_walk.h"
#include "engine/import_file.h"
#include "engine/portal_file.h"
#include "export/message_table.h"
#if __has_include("export/portal_xml.h")
#include "export/portal_xml.h"
#endif
#include "export/text_table.h"
#include "table/csv_records.h"
#include "table/file_kind.h"
#include "table/table_error.h"

namespace velmar {

namespace {


// Adds the path, which the line reader's error lacks. Being noreturn, it can end a branch that
// would otherwise need a return value.
[[noreturn]] void RefuseLongLine(const std::string& path, const LineTooLongError& e)
{
    throw TableError(path, e.what());
}

#if __has_include("export/portal_xml.h")
// The portal's XML exports, read in the workbook module, for every reader
// of portal blocks.
[[maybe_unused]] const bool kPortalXmlInstalled = [] {
    // Runs once while static objects are initialised; the constant exists only to set this off.
    // Both error types of the XML reader become PortalSourceError, the type that callers reading
    // portal blocks catch.
    SetPortalXmlReader([](const std::string& path) {
        try {
            return ReadPortalXml(path);
        } catch (const TableError& e) {
            throw PortalSourceError(e.what());
        } catch (const ExportError& e) {
            throw PortalSourceError(e.what());
        }
    });
    return true;
}();
#endif

}  // namespace

MessageFileKind KindOfMessageFile(const std::string& path)
{
    // A missing file counts as a table here, so the kind alone does not say that the file exists;
    // ReadAny asks for that first.
    if (!FileExists(path) || IsSpreadsheetFile(path) || IsImportFile(path))
        return MessageFileKind::Table;
    if (KindOfPortalFile(path) != PortalFileKind::None)
        return MessageFileKind::Source;
    // Has three states: unset until a line holds something, then whether that line begins a table.
    // Still unset after the walk means an empty file.
    std::optional<bool> tableStart;
    bool dataBlock = false;
    bool entered = false;
    try {
        // Returning false ends the walk, so reading stops at a table's first line or at the first
        // line past BeforeDeclaration.
        WalkSource(path, [&](const WalkLine& line) {
            if (!tableStart && !TrimBlanks(line.line).empty()) {
                std::string_view first = line.line;
                // A byte order mark can stand only at the very start. Without removing it,
                // "1;Meldung" behind a mark would be judged with three foreign bytes in front.
                if (line.lineNo == 1 && first.starts_with(kByteOrderMark))
                    first.remove_prefix(kByteOrderMark.size());
                tableStart = IsTableStart(first);
                std::string name;
                // Judged on this first line alone; a DATA_BLOCK line further down does not lead to
                // the refusal below.
                dataBlock = BlockNameOf(first, name);
                if (*tableStart)
                    return false;
            }
            // The first line comes through here too unless it begins a table, so a declaration on
            // it is noticed.
            entered = line.kind != LineKind::BeforeDeclaration;
            return !entered;
        }, kListLineLimit);
    } catch (const LineTooLongError& e) {
        // The first line that holds anything, too long to tell: left to the
        // table reader, which has bounds of its own (and reads LF line ends).
        if (!tableStart)
            return MessageFileKind::Table;
        RefuseLongLine(path, e);
    }
    if (!tableStart)
        return MessageFileKind::Empty;
    if (*tableStart)
        return MessageFileKind::Table;
    if (entered)
        return MessageFileKind::Source;
    // The walk reached the end without a declaration. Only a beginning like a data block makes
    // that an error; other text is left to the table reader.
    if (dataBlock) {
        throw TableError(path, "AWL-Quelle ohne Zeile mit STRUCT; ihre Meldungen sind nicht zu lesen, die "
                               "Umwandlung schriebe keine");
    }
    return MessageFileKind::Table;
}

void RefuseEmptyFile(const std::string& path)
{
    throw TableError(path, "Datei ist leer, weder AWL-Quelle noch Importdatei noch Tabelle");
}

namespace {

// A portal block read for a list: its refusal is the export layer's, as
// a table's is (the text names file, line and column already).
template <class Read>
auto PortalRead(Read read)
{
    // Returns whatever `read` returns, so it serves the readers that give a MessageListInfo as
    // well as the one that gives languages.
    try {
        return read();
    } catch (const PortalSourceError& e) {
        throw ExportError(e.what());
    }
}

// A table's messages, row by row, with their translations; with
// `language`, its translation as the text (empty where the row has none).
MessageListInfo FromTable(const std::string& path, const std::string& language, const TranslatedMessageSink& sink,
                          const TableReading& reading)
{
    // One number buffer and one message object serve all rows, and the row ends with the callback.
    // A sink that wants to keep a message's texts must copy them.
    std::string number;
    MessageListInfo info;
    info.exists = true;
    ListedMessage message;
    info.block = ReadTextTable(path, reading.sheet, [&](TextRow&& row) {
        number.assign(TrimBlanks(row.number));
        message.line = row.row;
        // `k` counts from 0 and `messages` ends as the total: three rows get 0, 1 and 2 and leave
        // 3.
        message.k = info.messages++;
        message.number = number;
        message.text = row.text;
        message.name = row.name;
        if (!language.empty()) {
            // Codes are compared exactly, so "en-us" does not find "en-US". A row without the
            // language is still handed out.
            const auto it = std::find_if(row.translations.begin(), row.translations.end(),
                                         [&](const auto& t) { return t.first == language; });
            message.text = it == row.translations.end() ? std::string_view() : std::string_view(it->second);
        }
        sink(message, row.translations);
    }, reading.choice);
    return info;
}

MessageListInfo FromTable(const std::string& path, const std::string& language, const MessageSink& sink,
                          const TableReading& reading)
{
    return FromTable(path, language, [&sink](const ListedMessage& m, const MessageTranslations&) { sink(m); },
                     reading);
}

MessageListInfo ReadAny(const std::string& path, const TranslatedMessageSink& sink, const TableReading& reading)
{
    // Must precede the switch, which would send a missing file to the table reader.
    if (!FileExists(path))
        return {};
    switch (KindOfMessageFile(path)) {
    case MessageFileKind::Source:
        if (KindOfPortalFile(path) != PortalFileKind::None)
            return PortalRead([&] {
                return ReadPortalList(path, reading.portal, [&sink](const ListedMessage& m) {
                    MessageTranslations further;
                    // A message without translations has a null pointer here and goes on with an
                    // empty list.
                    if (m.translations)
                        further.assign(m.translations->begin(), m.translations->end());
                    sink(m, further);
                });
            });
        try {
            // One empty list serves every message of a classic source; being static, it outlives
            // each call of the sink.
            static const MessageTranslations kNone;
            return ReadMessageList(path, InUtf8([&sink](const ListedMessage& m) { sink(m, kNone); }), kListLineLimit);
        } catch (const LineTooLongError& e) {
            RefuseLongLine(path, e);
        }
    case MessageFileKind::Empty:
        // Does not return, so the case does not run on into Table.
        RefuseEmptyFile(path);
    case MessageFileKind::Table:
        break;
    }
    // The empty language leaves the row's own text in place.
    return FromTable(path, {}, sink, reading);
}

}  // namespace

MessageListInfo ReadMessageFile(const std::string& path, const TranslatedMessageSink& sink, const TableReading& reading)
{
    return ReadAny(path, sink, reading);
}

MessageListInfo ReadMessageFile(const std::string& path, const MessageSink& sink, const TableReading& reading)
{
    return ReadAny(path, [&sink](const ListedMessage& m, const MessageTranslations&) { sink(m); }, reading);
}

std::vector<std::string> LanguagesOfMessageFile(const std::string& path, const TableReading& reading)
{
    std::vector<std::string> languages;
    if (KindOfPortalFile(path) != PortalFileKind::None)
        return PortalRead([&] { return ReadPortalMessages(path, reading.portal).languages; });
    if (!FileExists(path) || KindOfMessageFile(path) != MessageFileKind::Table)
        return languages;
    ReadTextTable(path, reading.sheet, [&](TextRow&& row) {
        // The codes are gathered from rows, so a table that hands out no row gives no languages.
        for (const auto& [code, text] : row.translations) {
            if (std::find(languages.begin(), languages.end(), code) == languages.end())
                languages.push_back(code);
        }
    }, reading.choice);
    return languages;
}

MessageListInfo ReadTranslationFile(const std::string& path, const std::string& language, const MessageSink& sink,
                                    const TableReading& reading)
{
    if (KindOfPortalFile(path) != PortalFileKind::None) {
        return PortalRead([&] {
            return ReadPortalList(path, reading.portal, [&](const ListedMessage& m) {
                // The message is const, hence the copy. Its text is cleared before the lookup:
                // otherwise a message lacking the wanted language would pass off its own text as
                // the translation.
                ListedMessage translated = m;
                translated.text = {};
                if (m.translations) {
                    if (const auto it = m.translations->find(language); it != m.translations->end())
                        translated.text = it->second;
                }
                sink(translated);
            });
        });
    }
    // Every file that is no portal block is read as a table here; KindOfMessageFile is not asked.
    return FromTable(path, language, sink, reading);
}

}  // namespace velmar
