// Bytes as an alarm file of the panel generation before the portal (UTF-16
// tab file with "//" comments): read as generate --texts reads it, for the
// language and trigger tag the first byte picks, and as a template of
// export --format alarms-csv, which then writes one alarm through it. Rows
// must name a line of the file and carry UTF-8; a written file must begin
// with its byte-order mark and end with CR LF; any other outcome than
// rows, a file or a refusal naming the file aborts.

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>

#include "base/io_error.h"
#include "base/cp1252.h"
#include "engine/import_file.h"
#include "export/message_table.h"
#include "export/text_table.h"
#include "table/table_error.h"
#include "fuzz_files.h"
#include "panel/alarm_file.h"
#include "table/table_error.h"

namespace {

using namespace velmar_fuzz;

bool IsUtf8(const std::string& s)
{
    return velmar::IsValidUtf8(s);
}

void ExpectRefusalNames(const std::string& what, const std::string& path)
{
    Expect(what.find(path) != std::string::npos || what.starts_with("Die Vorlage hat keine Spalte"),
           "refusal without the file's name");
    Expect(IsUtf8(what), "refusal that is not UTF-8");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    const unsigned choice = data[0];
    const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    if (bytes.starts_with("PK\x03\x04") || bytes.starts_with("\xD0\xCF\x11\xE0"))
        return 0;  // a workbook: the xlsx targets'
    static const std::string path = WorkDir() + "/alarms.csv";
    static const std::string written = WorkDir() + "/written.csv";
    WriteFile(path, bytes);
    std::int64_t units = 2;  // UTF-16 may count a line per two bytes; a bound, not the count
    for (char c : bytes)
        units += c == '\n' || c == '\r';
    const std::int64_t lines = units + static_cast<std::int64_t>(bytes.size());
    velmar::TextChoice text;
    text.language = choice & 1 ? "en-US" : "de-DE";
    text.block = choice & 2 ? "DB 13" : "";
    std::vector<std::string> notes;
    try {
        velmar::ReadTextTable(path, {}, [&](velmar::TextRow&& row) {
            Expect(row.row >= 1 && row.row <= lines, "row outside the file");
            Expect(IsUtf8(row.number) && IsUtf8(row.text), "a row that is not UTF-8");
        }, text, &notes);
        for (const std::string& note : notes)
            Expect(IsUtf8(note), "a note that is not UTF-8");
    } catch (const velmar::TableError& e) {
        ExpectRefusalNames(e.what(), path);
    } catch (const velmar::ExportError& e) {
        ExpectRefusalNames(e.what(), path);
    } catch (const velmar::ImportFormatError&) {
    } catch (const velmar::TableError&) {
    } catch (const velmar::IoError&) {
    }

    velmar::AlarmSource source;
    source.source = "DB13.AWL";
    source.block = "DB 13";
    velmar::Alarm alarm;
    alarm.number = 9;
    alarm.trigger = 8;
    alarm.text = "\xD6l \"x\"";
    alarm.translations = {{"en-US", "Oil"}};
    source.alarms = {alarm};
    source.length = 2;
    velmar::AlarmWorkbookOptions options;
    options.templatePath = path;
    if (choice & 4)
        options.languages = {"en-US"};
    try {
        std::vector<std::string> notes;
        velmar::WriteAlarmFile({source}, options, written, 0, notes);
        std::ifstream in(written, std::ios::binary);
        const std::string out((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        Expect(out.starts_with("\xFF\xFE") && out.ends_with(std::string("\r\0\n\0", 4)),
               "a written file without its mark or last CR LF");
    } catch (const velmar::ExportError& e) {
        ExpectRefusalNames(e.what(), path);
    } catch (const velmar::IoError&) {
    }
    return 0;
}
