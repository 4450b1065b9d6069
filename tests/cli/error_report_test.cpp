// What every command says of a failure: one line per kind of error, the
// file before the errors that do not name it, the option that mends it.

#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <sstream>
#include <stdexcept>
#include <string>

#include "base/io_error.h"
#include "base/numbers.h"
#include "base/text_reader.h"
#include "cli/error_report.h"
#include "table/table_error.h"
#ifdef VELMAR_HAS_EXPORT
#include "export/message_table.h"
#endif

namespace velmar::testing {
namespace {

// Runs fail and turns what it throws into a Failure. CurrentFailure is handed only the file, so it
// has to be called inside the handler, while the exception is still the current one.
Failure FailureOf(const std::function<void()>& fail, const std::string& file = {})
{
    try {
        fail();
    } catch (...) {
        return CurrentFailure(file);
    }
    // ADD_FAILURE records the failure and goes on, which a function that returns a value needs:
    // the fatal gtest macros return without one. The empty Failure then fails the caller's
    // comparisons too.
    ADD_FAILURE() << "nothing thrown";
    return {};
}

TEST(ErrorReport, EachErrorItsLine)
{
    // The file is put in front only where the error does not name one itself: IoError with
    // "out.csv" gives "out.csv: Datenträger voll.", while the TableError for t.xlsx keeps its own
    // name and drops "out.csv". An I/O message gets its full stop here, a table's refusal does
    // not. Of these cases only NoMessagesError sets nothing, and only bad_alloc and logic_error
    // set unexpected.
    const struct {
        const char* name;
        std::function<void()> fail;
        std::string file;
        std::string line;
        bool nothing;
        bool unexpected;
    } cases[] = {
        {"a table's refusal with the option that mends it",
         [] { throw TableError("t.xlsx", "kein Blatt „X“", UserSetting::Sheet); }, "out.csv",
         "t.xlsx: kein Blatt „X“ (--sheet)", false, false},
        {"a table's refusal at its line", [] { throw TableError("t.csv", 3, "keine Nummer"); }, "",
         "t.csv: Zeile 3: keine Nummer", false, false},
#ifdef VELMAR_HAS_EXPORT
        {"the core's refusal with the option",
         [] { throw ExportError("der Baustein nennt keine DB-Nummer", UserSetting::DbNumber); }, "x.xlsx",
         "der Baustein nennt keine DB-Nummer (--db)", false, false},
        {"no message at all", [] { throw NoMessagesError("s.awl: keine Meldung\nNichts geschrieben."); }, "",
         "s.awl: keine Meldung\nNichts geschrieben.", true, false},
#endif
        {"an I/O error names the file", [] { throw IoError(101, "Datenträger voll"); }, "out.csv",
         "out.csv: Datenträger voll.", false, false},
        {"an I/O error of no one file", [] { throw IoError(101, "Datenträger voll"); }, "", "Datenträger voll.", false,
         false},
        {"a line too long names its line, the report the file",
         [] { throw LineTooLongError("Zeile 7: Zeile länger als 1 MiB"); }, "s.awl",
         "s.awl: Zeile 7: Zeile länger als 1 MiB", false, false},
        {"a length that is no number", [] { throw ConvertError("x"); }, "",
         "'x' ist kein gültiger Integerwert.", false, false},
        {"an error that names itself", [] { throw std::runtime_error("Datei b.csv existiert nicht!"); }, "o.csv",
         "Datei b.csv existiert nicht!", false, false},
        {"memory", [] { throw std::bad_alloc(); }, "o.csv", WithFullStop(kOutOfMemoryText), false, true},
        {"a fault of the program", [] { throw std::logic_error("kaputt"); }, "", "kaputt.", false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Failure f = FailureOf(c.fail, c.file);
        EXPECT_EQ(f.line, c.line);
        EXPECT_EQ(f.nothing, c.nothing);
        EXPECT_EQ(f.unexpected, c.unexpected);
    }
}

TEST(ErrorReport, ReportedWritesTheLineAndGoesOn)
{
    // One stream and one Failure serve the calls in turn, so the stream must still be empty after
    // the successful call for the later comparison to hold exactly one line.
    std::ostringstream err;
    Failure failure;
    EXPECT_TRUE(Reported(err, "o.csv", [] {}, &failure));
    EXPECT_EQ(err.str(), "");
    EXPECT_FALSE(Reported(err, "o.csv", [] { throw IoError(5, "Zugriff verweigert"); }, &failure));
    EXPECT_EQ(err.str(), "o.csv: Zugriff verweigert.\n");
    EXPECT_EQ(failure.line, "o.csv: Zugriff verweigert.");
    // What is no error of the program's goes on to the caller.
    struct Enough {};
    // Enough derives from no exception class and must come out of Reported as itself. The call
    // also leaves out the Failure pointer, which is optional.
    EXPECT_THROW(Reported(err, "", [] { throw Enough{}; }), Enough);
}

}  // namespace
}  // namespace velmar::testing
