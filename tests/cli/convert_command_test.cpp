/*
 * Checks convert from bytes to bytes: a source is written into the test's folder, the command
 * runs, and then files, exit code and both streams are compared. kSource and kImport are the
 * shared pair of input and expected import, on which most tests build. A refusal is checked by its
 * message and also by its target, which must be absent or unchanged. Tests with relative names
 * call EnterFolder first, because Path would put the folder in front of them. The system must
 * offer /proc, /dev/full and Unix sockets.
 */
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "cli_fixture.h"

namespace velmar::testing {
namespace {

// A fault-message DB as exported, cp1252 and CR LF; the initial values behind
// END_STRUCT are never read.
const std::string kSource =
    "DATA_BLOCK DB 13\r\n"
    "TITLE = St\xF6rmeldungen Linie 2\r\n"
    "VERSION : 0.1\r\n"
    "\r\n"
    "  STRUCT\r\n"
    "   Stoer_0009 : BOOL ; //Not-Aus bet\xE4tigt\r\n"
    "   Stoer_0010 : BOOL ; //\r\n"
    "   Reserve : BOOL ; // Sch\xFCtz \"K3\" klemmt\r\n"
    "   Leer : BOOL ;\r\n"
    "  END_STRUCT ;\r\n"
    "BEGIN\r\n"
    "   Stoer_0009 := FALSE; //nie gelesen\r\n"
    "END_DATA_BLOCK\r\n";

// Four declarations give three messages. Stoer_0010 has // with nothing behind it and becomes an
// empty text, while Leer has no // and is left out. Reserve carries no number and gets 0011, one
// above the 0010 before it. Its leading blank and its inner quotes are kept as they stand, and the
// umlauts stay single cp1252 bytes.
const std::string kImport =
    ":N: 0009\r\n"
    ":T: \"Not-Aus bet\xE4tigt\"\r\n"
    ":N: 0010\r\n"
    ":T: \"\"\r\n"
    ":N: 0011\r\n"
    ":T: \" Sch\xFCtz \"K3\" klemmt\"\r\n";

// Counts the entries of /proc/self/fd, one for each open descriptor of this process. The iterator
// holds a descriptor of its own while it counts, so the number by itself is too high by that one;
// compare two calls, where it cancels out.
int OpenFileCount()
{
    int count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
        ++count;
    return count;
}

using ConvertCommandTest = CliTest;

TEST_F(ConvertCommandTest, ReplacesImportWithoutQuestionAndReportsCount)
{
    WriteBytes(Path("db13.awl"), kSource);
    // An import with other content is already there, so the exact comparison below shows that it
    // was replaced and not appended to.
    WriteBytes(Path("db13.txt"), "alter Inhalt\r\n");

    const Result r = Run({"convert", Path("db13.awl"), "-o", Path("db13.txt")});

    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.out, "Konvertierung beendet, 3 Meldungen geschrieben.\n");
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(ReadBytes(Path("db13.txt")), kImport);
    EXPECT_EQ(ReadBytes(Path("db13.awl")), kSource);
}

TEST_F(ConvertCommandTest, MissingSourceIsReportedAndNothingCreated)
{
    // A folder with the name of a source is reported in the same words as a missing file.
    std::filesystem::create_directory(Path("ordner.awl"));
    for (const std::string name : {"fehlt.awl", "ordner.awl"}) {
        SCOPED_TRACE(name);
        const Result r = Run({"convert", Path(name), "-o", Path("ziel.txt")});

        EXPECT_EQ(r.code, 1);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, "Quelldatei " + Path(name) + " existiert nicht!\n");
        EXPECT_FALSE(Exists(Path("ziel.txt")));
    }
}

