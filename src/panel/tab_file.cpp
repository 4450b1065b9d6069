/*
 * Writes lines of tab-separated text as UTF-16 little-endian. Values, BareValues and Stamp build
 * their lines in UTF-8 and pass them to Line, which converts them and adds the line end. A file
 * counts as finished only through Close; without it the destructor abandons the output.
 */
#include "panel/tab_file.h"

#include "base/utf8.h"
#include "export/output_file.h"

namespace velmar {

namespace {

std::string Utf16Le(std::string_view utf8)
{
    std::string out;
    // Enough for any valid text: one to three UTF-8 bytes become two bytes, four become four.
    out.reserve(utf8.size() * 2);
    auto unit = [&out](char32_t u) {
        out.push_back(static_cast<char>(u & 0xFF));
        out.push_back(static_cast<char>(u >> 8));
    };
    for (std::size_t i = 0; i < utf8.size();) {
        const Utf8Char c = DecodeUtf8(utf8, i);
        const char32_t cp = c.valid ? c.codePoint : 0xFFFD;
        // Code points beyond 16 bits take a surrogate pair: U+1F600 gives D83D and DE00, written
        // as the bytes 3D D8 00 DE.
        if (cp >= 0x10000) {
            unit(0xD800 + ((cp - 0x10000) >> 10));
            unit(0xDC00 + ((cp - 0x10000) & 0x3FF));
        } else {
            unit(cp);
        }
        i += c.length;
    }
    return out;
}

}  // namespace

TabFile::TabFile(const std::string& output)
{
    CreateOutput(out_, output);
    // The byte-order mark is already in its final bytes, so it bypasses Utf16Le.
    out_.Write("\xFF\xFE");
}

TabFile::~TabFile()
{
    if (!closed_)
        out_.Abandon();
}

void TabFile::Line(std::string_view utf8)
{
    out_.Write(Utf16Le(utf8));
    out_.Write(Utf16Le("\r\n"));
}

void TabFile::Values(const std::vector<std::string>& utf8)
{
    std::string line;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        if (i > 0)
            line += '\t';
        // The tab before it is already written, so the later values keep their columns.
        if (utf8[i].empty())
            continue;
        line += '"';
        for (char c : utf8[i]) {
            if (c == '"')
                line += '"';  // doubled inside the quotes
            line += c;
        }
        line += '"';
    }
    Line(line);
}

void TabFile::BareValues(const std::vector<std::string>& utf8)
{
    std::string line;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        if (i > 0)
            line += '\t';
        line += utf8[i];
    }
    Line(line);
}

void TabFile::Close()
{
    // Set first, so that the destructor does not call Abandon once closing has begun, even if
    // Close throws.
    closed_ = true;
    out_.Close();
}

void TabFile::Stamp(std::string_view mark, std::string_view kind, std::time_t when)
{
    // The export runs on one thread; localtime's shared result is safe here.
    const std::tm* local = std::localtime(&when);
    // Zeroed, so a time that cannot be converted leaves an empty date and not stray bytes.
    char date[32] = {};
    if (local != nullptr)
        std::strftime(date, sizeof date, "%Y-%m-%d %H:%M:%S", local);
    const std::string m(mark);
    Line(m + " Velmar " VELMAR_VERSION);
    Line(m + " Automatically generated " + std::string(kind) + " export file.");
    Line(m + " " + date);
    Line(m + " @V1.0.0");
}

}  // namespace velmar
