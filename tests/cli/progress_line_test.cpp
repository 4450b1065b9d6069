/*
 * Feeds a progress counter thousands of rows, first straight into a string stream, then through
 * whole generate and diff runs. The direct test fixes the exact characters written at a terminal
 * and the cases of silence. The runs check that the option leaves standard error empty and the
 * normal output in place.
 */
#include "cli/progress_line.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "cli_fixture.h"

namespace velmar::testing {
namespace {

// At a terminal: the count every 1024 rows once shown, blanked at the end;
// elsewhere, or before its time, nothing.
TEST(ProgressLine, CountsAtATerminalAndBlanksItsLine)
{
    std::ostringstream shown;
    {
        // The inner scope destroys the line before the stream is read, because the blanking is
        // written at its end of life.
        ProgressLine line(shown, true, std::chrono::milliseconds(0));
        for (int i = 0; i < 3000; ++i)
            line.Tick();
    }
    const std::string blank = "\r" + std::string(std::string("1024 Zeilen gelesen").size(), ' ') + "\r";
    EXPECT_EQ(shown.str(), "\r1024 Zeilen gelesen" + blank);

    for (const bool terminal : {false, true}) {
        std::ostringstream quiet;
        {
            // Even at a terminal 3000 rows pass long before the hour is up; what was never shown
            // is not blanked either, so not even a \r may appear.
            ProgressLine line(quiet, terminal, std::chrono::hours(1));
            for (int i = 0; i < 3000; ++i)
                line.Tick();
        }
        EXPECT_EQ(quiet.str(), "") << terminal;
    }
}

using ProgressOptionTest = CliTest;

// Standard error into a pipe or file, as here: --progress adds nothing.
TEST_F(ProgressOptionTest, NothingExtraWhereStandardErrorIsNoTerminal)
{
    std::string rows = "Nummer;Text\r\n";
    // 5000 rows go well past the 1024 at which a count can first appear.
    for (int i = 1; i <= 5000; ++i)
        rows += std::to_string(i) + ";Meldung\r\n";
    WriteBytes(Path("t.csv"), rows);
    WriteBytes(Path("u.csv"), rows + "5001;neu\r\n");
    const Result generated =
        Run({"generate", "--progress", "--texts", Path("t.csv"), "--name", "DB7", Path("db.awl")});
    EXPECT_EQ(generated.code, 0) << generated.err;
    EXPECT_EQ(generated.out, Path("db.awl") + "  Datei wurde erzeugt\n");
    EXPECT_EQ(generated.err, "");
    const Result compared = Run({"diff", "--progress", Path("t.csv"), Path("u.csv")});
    EXPECT_EQ(compared.code, 1);
    EXPECT_EQ(compared.out, "+ 5001 \"neu\"\n1 hinzugefügt, 0 entfernt, 0 geändert, 5000 gleich\n");
    EXPECT_EQ(compared.err, "");
}

}  // namespace
}  // namespace velmar::testing
