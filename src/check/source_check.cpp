#include "check/source_check.h"

#include "base/cp1252.h"
#include "base/file_names.h"
#include "base/io_error.h"
#include "base/numbers.h"
#include "base/text_reader.h"
#include "engine/message_line.h"

namespace velmar {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

bool IsDigit(char c) noexcept
{
    return c >= '0' && c <= '9';
}

bool IsBlank(char c) noexcept
{
    return c == ' ' || c == '\t';
}

bool AllDigits(std::string_view s) noexcept
{
    for (char c : s) {
        if (!IsDigit(c)) {
            return false;
        }
    }
    return true;
}

std::string_view TrimBlanks(std::string_view s) noexcept
{
    while (!s.empty() && IsBlank(s.front())) {
        s.remove_prefix(1);
    }
    while (!s.empty() && IsBlank(s.back())) {
        s.remove_suffix(1);
    }
    return s;
}

// The generator's comment: "res", a blank and the field's number.
bool IsPlaceholder(std::string_view trimmed) noexcept
{
    constexpr std::string_view kRes = "res";
    if (trimmed.substr(0, kRes.size()) != kRes) {
        return false;
    }
    std::string_view rest = trimmed.substr(kRes.size());
    if (rest.empty() || !IsBlank(rest.front())) {
        return false;
    }
    rest = TrimBlanks(rest);
    return !rest.empty() && AllDigits(rest);
}

// Quoted for a finding's text: the source's bytes are code page 1252.
std::string Quoted(std::string_view bytes)
{
    return "\"" + Cp1252ToUtf8(bytes) + "\"";
}

std::string Hex(std::string_view bytes)
{
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char b : bytes) {
        if (!out.empty()) {
            out += ' ';
        }
        out += kDigits[b >> 4];
        out += kDigits[b & 0x0F];
    }
    return out;
}

// Length of the well-formed UTF-8 sequence at `pos` (2 to 4), or 0.
std::size_t Utf8SequenceAt(std::string_view s, std::size_t pos) noexcept
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    const unsigned char lead = byte(pos);
    std::size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;   // overlong
        if (lead == 0xED) high = 0x9F;  // surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;   // overlong
        if (lead == 0xF4) high = 0x8F;  // above U+10FFFF
    } else {
        return 0;
    }
    if (pos + length > s.size()) {
        return 0;
    }
    if (byte(pos + 1) < low || byte(pos + 1) > high) {
        return 0;
    }
    for (std::size_t i = pos + 2; i < pos + length; ++i) {
        if (byte(i) < 0x80 || byte(i) > 0xBF) {
            return 0;
        }
    }
    return length;
}

}  // namespace

SourceChecker::SourceChecker(FindingSink sink) : sink_(std::move(sink)) {}

bool SourceChecker::Feed(std::string_view line)
{
    ++lineNo_;
    ScanEncoding(line);
    if (structLine_ == 0) {
        if (Holds(line, kStructMark)) {
            structLine_ = lineNo_;
        }
        return true;
    }
    if (Holds(line, kEndStructMark)) {
        ended_ = true;
        return false;
    }
    CheckMessageLine(line);
    return true;
}

void SourceChecker::Finish()
{
    if (structLine_ == 0) {
        Report(1, "no-struct",
               "Keine Zeile enthält \"STRUCT\": es wird keine Meldung übernommen");
    } else if (!ended_) {
        Report(structLine_, "no-end-struct",
               "Keine Zeile nach \"STRUCT\" enthält \"END_STRUCT\": die Konvertierung liest "
               "bis zum Dateiende (Zeile " + IntToStr(lineNo_) + ")");
    }
    if (byteOrderMark_) {
        Report(1, "utf8-source",
               "Die Quelle beginnt mit einer UTF-8-Kennung (EF BB BF): sie ist UTF-8, nicht "
               "Codepage 1252, Umlaute kämen verfälscht im Panel an");
    } else if (firstSequenceLine_ != 0 && !invalidUtf8_) {
        Report(firstSequenceLine_, "utf8-source",
               "Die Quelle ist offenbar UTF-8, nicht Codepage 1252 (erstes Zeichen \"" +
                   firstSequence_ + "\" = " + Hex(firstSequence_) +
                   "): Umlaute kämen verfälscht im Panel an");
    }
}