TEST_F(ConvertCommandTest, ImportThatCannotBeCreatedChangesNothingAndSaysWhy)
{
    WriteBytes(Path("db13.awl"), kSource);
    std::filesystem::create_directory(Path("ordner.txt"));
    WriteBytes(Path("schreibgeschuetzt.txt"), "Texte des Anwenders\r\n");
    // ASSERT rather than EXPECT: without the file mode or the link, the rows below would test a
    // different situation from the one they name.
    ASSERT_EQ(chmod(Path("schreibgeschuetzt.txt").c_str(), 0444), 0);
    // A hard link gives the same file a second, equally real name. Resolving paths cannot show
    // that the two are one, so this row needs a comparison of file identity.
    ASSERT_EQ(link(Path("db13.awl").c_str(), Path("zweiter-name.awl").c_str()), 0);

    const std::string isSource = "Die Importdatei ist die AWL-Quelle selbst.";
    struct Case {
        const char* what;
        std::string import;
        std::string content;  // expected afterwards; empty for the folder
        std::string reason;
    };
    // The longer path goes through ordner.txt and back, so it differs as text but leads to the
    // same source. The reasons are expected in UTF-8 (C3 BC for ü), unlike the cp1252 bytes of
    // kSource.
    const Case cases[] = {
        {"folder", Path("ordner.txt"), "", "Die Importdatei ist ein Ordner."},
        {"read-only file", Path("schreibgeschuetzt.txt"), "Texte des Anwenders\r\n",
         "Die Importdatei ist schreibgesch\xC3\xBCtzt."},
        {"the source itself", Path("db13.awl"), kSource, isSource},
        {"the source by another name", Path("zweiter-name.awl"), kSource, isSource},
        {"the source by a longer path", Path("ordner.txt/../db13.awl"), kSource, isSource},
        {"missing folder", Path("fehlt/db13.txt"), "", "Der Ordner der Importdatei existiert nicht."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Result r = Run({"convert", Path("db13.awl"), "-o", c.import});

        EXPECT_EQ(r.code, 1);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, "Konvertierung beendet mit code=-1\n" + c.reason + "\n");
        // Empty content stands for the folder and for the path in a missing folder; neither may be
        // a regular file afterwards.
        if (c.content.empty())
            EXPECT_FALSE(std::filesystem::is_regular_file(c.import));
        else
            EXPECT_EQ(ReadBytes(c.import), c.content);
    }
    EXPECT_TRUE(std::filesystem::is_directory(Path("ordner.txt")));
    // A directory iterator equals the end iterator when there is nothing to visit, so this states
    // that the folder is still empty.
    EXPECT_EQ(std::filesystem::directory_iterator(Path("ordner.txt")),
              std::filesystem::directory_iterator());
}

TEST_F(ConvertCommandTest, FullDiskEndsWithErrorTextAndLeavesNothingOpen)
{
    // Far more output than any write buffer holds, so a write-out fails
    // before the close.
    std::string source = "  STRUCT\r\n";
    // Each message takes 52 bytes in the import, 10 for its :N: line and 42 for its :T: line, so
    // 40000 of them make about 2 MB.
    for (int i = 0; i < 40000; ++i)
        source += "   Stoer_0001 : BOOL ; //F\xF6rderband 1 Motorschutz ausgel\xF6st\r\n";
    WriteBytes(Path("gross.awl"), source);
    const int openBefore = OpenFileCount();

    // On Linux /dev/full can be opened like a file, but writes to it fail with "no space left", so
    // no disk has to be filled.
    const Result r = Run({"convert", Path("gross.awl"), "-o", "/dev/full"});

    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "Zu wenig Speicherplatz.\n");
    // An equal count shows that the failed run closed both its source and its target.
    EXPECT_EQ(OpenFileCount(), openBefore);

    // The same source converts right after the failure, so no error state is carried into the next
    // run. The repeated number 0001 is not merged either: all 40000 lines count.
    const Result again = Run({"convert", Path("gross.awl"), "-o", Path("gross.txt")});
    EXPECT_EQ(again.code, 0);
    EXPECT_EQ(again.out, "Konvertierung beendet, 40000 Meldungen geschrieben.\n");
}

TEST_F(ConvertCommandTest, SeveralSourcesGoToTxtNamesAndFailuresDoNotStopTheRest)
{
    WriteBytes(Path("a.awl"), kSource);
    // This source ends without END_STRUCT and still gives its message. Its unusual extension is
    // replaced like .awl, which makes the target b.txt.
    WriteBytes(Path("b.quelle"), "  STRUCT\r\n   Stoer_0042 : BOOL ; //Luft\r\n");
    WriteBytes(Path("c.txt"), kSource);  // its own ".txt" name: cannot be converted

    const Result r = Run({"convert", Path("a.awl"), Path("fehlt.awl"), Path("c.txt"),
                          Path("b.quelle")});

    EXPECT_EQ(r.code, 1);
    // With several sources the arrow line comes before each attempt, so failed ones have it too
    // but no count line after it. The order is that of the arguments.
    EXPECT_EQ(Lines(r.out), (std::vector<std::string>{
                                Path("a.awl") + " --> " + Path("a.txt"),
                                "Konvertierung beendet, 3 Meldungen geschrieben.",
                                Path("fehlt.awl") + " --> " + Path("fehlt.txt"),
                                Path("c.txt") + " --> " + Path("c.txt"),
                                Path("b.quelle") + " --> " + Path("b.txt"),
                                "Konvertierung beendet, 1 Meldungen geschrieben.",
                            }));
    // The missing source takes one line and c.txt two, the code and its reason. The arrow lines
    // stay on standard output, so these lines alone must tell what failed.
    EXPECT_EQ(Lines(r.err), (std::vector<std::string>{
                                "Quelldatei " + Path("fehlt.awl") + " existiert nicht!",
                                "Konvertierung beendet mit code=-1",
                                "Die Importdatei ist die AWL-Quelle selbst.",
                            }));
    EXPECT_EQ(ReadBytes(Path("a.txt")), kImport);
    EXPECT_EQ(ReadBytes(Path("b.txt")), ":N: 0042\r\n:T: \"Luft\"\r\n");
    // The derived target of c.txt is c.txt itself, so a missing check would show here as a source
    // overwritten by its import.
    EXPECT_EQ(ReadBytes(Path("c.txt")), kSource);
    EXPECT_FALSE(Exists(Path("fehlt.txt")));
}

