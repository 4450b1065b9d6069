#include "engine/conversion.h"

#include "base/file_names.h"
#include "base/io_error.h"

namespace velmar {

std::int32_t Conversion::OpenConversion(const std::string& awlName, const std::string& opName)
{
    // Whatever an aborted earlier conversion left open goes first, so that
    // its import file can be created again.
    sourceText_.Abandon();
    importText_.Abandon();
    converting_ = false;
    messageCount_ = 0;
    walk_.Reset();

    if (!FileExists(awlName) || sourceText_.Open(awlName) != 0)
        return -1;
    const FileId source = sourceText_.Identity();
    if (importText_.Create(opName, &source) != 0) {
        sourceText_.Abandon();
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
    ++messageCount_;

    recordLine_.assign(":N: ");
    recordLine_.append(message.number);
    importText_.WriteLine(recordLine_);

    // The text line goes out in pieces: no copy of a possibly long text.
    importText_.Write(":T: \"");
    importText_.Write(message.text);
    importText_.WriteLine("\"");
}

void Conversion::Finish()
{
    // The import file first, then the source.
    importText_.Close();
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

}  // namespace velmar
