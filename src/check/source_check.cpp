/*
 * Checks a declaration source line by line and words what it finds as German findings. CheckSource
 * sends portal files to their own check and otherwise drives a SourceChecker from the walk: Feed
 * takes the lines, Finish judges the totals. Feed runs the byte scans before the checks by line
 * kind, because CheckText relies on the line feed count of the current line. Message lines pass
 * through number, duplicate, position and text checks, with the layout supplying bit addresses.
 * Findings are built in one reused object: Begin opens it, Report hands it to the sink.
 */
#include "check/source_check.h"

#include <algorithm>
#include <cstring>

#include "base/blanks.h"
#include "base/numbers.h"
#include "base/utf8.h"
#include "check/finding_text.h"
#include "check/portal_block_check.h"
#include "engine/message_line.h"
#include "engine/message_list.h"

namespace velmar {

using namespace std::string_view_literals;
using finding_text::AppendInt;
using finding_text::AppendQuoted;
using finding_text::Hex;

namespace {

bool IsDigit(char c) noexcept
{
    return c >= '0' && c <= '9';
}

// True for an empty view, so callers test the length as well.
bool AllDigits(std::string_view s) noexcept
{
    for (char c : s) {
        if (!IsDigit(c)) {
            return false;
        }
    }
    return true;
}

// The generator's comment: "res", a blank and the field's number.
bool IsPlaceholder(std::string_view trimmed) noexcept
{
    constexpr std::string_view kRes = "res";
    if (trimmed.substr(0, kRes.size()) != kRes) {
        return false;
    }
    std::string_view rest = trimmed.substr(kRes.size());
    // "res 12" gets past this test; "reserve" fails for want of a blank, and "res" alone because
    // nothing follows.
    if (rest.empty() || !IsBlank(rest.front())) {
        return false;
    }
    rest = TrimBlanks(rest);
    return !rest.empty() && AllDigits(rest);
}

}  // namespace

// --- SourceChecker ----------------------------------------------------------

SourceChecker::SourceChecker(FindingSink sink) : sink_(std::move(sink)) {}

void SourceChecker::Feed(const WalkLine& line)
{
    // Ends up as the number of the last line read, which Finish takes as the line count.
    lines_ = line.lineNo;
    ScanEncoding(line);
    CountBareLineFeeds(line.line);
    switch (line.kind) {
    case LineKind::Entered:
        structLine_ = line.lineNo;
        break;
    case LineKind::Ended:
        ended_ = true;
        break;
    case LineKind::Message:
        CheckMessageLine(line);
        break;
    case LineKind::Plain:
        // The layout has to see lines without a message too, or the addresses of the BOOLs behind
        // them would be off.
        layout_.Feed(line.line, line.lineNo);
        break;
    case LineKind::BeforeDeclaration:
        break;
    }
}

// Adds at most one finding from each of three groups: structure, missing numbers, encoding. The
// structure causes exclude each other, so the first that applies is the one reported. Call it once
// after the last Feed, since it judges totals.
void SourceChecker::Finish()
{
    // Line ends of LF alone make the source one line (or few) for the
    // conversion; the missing marks are only a consequence then.
    if (bareLineFeeds_ > 0 && bareLineFeeds_ >= lines_) {
        // A single stray LF in a source of 5000 lines does not lead here; 300 of them in one line
        // do.
        std::string& text = Begin(1, "lf-line-ends");
        text = "Die Zeilen der Quelle enden nur mit LF (Unix-Zeilenende): die Konvertierung "
               "trennt Zeilen nur bei CR und liest ";
        if (lines_ == 1) {
            text += "die ganze Quelle als eine einzige Zeile, es wird keine Meldung übernommen";
        } else {
            // Each bare LF separates two lines, except one at the very end, behind which nothing
            // follows. Two lines read with five LFs, the last of them at the end, are 2 + 5 - 1 =
            // 6 lines.
            AppendInt(text, lines_ + bareLineFeeds_ - (lastEndsInLineFeed_ ? 1 : 0));
            text += " Zeilen als ";
            AppendInt(text, lines_);
        }
        text += ". Abhilfe: die Quelle mit CR LF als Zeilenende speichern (z. B. mit unix2dos)";
        Report();
    } else if (structLine_ == 0) {
        Begin(1, "no-struct") += "Keine Zeile enthält \"STRUCT\": es wird keine Meldung übernommen";
        Report();
    } else if (!ended_) {
        std::string& text = Begin(structLine_, "no-end-struct");
        text = "Keine Zeile nach \"STRUCT\" enthält \"END_STRUCT\": die Konvertierung liest bis "
               "zum Dateiende (Zeile ";
        AppendInt(text, lines_);
        text += ")";
        Report();
    }
    // Numbered by position alone, the block converts; the panel files need
    // each message's own number and refuse every one.
    if (!anyNumberMark_ && messages_ > 0) {
        // No message line had the mark, so all of them are in positional_. The visit cannot be
        // stopped early; the test for 0 keeps the first line.
        std::int64_t first = 0;
        positional_.ForEach([&first](std::int64_t l, std::int64_t) {
            if (first == 0)
                first = l;
        });
        std::string& text = Begin(first, "panel-without-number");
        text += "Keine Meldung hat eine Stoer_-Nummer: ihre Nummern geben nur die Reihenfolge, die "
                "Alarm- und Variablendateien der Panels lehnen alle ";
        AppendInt(text, messages_);
        text += " ab (Meldung ohne Stoer_-Nummer)";
        Report();
    }
    // The byte order mark settles the matter alone. Without it, the source counts as UTF-8 if it
    // has bytes beyond ASCII and all of them decoded as valid; a pure ASCII source gets no
    // finding.
    if (byteOrderMark_) {
        Begin(1, "utf8-source") =
            "Die Quelle beginnt mit einer UTF-8-Kennung (EF BB BF): sie ist UTF-8, nicht "
            "Codepage 1252, Umlaute kämen verfälscht im Panel an";
        Report();
    } else if (firstSequenceLine_ != 0 && !invalidUtf8_) {
        Begin(firstSequenceLine_, "utf8-source") =
            "Die Quelle ist offenbar UTF-8, nicht Codepage 1252 (erstes Zeichen \"" +
            firstSequence_ + "\" = " + Hex(firstSequence_) + "): Umlaute kämen verfälscht im Panel an";
        Report();
    }
}

// The number checks come first because they decide whether the position check makes sense: a
// malformed or repeated number gets no further finding about its address. The text is checked
// regardless.
void SourceChecker::CheckMessageLine(const WalkLine& line)
{
    const MessageLine& message = line.message;
    // k counts from 0, so the last message line leaves the total here.
    messages_ = line.k + 1;
    bool faulty = false;  // the number has a finding already
    if (!message.hasNumberMark) {
        if (anyNumberMark_) {
            ReportPositional(line.lineNo, line.k);
        } else {
            positional_.Add(line.lineNo);
        }
    } else {
        if (!anyNumberMark_) {
            anyNumberMark_ = true;
            positional_.ForEach([this](std::int64_t l, std::int64_t k) { ReportPositional(l, k); });
            positional_.Clear();
        }
        // The finding does not make the number faulty: the conversion uses it, so it still takes
        // part in the duplicate check below.
        if (message.numberMarkPos > message.commentPos) {
            std::string& text = Begin(line.lineNo, "number-in-comment");
            text += "\"Stoer_\" steht nur im Kommentar: die Meldungsnummer "sv;
            AppendQuoted(text, line.number);
            text += " wird aus dem Meldetext genommen"sv;
            Report();
        } else {
            faulty = CheckNumberField(line);
        }
    }
    // A positional number of five digits or more cannot meet any other.
    if (message.hasNumberMark || line.number.size() == kNumberFieldLength) {
        // Note looks up and records in one call, and repeats all name the first line. Empty fields
        // count as well: a second line with nothing behind the mark is a duplicate.
        if (const std::int64_t first = numbers_.Note(line.number, line.lineNo); first != 0) {
            std::string& text = Begin(line.lineNo, "duplicate-number");
            text += "Meldungsnummer "sv;
            AppendQuoted(text, line.number);
            text += " doppelt vergeben: Zeile "sv;
            AppendInt(text, first);
            text += " und Zeile "sv;
            AppendInt(text, line.lineNo);
            Report();
            faulty = true;
        }
    }
    // Fed whatever the number checks said; skipping a faulty line would shift the addresses that
    // follow.
    const auto address = layout_.Feed(line.line, line.lineNo);
    // A mark inside the comment did not set faulty, so its place is tested again here.
    if (address && !faulty && message.hasNumberMark && message.numberMarkPos < message.commentPos) {
        CheckPosition(line, *address);
    }
    CheckText(line);
}

// True when the field is faulty (a finding of its own).
bool SourceChecker::CheckNumberField(const WalkLine& line)
{
    const std::string_view field = line.number;
    // Reaches beyond the field to show digits that the field's fixed length cut off.
    const std::string_view rest =
        line.line.substr(line.message.numberMarkPos + kNumberMark.size());
    if (field.empty()) {
        Begin(line.lineNo, "number-format") += "Meldungsnummer fehlt: \"Stoer_\" steht am Zeilenende"sv;
        Report();
        return true;
    } else if (field.size() < kNumberFieldLength || !AllDigits(field)) {
        std::string& text = Begin(line.lineNo, "number-format");
        text += "Meldungsnummer "sv;
        AppendQuoted(text, field);
        text += " ist keine vierstellige Zahl"sv;
        Report();
        return true;
    } else if (rest.size() > kNumberFieldLength && IsDigit(rest[kNumberFieldLength])) {
        // "Stoer_12345" gives the field 1234 and one more digit in rest. The loop takes in the
        // whole run, so the finding can show 12345 cut to 1234.
        std::size_t end = kNumberFieldLength;
        while (end < rest.size() && IsDigit(rest[end])) {
            ++end;
        }
        std::string& text = Begin(line.lineNo, "number-format");
        text += "Meldungsnummer "sv;
        AppendQuoted(text, rest.substr(0, end));
        text += " wird auf "sv;
        AppendQuoted(text, field);
        text += " gekürzt"sv;
        Report();
        return true;
    }
    return false;
}

// Compares the number with the one that belongs to the BOOL's address by way of its trigger bit.
// Silent when they agree.
void SourceChecker::CheckPosition(const WalkLine& line, const BoolAddress& address)
{
    const std::string_view field = line.number;
    if (field.size() != kNumberFieldLength || !AllDigits(field)) {
        return;  // a finding of its own
    }
    // Leading zeros drop out: 0042 gives 0 + 0 + 40 + 2 = 42, which is compared as a number and
    // printed with four digits again.
    const std::int32_t number = (field[0] - '0') * 1000 + (field[1] - '0') * 100 + (field[2] - '0') * 10 +
                                (field[3] - '0');
    const std::int32_t expected = NumberOfTriggerBit(TriggerBitAt(address.byte, address.bit));
    if (number == expected) {
        return;
    }
    std::string& text = Begin(line.lineNo, "number-position");
    text += "Meldungsnummer "sv;
    AppendQuoted(text, field);
    text += " passt nicht zur Adresse DBX"sv;
    AppendInt(text, address.byte);
    text += '.';
    AppendInt(text, address.bit);
    text += ", deren Bit die Nummer "sv;
    text += FormatNumber4(expected);
    text += " trägt: im alten Panel zeigt dieses Feld den Text der Meldung "sv;
    text += FormatNumber4(expected);
    Report();
}

// Empty and placeholder exclude each other; the three tests after them are independent, so one
// text can yield several findings.
void SourceChecker::CheckText(const WalkLine& line)
{
    const std::string_view text = line.text;
    const std::string_view trimmed = TrimBlanks(text);
    if (trimmed.empty()) {
        Begin(line.lineNo, "empty-text") += "Meldetext ist leer"sv;
        Report();
    } else if (IsPlaceholder(trimmed)) {
        std::string& out = Begin(line.lineNo, "placeholder-text");
        out += "Meldetext ist noch der Platzhalter "sv;
        AppendQuoted(out, trimmed);
        Report();
    }
    if (text.find('"') != std::string_view::npos) {
        Begin(line.lineNo, "quote-in-text") =
            "Meldetext enthält ein Anführungszeichen (\"): in der Importdatei endet der Text dort";
        Report();
    }
    // The count, taken by CountBareLineFeeds for this same line, spares the search in the usual
    // case. The search is still needed, since the LF may lie outside the text.
    if (lineFeedsInLine_ > 0 && std::memchr(text.data(), '\n', text.size()) != nullptr) {
        Begin(line.lineNo, "lf-in-text") =
            "Meldetext enthält einen Zeilenvorschub (LF, 0A) ohne CR davor: die Konvertierung "
            "kopiert ihn, und in der Importdatei zerfällt der Datensatz dort in zwei Zeilen";
        Report();
    }
    // The view carries its length, so a zero byte does not end it and can be searched for.
    if (std::memchr(text.data(), '\0', text.size()) != nullptr) {
        Begin(line.lineNo, "nul-in-text") =
            "Meldetext enthält ein Nullbyte (00): die Konvertierung kopiert es, und in der "
            "Importdatei zerbricht der Datensatz daran";
        Report();
    }
}

// k is the message's position counted from 0, from which the number shown is derived. Runs at once
// when a mark has been seen before, else later from the waiting set.
void SourceChecker::ReportPositional(std::int64_t line, std::int64_t k)
{
    std::string& text = Begin(line, "positional-number");
    text += "Zeile ohne \"Stoer_\": die Meldungsnummer "sv;
    text += FallbackNumber(k);
    text += " ergibt sich nur aus der Position der Zeile"sv;
    Report();
}

void SourceChecker::CountBareLineFeeds(std::string_view line)
{
    // The reader took every CR and the LF behind it: what is left is bare.
    lastEndsInLineFeed_ = !line.empty() && line.back() == '\n';
    lineFeedsInLine_ = 0;
    const char* p = line.data();
    const char* const end = p + line.size();
    // p steps past each hit. Once nothing is left the length is 0, memchr returns null and the
    // loop ends.
    while ((p = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p))))) {
        ++lineFeedsInLine_;
        ++p;
    }
    bareLineFeeds_ += lineFeedsInLine_;
}

