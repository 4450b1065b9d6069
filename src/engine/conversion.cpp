#include "engine/conversion.h"

#include "base/file_names.h"
#include "base/io_error.h"
#include "engine/message_line.h"

namespace velmar {

std::int32_t Conversion::OpenConversion(const std::string& awlName, const std::string& opName)
{
    return Open(awlName, &opName);
}

std::int32_t Conversion::OpenConversion(const std::string& awlName, StandardOutput)
{
    return Open(awlName, nullptr);
}

// `opName` null: the import goes to standard output.
std::int32_t Conversion::Open(const std::string& awlName, const std::string* opName)
{
    // Whatever an aborted earlier conversion left open goes first, so that
    // its import file can be created again.
    KeepStatus();
    sourceText_.Abandon();
    importText_.Abandon();
    converting_ = false;
    entered_ = false;
    messageCount_ = 0;
    refusal_ = {};
    sourceText_.SetPieceSize(pieceSize_);
    sourceText_.SetProbes(kMarkProbes);
    sourceText_.SetBeforeRefill([this] { KeepStatus(); });

    // Opening is the test; the name is looked at again only to say why it
    // failed, so that a caller that has checked the source does not pay twice.
    if (const int err = sourceText_.Open(awlName); err != 0) {
        if (IsFolder(awlName))
            refusal_.kind = OpenRefusal::SourceIsFolder;
        else if (!FileExists(awlName))
            refusal_.kind = OpenRefusal::SourceMissing;
        else
            refusal_ = {OpenRefusal::SourceUnreadable, err};
        return -1;
    }
    const FileId source = sourceText_.Identity();
    if (!opName) {
        if (StandardOutputId() == source) {
            sourceText_.Abandon();
            refusal_.kind = OpenRefusal::ImportIsSource;
            return -1;
        }
        importText_.AttachStandardOutput();
    } else if (const int err = importText_.Create(*opName, &source); err != 0) {
        sourceText_.Abandon();
        switch (importText_.LastRefusal()) {
        case TextWriter::Refusal::IsSame:
            refusal_.kind = OpenRefusal::ImportIsSource;
            break;
        case TextWriter::Refusal::ReadOnly:
            refusal_.kind = OpenRefusal::ImportReadOnly;
            break;
        case TextWriter::Refusal::IsFolder:
            refusal_.kind = OpenRefusal::ImportIsFolder;
            break;
        case TextWriter::Refusal::FolderMissing:
            refusal_.kind = OpenRefusal::ImportFolderMissing;
            break;
        default:
            refusal_ = {OpenRefusal::ImportNotCreatable, err};
            break;
        }
        return -1;
    }
    converting_ = true;
    return 0;
}

std::int32_t Conversion::ConvertStep()
{
    if (!converting_)
        return -2;
    try {
        return Step();
    } catch (...) {
        // The step stops at the failing operation; the files of this
        // conversion are given up and no further step runs on them.
        importText_.Abandon();
        sourceText_.Abandon();
        converting_ = false;
        throw;
    }
}

std::int32_t Conversion::Step()
{
    if (sourceText_.AtEnd()) {
        Finish();
        return messageCount_;
    }
    const std::int32_t r = messageCount_;
    // Before the declaration a line is only looked at, never written.
    sourceText_.SetReadBack(entered_);
    const std::string_view line = sourceText_.ReadLine();
    if (sourceText_.LineGoesOn()) {
        LongLine(line);
        return r;
    }
    Line(line, sourceText_.Hits());
    return r;
}

// A line held whole; false when it ends the conversion.
inline bool Conversion::Line(std::string_view line, const ProbeHits& hits)
{
    if (!entered_) {
        entered_ = Holds(line, kStructMark);
        return true;
    }
    const LineMarks marks = FindMarks(line, hits);
    if (marks.endStruct) {
        Finish();
        return false;
    }
    statusView_ = line;
    statusPending_ = true;
    if (marks.comment == std::string_view::npos)
        return true;
    if (messageCount_ >= messageLimit_)
        throw IoError::Own(kTooManyMessagesCode);
    ++messageCount_;
    // Both record lines straight into the writer's buffer: no copy of a
    // possibly long text.
    const std::string_view text = line.substr(marks.comment + kCommentMark.size());
    if (marks.number != std::string_view::npos) {
        importText_.WriteParts(std::string_view(":N: "),
                               line.substr(marks.number + kNumberMark.size(), kNumberFieldLength),
                               std::string_view("\r\n:T: \""), text, std::string_view("\"\r\n"));
    } else {
        importText_.WriteParts(std::string_view(":N: "), FallbackNumber(messageCount_ - 1),
                               std::string_view("\r\n:T: \""), text, std::string_view("\"\r\n"));
    }
    return true;
}

std::int32_t Conversion::ConvertRest()
{
    if (!converting_)
        return -2;
    try {
        while (converting_) {
            // The lines the buffer holds whole in one go, the others (and
            // the end) step by step.
            if (entered_)
                sourceText_.ReadBuffered([this](std::string_view line, const ProbeHits& hits) { return Line(line, hits); });
            if (converting_)
                Step();
        }
    } catch (...) {
        importText_.Abandon();
        sourceText_.Abandon();
        converting_ = false;
        throw;
    }
    return messageCount_;
}

// A line longer than a piece: its marks from one pass over the pieces, then
// its number and text read again, a piece at a time.
void Conversion::LongLine(std::string_view first)
{
    std::string status;
    if (entered_)
        status.assign(first);
    MarkSearch marks;
    std::uint64_t length = 0;
    for (std::string_view piece = first;; piece = sourceText_.ReadPiece()) {
        marks.Feed(piece, length);
        length += piece.size();
        if (!sourceText_.LineGoesOn())
            break;
    }
    if (!entered_) {
        entered_ = marks.structMark;
        return;
    }
    if (marks.endStructMark) {
        Finish();
        return;
    }
    statusLine_ = std::move(status);
    statusPending_ = false;
    if (marks.comment == MarkSearch::kNone)
        return;
    readBack_.resize(pieceSize_);
    const auto readBack = [&](std::uint64_t from, std::size_t size) {
        if (sourceText_.ReadBack(from, readBack_.data(), size) != size)
            throw IoError::Own(kSourceChangedCode);
        return std::string_view(readBack_.data(), size);
    };
    if (marks.number != MarkSearch::kNone) {
        const std::uint64_t at = marks.number + kNumberMark.size();
        StartMessage(readBack(at, at < length ? static_cast<std::size_t>(std::min<std::uint64_t>(
                                                    kNumberFieldLength, length - at))
                                              : 0));
    } else {
        StartMessage(FallbackNumber(messageCount_));
    }
    for (std::uint64_t at = marks.comment + kCommentMark.size(); at < length;) {
        const auto size = static_cast<std::size_t>(std::min<std::uint64_t>(readBack_.size(), length - at));
        importText_.Write(readBack(at, size));
        at += size;
    }
    importText_.Write("\"\r\n");
}

// The number line and the start of the text line.
void Conversion::StartMessage(std::string_view number)
{
    if (messageCount_ >= messageLimit_)
        throw IoError::Own(kTooManyMessagesCode);
    ++messageCount_;
    importText_.Write(":N: ");
    importText_.Write(number);
    importText_.Write("\r\n:T: \"");
}

void Conversion::KeepStatus() const
{
    if (!statusPending_)
        return;
    statusLine_.assign(statusView_);
    statusPending_ = false;
}

const std::string& Conversion::StatusLine() const
{
    KeepStatus();
    return statusLine_;
}

void Conversion::Finish()
{
    // The import file first, then the source. The import file replaces the
    // old one only if the source is still what was opened: a source written
    // meanwhile may have been read half old, half new.
    importText_.Close([this] {
        if (!sourceText_.Unchanged())
            throw IoError::Own(kSourceChangedCode);
    });
    sourceText_.Close();
    converting_ = false;
}

Conversion& Engine()
{
    static Conversion engine;
    return engine;
}

std::int32_t OpenConversion(const std::string& awlName, const std::string& opName)
{
    return Engine().OpenConversion(awlName, opName);
}

std::int32_t ConvertStep()
{
    return Engine().ConvertStep();
}

bool Converting()
{
    return Engine().Converting();
}

const std::string& StatusLine()
{
    return Engine().StatusLine();
}

std::int32_t OpenConversion(const std::string& awlName, StandardOutput to)
{
    return Engine().OpenConversion(awlName, to);
}

const RefusalReason& LastRefusal()
{
    return Engine().LastRefusal();
}

std::string RefusalText(const RefusalReason& reason)
{
    const auto why = [&reason] { return std::string(IoError::FromNative(reason.nativeError).what()); };
    switch (reason.kind) {
    case OpenRefusal::None:
        return "";
    case OpenRefusal::SourceMissing:
        return "Die AWL-Quelle existiert nicht";
    case OpenRefusal::SourceIsFolder:
        return "Die AWL-Quelle ist ein Ordner";
    case OpenRefusal::SourceUnreadable:
        return "Die AWL-Quelle kann nicht gelesen werden: " + why();
    case OpenRefusal::ImportIsSource:
        return "Die Importdatei ist die AWL-Quelle selbst";
    case OpenRefusal::ImportReadOnly:
        return RefusalText(TextWriter::Refusal::ReadOnly, "Die Importdatei", "der Importdatei");
    case OpenRefusal::ImportIsFolder:
        return RefusalText(TextWriter::Refusal::IsFolder, "Die Importdatei", "der Importdatei");
    case OpenRefusal::ImportFolderMissing:
        return RefusalText(TextWriter::Refusal::FolderMissing, "Die Importdatei", "der Importdatei");
    case OpenRefusal::ImportNotCreatable:
        return "Die Importdatei kann nicht erzeugt werden: " + why();
    }
    return "";
}

}  // namespace velmar