TEST_F(ConvertCommandTest, AllSourcesConvertedGiveExitZero)
{
    WriteBytes(Path("a.awl"), kSource);
    WriteBytes(Path("b.awl"), kSource);

    const Result r = Run({"convert", Path("a.awl"), Path("b.awl")});

    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(LastLine(r.out), "Konvertierung beendet, 3 Meldungen geschrieben.");
    EXPECT_EQ(ReadBytes(Path("b.txt")), kImport);
}

TEST_F(ConvertCommandTest, OneSourceWithoutOutputPrintsOnlyTheResult)
{
    // The name has two dots, and only the last part is replaced: db.13.awl becomes db.13.txt, not
    // db.txt.
    WriteBytes(Path("db.13.awl"), kSource);

    const Result r = Run({"convert", Path("db.13.awl")});

    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.out, "Konvertierung beendet, 3 Meldungen geschrieben.\n");
    EXPECT_EQ(ReadBytes(Path("db.13.txt")), kImport);
}

TEST_F(ConvertCommandTest, OutputWithSeveralSourcesIsAUsageError)
{
    WriteBytes(Path("a.awl"), kSource);
    WriteBytes(Path("b.awl"), kSource);

    const Result r = Run({"convert", Path("a.awl"), Path("b.awl"), "-o", Path("ziel.txt")});

    EXPECT_EQ(r.code, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("Aufruf: velmar-cli convert"), std::string::npos) << r.err;
    EXPECT_FALSE(Exists(Path("ziel.txt")));
    // The sources must not fall back to their derived names either; the whole call is refused
    // before the first conversion.
    EXPECT_FALSE(Exists(Path("a.txt")));
}

TEST_F(ConvertCommandTest, NamesBeginningWithADashAfterDoubleDash)
{
    // The names must really begin with a dash, and a path with the folder in front would not.
    EnterFolder();
    WriteBytes("-db13.awl", kSource);

    const Result toTxt = Run({"convert", "--", "-db13.awl"});
    // The dash name behind -o is taken as its value without help, while the source needs the
    // double dash to end the options.
    const Result toNamed = Run({"convert", "-o", "-import.txt", "--", "-db13.awl"});

    EXPECT_EQ(toTxt.code, 0) << toTxt.err;
    EXPECT_EQ(ReadBytes("-db13.txt"), kImport);
    EXPECT_EQ(toNamed.code, 0) << toNamed.err;
    EXPECT_EQ(ReadBytes("-import.txt"), kImport);
}

// When the import goes to standard output, the report goes to stderr so
// that standard output holds the import bytes alone.
TEST_F(ConvertCommandTest, ImportOnStandardOutputSendsTheReportToStderr)
{
    EnterFolder();
    WriteBytes("a.awl", kSource);
    WriteBytes("b.awl", kSource);
    struct Case {
        const char* what;
        std::string stdoutFile;  // the file that fd 1 is open on
        std::vector<std::string> args;
        std::string err;
    };
    const std::string done = "Konvertierung beendet, 3 Meldungen geschrieben.\n";
    // The second and fourth rows never mention standard output; the command has to notice that its
    // target is the file behind fd 1. In the fourth this holds for b.txt alone, yet the report on
    // a.awl goes to stderr as well, so the choice is made for the whole run.
    const Case cases[] = {
        {"-o -", "strich.txt", {"convert", "a.awl", "-o", "-"}, done},
        {"-o names that file", "ausgabe.txt", {"convert", "a.awl", "-o", "ausgabe.txt"}, done},
        {"-o /dev/stdout", "dev-stdout.txt", {"convert", "a.awl", "-o", "/dev/stdout"}, done},
        {"a derived name is that file", "b.txt", {"convert", "a.awl", "b.awl"},
         "a.awl --> a.txt\n" + done + "b.awl --> b.txt\n" + done},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Result r = RunWithStdoutTo(c.stdoutFile, c.args);

        EXPECT_EQ(r.code, 0);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, c.err);
        // A report line in this file would break the comparison, as would a second copy of the
        // import.
        EXPECT_EQ(ReadBytes(c.stdoutFile), kImport);
    }
}

