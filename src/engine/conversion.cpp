#include "engine/conversion.h"

#include "base/file_names.h"
#include "base/io_error.h"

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
    sourceText_.Abandon();
    importText_.Abandon();
    converting_ = false;
    messageCount_ = 0;
    walk_.Reset();
    refusal_ = {};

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
    const WalkLine& line = walk_.Feed(sourceText_.ReadLine());
    const std::int32_t r = messageCount_;
    switch (line.kind) {
    case LineKind::BeforeDeclaration:
    case LineKind::Entered:
        break;
    case LineKind::Ended:
        Finish();
        break;
    case LineKind::Plain:
        statusLine_.assign(line.line);
        break;
    case LineKind::Message:
        statusLine_.assign(line.line);
        WriteMessage(line);
        break;
    }
    return r;
}

void Conversion::WriteMessage(const WalkLine& message)
{
    if (messageCount_ >= messageLimit_)
        throw IoError::Own(kTooManyMessagesCode);
    ++messageCount_;

    // Both record lines go out in pieces straight into the writer's buffer:
    // no copy of a possibly long text.
    importText_.Write(":N: ");
    importText_.Write(message.number);
    importText_.Write("\r\n:T: \"");
    importText_.Write(message.text);
    importText_.Write("\"\r\n");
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
        return "Die Importdatei ist schreibgeschützt";
    case OpenRefusal::ImportIsFolder:
        return "Die Importdatei ist ein Ordner";
    case OpenRefusal::ImportFolderMissing:
        return "Der Ordner der Importdatei existiert nicht";
    case OpenRefusal::ImportNotCreatable:
        return "Die Importdatei kann nicht erzeugt werden: " + why();
    }
    return "";
}

}  // namespace velmar
