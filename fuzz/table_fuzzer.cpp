// Bytes as a table of message texts: CSV in its dialects (; , tab, quotes)
// and encodings (UTF-8 with and without mark, UTF-16 both ways, code page
// 1252), lists with languages in CSV and JSON, and import files, read row
// by row as generate --texts reads them, after the question the commands
// ask first: which reader reads the file (a source goes to the
// conversion's reader, as diff and export read it).
// Every row handed on must name a line of the file and carry UTF-8; any
// other outcome than rows or a refusal naming the file aborts.

#include <cstdint>
#include <string>

#include "base/io_error.h"
#include "base/utf8.h"
#include "engine/import_file.h"
#include "export/message_file.h"
#include "export/message_table.h"
#include "export/text_table.h"
#include "table/table_error.h"
#include "fuzz_files.h"
#include "table/table_error.h"

namespace {

using namespace velmar_fuzz;

bool IsUtf8(const std::string& s)
{
    for (std::size_t i = 0; i < s.size();) {
        const velmar::Utf8Char c = velmar::DecodeUtf8(s, i);
        if (!c.valid)
            return false;
        i += c.length;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    if (bytes.starts_with("PK\x03\x04"))
        return 0;  // a workbook: the xlsx target's
    static const std::string path = WorkDir() + "/table.csv";
    WriteFile(path, bytes);
    // Line ends as the import file's reader counts them (CR LF, LF, a lone
    // CR); CSV counts LF only, which is never more.
    std::int64_t lines = 1;
    for (std::size_t i = 0; i < bytes.size(); ++i)
        lines += bytes[i] == '\n' || (bytes[i] == '\r' && (i + 1 == bytes.size() || bytes[i + 1] != '\n'));
    std::int64_t last = 0;
    try {
        const velmar::MessageFileKind kind = velmar::KindOfMessageFile(path);
        if (kind == velmar::MessageFileKind::Source) {
            velmar::ReadMessageFile(path, [&](const velmar::ListedMessage& m) {
                Expect(m.line >= 1 && m.line <= lines, "message outside the file's lines");
            });
            return 0;
        }
        if (kind == velmar::MessageFileKind::Empty)
            return 0;
        velmar::ReadTextTable(path, {}, [&](velmar::TextRow&& row) {
            Expect(row.row >= 1 && row.row <= lines, "row outside the file's lines");
            Expect(row.row >= last, "rows out of order");
            last = row.row;
            Expect(IsUtf8(row.number) && IsUtf8(row.text), "a row that is not UTF-8");
            Expect(row.number.size() <= 4 * 32767 && row.text.size() <= 4 * 32767, "a field longer than a cell");
            for (const auto& [code, text] : row.translations)
                Expect(IsUtf8(code) && IsUtf8(text), "a translation that is not UTF-8");
            Expect(IsUtf8(row.alarmClass) && IsUtf8(row.block), "a class or block that is not UTF-8");
        });
    } catch (const velmar::TableError& e) {
        Expect(e.Path() == path && std::string(e.what()).starts_with(path), "refusal without the file's name");
        Expect(IsUtf8(e.what()), "refusal that is not UTF-8");
    } catch (const velmar::ExportError& e) {
        Expect(std::string(e.what()).find(path) != std::string::npos, "refusal without the file's name");
        Expect(IsUtf8(e.what()), "refusal that is not UTF-8");
    } catch (const velmar::ImportFormatError&) {
    } catch (const velmar::TableError&) {
    } catch (const velmar::IoError&) {
    }
    return 0;
}