void SourceChecker::CheckMessageLine(std::string_view line)
{
    MessageLine message;
    if (!ParseMessageLine(line, message)) {
        return;
    }
    const std::int32_t k = messages_++;
    if (!message.hasNumberMark) {
        NotePositional(lineNo_, k);
    } else {
        if (!anyNumberMark_) {
            anyNumberMark_ = true;
            for (const PositionalLine& p : positional_) {
                NotePositional(p.line, p.k);
            }
            positional_ = {};
        }
        if (message.numberMarkPos > message.commentPos) {
            Report(lineNo_, "number-in-comment",
                   "\"Stoer_\" steht nur im Kommentar: die Meldungsnummer " +
                       Quoted(message.number) + " wird aus dem Meldetext genommen");
        } else {
            CheckNumberField(line, message.numberMarkPos + kNumberMark.size(), message.number);
        }
    }
    NoteNumber(NumberField(message, k));
    CheckText(message.text);
}

void SourceChecker::CheckNumberField(std::string_view line, std::size_t fieldPos,
                                     std::string_view field)
{
    if (field.empty()) {
        Report(lineNo_, "number-format",
               "Meldungsnummer fehlt: \"Stoer_\" steht am Zeilenende");
    } else if (field.size() < 4 || !AllDigits(field)) {
        Report(lineNo_, "number-format",
               "Meldungsnummer " + Quoted(field) + " ist keine vierstellige Zahl");
    } else if (fieldPos + 4 < line.size() && IsDigit(line[fieldPos + 4])) {
        std::size_t end = fieldPos + 4;
        while (end < line.size() && IsDigit(line[end])) {
            ++end;
        }
        Report(lineNo_, "number-format",
               "Meldungsnummer " + Quoted(line.substr(fieldPos, end - fieldPos)) +
                   " wird auf " + Quoted(field) + " gekürzt");
    }
}

void SourceChecker::CheckText(std::string_view text)
{
    const std::string_view trimmed = TrimBlanks(text);
    if (trimmed.empty()) {
        Report(lineNo_, "empty-text", "Meldetext ist leer");
    } else if (IsPlaceholder(trimmed)) {
        Report(lineNo_, "placeholder-text",
               "Meldetext ist noch der Platzhalter " + Quoted(trimmed));
    }
    if (text.find('"') != std::string_view::npos) {
        Report(lineNo_, "quote-in-text",
               "Meldetext enthält ein Anführungszeichen (\"): in der Importdatei endet der "
               "Text dort");
    }
}

void SourceChecker::NotePositional(std::int64_t line, std::int32_t k)
{
    if (!anyNumberMark_) {
        positional_.push_back({line, k});
        return;
    }
    Report(line, "positional-number",
           "Zeile ohne \"Stoer_\": die Meldungsnummer " + FormatNumber4(MessageNumber(k)) +
               " ergibt sich nur aus der Position der Zeile");
}

void SourceChecker::NoteNumber(const std::string& field)
{
    const auto [it, first] = firstLineOf_.try_emplace(field, lineNo_);
    if (!first) {
        Report(lineNo_, "duplicate-number",
               "Meldungsnummer " + Quoted(field) + " doppelt vergeben: Zeile " +
                   IntToStr(it->second) + " und Zeile " + IntToStr(lineNo_));
    }
}

void SourceChecker::ScanEncoding(std::string_view line)
{
    if (lineNo_ == 1 && line.substr(0, kByteOrderMark.size()) == kByteOrderMark) {
        byteOrderMark_ = true;
    }
    if (byteOrderMark_ || invalidUtf8_) {
        return;  // decided
    }
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (static_cast<unsigned char>(line[i]) < 0x80) {
            continue;
        }
        const std::size_t length = Utf8SequenceAt(line, i);
        if (length == 0) {
            invalidUtf8_ = true;
            return;
        }
        if (firstSequenceLine_ == 0) {
            firstSequenceLine_ = lineNo_;
            firstSequence_ = std::string(line.substr(i, length));
        }
        i += length - 1;
    }
}

void SourceChecker::Report(std::int64_t line, std::string_view code, std::string text)
{
    sink_(CheckFinding{line, std::string(code), std::move(text)});
}

SourceCheckCounts CheckSource(const std::string& path, const FindingSink& sink)
{
    SourceCheckCounts counts;
    if (!FileExists(path)) {
        return counts;
    }
    counts.exists = true;
    TextReader reader;
    if (const int err = reader.Open(path); err != 0) {
        throw IoError::FromErrno(err);
    }
    SourceChecker checker([&](const CheckFinding& finding) {
        ++counts.findings;
        sink(finding);
    });
    while (!reader.AtEnd()) {
        if (!checker.Feed(reader.ReadLine())) {
            break;
        }
    }
    reader.Close();
    checker.Finish();
    counts.messages = checker.Messages();
    return counts;
}

SourceCheck CheckSource(const std::string& path)
{
    SourceCheck result;
    const SourceCheckCounts counts = CheckSource(
        path, [&](const CheckFinding& finding) { result.findings.push_back(finding); });
    result.exists = counts.exists;
    result.messages = counts.messages;
    return result;
}

}  // namespace velmar
