#include <gtest/gtest.h>


#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "cli_fixture.h"

namespace velmar::testing {
namespace {

class ImportNamesTest : public CliTest {
protected:
    // Every file of the test's folder with its bytes.
    std::map<std::string, std::string> FolderContents() const
    {
        std::map<std::string, std::string> contents;
        for (const auto& entry : std::filesystem::directory_iterator(folder_.Path()))
            contents[entry.path().filename().string()] = ReadBytes(entry.path().string());
        return contents;
    }
};

const std::string kSource = "  STRUCT\r\n   Stoer_0009 : BOOL ; //Text\r\n  END_STRUCT ;\r\n";
const std::string kRefused =
    "Nichts konvertiert: jede Quelle braucht eine eigene Importdatei, die keine andere "
    "Quelle ist (einzeln mit -o konvertieren).";

// A call whose imports would overwrite what it still needs is refused as a
// whole, before any file is written, with every clash named.
#ifndef _WIN32  // POSIX only: m.awl and m.AWL are one file on Windows, symbolic links need rights there
TEST_F(ImportNamesTest, ClashingBatchIsRefusedBeforeAnythingIsWritten)
{
    EnterFolder();
    for (const char* name : {"m.awl", "m.AWL", "n.awl", "n.txt", "a.awl", "p.awl", "q.awl",
                             "p.txt", "r.awl", "r.txt"})
        WriteBytes(name, kSource);
    ASSERT_EQ(link("p.txt", "q.txt"), 0);          // two import names, one file
    ASSERT_EQ(symlink("r.txt", "alias.awl"), 0);   // a source that is r.awl's import

    struct Case {
        std::vector<std::string> sources;
        std::vector<std::string> clashes;
    };
    const Case cases[] = {
        {{"m.awl", "m.AWL"}, {"m.awl und m.AWL ergeben dieselbe Importdatei m.txt"}},
        {{"n.awl", "n.txt"},
         {"Die Importdatei n.txt von n.awl ist zugleich die Quelle n.txt",
          "n.awl und n.txt ergeben dieselbe Importdatei n.txt"}},
        {{"a.awl", "b.awl", "./a.awl"}, {"a.awl und ./a.awl ergeben dieselbe Importdatei ./a.txt"}},
        {{"fehlt.awl", "fehlt.AWL"},
         {"fehlt.awl und fehlt.AWL ergeben dieselbe Importdatei fehlt.txt"}},
        {{"p.awl", "q.awl"}, {"p.awl und q.awl ergeben dieselbe Importdatei q.txt"}},
        {{"r.awl", "alias.awl"},
         {"Die Importdatei r.txt von r.awl ist zugleich die Quelle alias.awl"}},
    };
    const auto before = FolderContents();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sources.front() + " " + c.sources.back());
        std::vector<std::string> args{"convert"};
        args.insert(args.end(), c.sources.begin(), c.sources.end());
        for (const bool check : {false, true}) {
            if (check)
                args.push_back("--check");
            const Result r = Run(args);

            EXPECT_EQ(r.code, 2);
            EXPECT_EQ(r.out, "");
            std::vector<std::string> expected;
            for (const std::string& clash : c.clashes)
                expected.push_back("velmar-cli: " + clash);
            expected.push_back(kRefused);
            EXPECT_EQ(Lines(r.err), expected);
            EXPECT_EQ(FolderContents(), before);
        }
    }
}
#endif

TEST_F(ImportNamesTest, DistinctImportsAreConverted)
{
    EnterFolder();
    WriteBytes("a.awl", kSource);
    WriteBytes("b.awl", kSource);
    std::filesystem::create_hard_link("a.awl", "c.awl");  // one source twice, each to its own import

    const Result r = Run({"convert", "a.awl", "b.awl", "c.awl"});

    EXPECT_EQ(r.code, 0) << r.err;
    for (const char* import : {"a.txt", "b.txt", "c.txt"})
        EXPECT_EQ(ReadBytes(import), ":N: 0009\r\n:T: \"Text\"\r\n") << import;
}

}  // namespace
}  // namespace velmar::testing