void SourceChecker::ScanEncoding(const WalkLine& walked)
{
    const std::string_view line = walked.line;
    if (walked.lineNo == 1 && line.substr(0, kByteOrderMark.size()) == kByteOrderMark) {
        byteOrderMark_ = true;
    }
    if (byteOrderMark_ || invalidUtf8_) {
        return;  // decided
    }
    for (std::size_t i = FindNonAscii(line); i != std::string_view::npos;
         i = FindNonAscii(line, i)) {
        const Utf8Char c = DecodeUtf8(line, i);
        if (!c.valid) {
            invalidUtf8_ = true;
            return;
        }
        if (firstSequenceLine_ == 0) {
            firstSequenceLine_ = walked.lineNo;
            // Copied, because Finish quotes it when this line is no longer at hand.
            firstSequence_ = std::string(line.substr(i, c.length));
        }
        i += c.length;
    }
}

// Opens the shared finding and returns its text, emptied but still owned by finding_. Fill it and
// call Report before the next Begin, which overwrites it.
std::string& SourceChecker::Begin(std::int64_t line, std::string_view code)
{
    finding_.line = line;
    // Runs of findings often share a code, which then need not be copied again.
    if (finding_.code != code) {
        finding_.code.assign(code);
    }
    finding_.text.clear();
    return finding_.text;
}