// Standard output that is the source itself is refused like any other
// spelling of the source, and the source keeps its bytes.
TEST_F(ConvertCommandTest, StandardOutputThatIsTheSourceIsRefused)
{
    WriteBytes(Path("db13.awl"), kSource);

    // RunWithStdoutTo does not cut an existing file, so the source still has its bytes when the
    // command starts and the last check can tell whether convert touched it.
    const Result r = RunWithStdoutTo(Path("db13.awl"), {"convert", Path("db13.awl"), "-o", "-"});

    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "Konvertierung beendet mit code=-1\nDie Importdatei ist die AWL-Quelle selbst.\n");
    EXPECT_EQ(ReadBytes(Path("db13.awl")), kSource);
}

// A source that exists but cannot be opened says why, with the system's
// reason (a socket cannot be opened as a file, not even by root).
TEST_F(ConvertCommandTest, SourceThatCannotBeOpenedSaysWhy)
{
    const std::string socketPath = Path("quelle.sock");
    const int s = socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(s, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // sun_path is a short array of fixed size. The strict comparison leaves room for the closing
    // null, which the zero-filled address supplies, and a temporary folder with a long path stops
    // the test here instead of overrunning the array.
    ASSERT_LT(socketPath.size(), sizeof address.sun_path);
    std::copy(socketPath.begin(), socketPath.end(), address.sun_path);
    // It is bind that creates the entry in the file system; closing the socket does not remove it.
    ASSERT_EQ(bind(s, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);

    const Result r = Run({"convert", socketPath, "-o", Path("ziel.txt")});
    close(s);

    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.out, "");
    // Linux answers open on a socket with ENXIO. The number is taken from the header, not written
    // out.
    EXPECT_EQ(r.err, "Konvertierung beendet mit code=-1\n"
                     "Die AWL-Quelle kann nicht gelesen werden: E/A-Fehler " +
                         std::to_string(ENXIO) + ".\n");
    EXPECT_FALSE(Exists(Path("ziel.txt")));
}

// A source read as one line for want of CR gives 0 messages and a hint how
// to fix it; other empty results get none.
TEST_F(ConvertCommandTest, LfOnlyLineEndsGetAHint)
{
    const std::string hint =
        "Hinweis: " + Path("db.awl") +
        " hat nur LF als Zeilenende und wird daher als eine einzige Zeile gelesen. Die Quelle "
        "mit CR LF speichern (z. B. mit unix2dos) und erneut konvertieren.\n";
    // No message read: refused with its reason, nothing written.
    const std::string noComment = "keine Zeile der Deklaration hat einen Kommentar mit //, jede Meldung ist einer";
    const std::string noStruct = "keine Zeile enthält STRUCT, die Datei ist keine AWL-Quelle eines Meldungs-DBs";
    struct Case {
        const char* what;
        std::string source;
        std::string reason;
        std::string hint;
    };
    // In the first row the // comment does not count: without CR the whole text is one line, the
    // one with STRUCT, and no declaration line follows. Behind Ctrl-Z a CR LF does not count as a
    // line end, so the hint stays. A single CR LF before it is enough to drop the hint, as in the
    // row with LF inside a CR line.
    const Case cases[] = {
        {"LF only", "DATA_BLOCK DB 1\n  STRUCT\n   Stoer_0009 : BOOL ; //Text\n  END_STRUCT ;\n", noComment, hint},
        {"LF only, no declaration", "DATA_BLOCK DB 1\nBEGIN\n", noStruct, hint},
        {"LF only behind Ctrl-Z", "a\nb\x1A\r\n", noStruct, hint},
        {"CR LF, empty declaration", "  STRUCT\r\n  END_STRUCT ;\r\n", noComment, ""},
        {"one line, no line end", "  STRUCT", noComment, ""},
        {"LF inside a CR line", "  STRUCT\n  END_STRUCT ;\r\n", noComment, ""},
        {"empty", "", "die Datei ist leer", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The rows share one source name, so each overwrites the last; db.txt must stay absent
        // throughout, or a later row would find it.
        WriteBytes(Path("db.awl"), c.source);

        const Result r = Run({"convert", Path("db.awl")});

        // No message is a refusal with 2, whereas a missing or unopenable source gives 1.
        EXPECT_EQ(r.code, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, Path("db.awl") + ": keine Meldung: " + c.reason + ". Nichts geschrieben.\n" + c.hint);
        EXPECT_FALSE(Exists(Path("db.txt")));
    }
}

}  // namespace
}  // namespace velmar::testing
