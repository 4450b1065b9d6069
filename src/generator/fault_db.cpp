/*
 * Builds the AWL source of a DB of BOOL fault bits and reports the outcome as a small result
 * number. The public functions set up a TextWriter and share one path, which creates the target,
 * streams the block line by line and closes it. Declarations and initial values run over the same
 * positions, so both sections name the same fields in the same order. The variant that keeps
 * messages first looks whether the target already holds some, because the writer has to know the
 * name for the previous content before the target is created.
 */
#include "generator/fault_db.h"

#include "base/io_error.h"
#include "base/numbers.h"
#include "base/text_writer.h"
#include "engine/db_layout.h"
#include "engine/message_list.h"

namespace velmar {

namespace {

// Fields go out by position, not by number: MessageNumber gives the number at position k, and the
// two orders differ, as position 9991 holding Stoer_10000 shows. Texts are looked up by that
// number, never by k.
void WriteDeclarations(TextWriter& out, std::int32_t fieldCount, const FieldTexts& texts)
{
    std::string line;
    for (std::int32_t k = 0; k < fieldCount; ++k) {
        const std::int32_t n = MessageNumber(k);
        const std::string number = FormatNumber4(n);
        line.assign("   Stoer_").append(number).append(" : BOOL ; //");
        if (const auto text = texts.find(n); text != texts.end())
            line.append(text->second);
        else
            line.append("res ").append(number);
        out.WriteLine(line);
    }
}

void WriteInitialValues(TextWriter& out, std::int32_t fieldCount)
{
    std::string line;
    for (std::int32_t k = 0; k < fieldCount; ++k) {
        line.assign("   Stoer_").append(FormatNumber4(MessageNumber(k))).append(" := FALSE;");
        out.WriteLine(line);
    }
}

void WriteBlock(TextWriter& out, const std::string& blockName, std::int32_t fieldCount,
                const FieldTexts& texts)
{
    out.WriteLine("DATA_BLOCK " + blockName);
    out.WriteLine("TITLE = ");
    out.WriteLine("VERSION : 0.1");
    out.WriteLine("");
    out.WriteLine("");
    out.WriteLine("  STRUCT");
    WriteDeclarations(out, fieldCount, texts);
    out.WriteLine("  END_STRUCT ;");
    out.WriteLine("BEGIN");
    WriteInitialValues(out, fieldCount);
    out.WriteLine("END_DATA_BLOCK");
}

// A file that cannot be read as a source is kept too: what it holds is
// unknown. A device or FIFO holds no source to keep, and reading one could
// take what it gives without end.
bool HoldsMessages(const std::string& fileName)
{
    if (!IsRegularFile(fileName))
        return false;
    try {
        // The callback drops each message, since just the count decides. A readable file without
        // messages gives false, so it is replaced and no .bak is made.
        return ReadMessageList(fileName, [](const ListedMessage&) {}, kListLineLimit).messages > 0;
    } catch (const std::exception&) {
        return true;
    }
}

std::int32_t Write(TextWriter& out, const std::string& fileName, const std::string& blockName,
                   std::int32_t fieldCount, const FieldTexts& texts)
{
    if (out.Create(fileName) != 0)
        return 2;
    // Close stands inside the try, so an error that shows up on closing gives 3 just as a failed
    // write does.
    try {
        WriteBlock(out, blockName, fieldCount, texts);
        out.Close();
    } catch (const IoError&) {
        // Closing on this path may fail as well; that error goes to the
        // caller.
        out.Close();
        return 3;
    }
    return 0;
}

}  // namespace

std::int32_t WriteFaultDb(const std::string& fileName, const std::string& blockName,
                          std::int32_t fieldCount)
{
    return WriteFaultDb(fileName, blockName, fieldCount, FieldTexts{});
}

std::int32_t WriteFaultDb(const std::string& fileName, const std::string& blockName,
                          std::int32_t fieldCount, const FieldTexts& texts)
{
    TextWriter out;
    return Write(out, fileName, blockName, fieldCount, texts);
}

std::string PreviousVersionName(const std::string& fileName)
{
    return fileName + ".bak";
}

std::int32_t WriteFaultDbKeepingMessages(const std::string& fileName, const std::string& blockName,
                                         std::int32_t fieldCount, const FieldTexts& texts, bool& kept)
{
    TextWriter out;
    if (HoldsMessages(fileName))
        out.KeepPreviousAs(PreviousVersionName(fileName));
    const std::int32_t result = Write(out, fileName, blockName, fieldCount, texts);
    // An IoError that leaves Write skips this line, and `kept` then still has the caller's value.
    kept = result == 0 && out.KeptPrevious();
    return result;
}

}  // namespace velmar