void SourceChecker::Report()
{
    sink_(finding_);
}

SourceCheckCounts CheckSource(const std::string& path, const FindingSink& sink, const PortalReading& portal)
{
    if (KindOfPortalFile(path) != PortalFileKind::None)
        return CheckPortalBlock(path, sink, portal);
    SourceCheckCounts counts;
    // The sink given to the checker counts first and then forwards, so the count needs no help
    // from the caller's sink.
    SourceChecker checker([&](const CheckFinding& finding) {
        ++counts.findings;
        sink(finding);
    });
    // A line of a declaration holds a text of at most 255 characters: a
    // longer one is refused rather than held.
    counts.exists = WalkSource(path, [&](const WalkLine& line) {
        checker.Feed(line);
        return true;
    }, kListLineLimit);
    // For a missing file, Finish would report a missing STRUCT although nothing was read.
    if (counts.exists) {
        checker.Finish();
        counts.messages = checker.Messages();
    }
    return counts;
}

SourceCheck CheckSource(const std::string& path, const PortalReading& portal)
{
    SourceCheck result;
    // push_back copies the finding, as the checker reuses its object for the next one.
    const SourceCheckCounts counts = CheckSource(
        path, [&](const CheckFinding& finding) { result.findings.push_back(finding); }, portal);
    result.exists = counts.exists;
    result.messages = counts.messages;
    return result;
}

}  // namespace velmar
