/*
 * Writes small JSON lists and reads them with FromJson, which hands each message to a callback and
 * returns the block at the end. Rows are flattened to strings and the block or the refusal is
 * added last, so one comparison covers values, order and outcome.
 */
#include "export/json_list_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "table/table_error.h"
#include "temp_dir.h"

namespace velmar {
namespace {

using testing::TempDir;

TEST(JsonListReader, MessagesWithTheirBlockOrTheRefusal)
{
    // Refusals of the file's syntax or structure end with this hint; those about a value inside a
    // message do not.
    const std::string expected = "; erwartet wird eine Meldungsliste, wie Velmar sie als JSON schreibt";
    const struct {
        const char* name;
        std::string json;
        std::vector<std::string> rows;  // then "block: ..." or the refusal without the path
    } cases[] = {
        {"list",
         "{\"sources\": [{\"messages\": [\n{\"number\": \"1\", \"text\": \"Motor\", \"class\": \" \",\n"
         "\"translations\": {\"en-US\": \"Engine\"}, \"review\": [\"en-us\"]}], \"block\": \"DB 13\"}]}",
         {"2: 1 Motor DB 13 en-US=Engine review en-US", "block: DB 13"}},
        {"nulls", "{\"sources\": [{\"messages\": [{\"number\": \"1\", \"text\": null}], \"block\": null}]}",
         {"1: 1  ", "block: "}},
        {"no sources", "{\"x\": 1}", {": keine Meldungsliste, „sources“ fehlt" + expected}},
        {"array", "[1]", {": Zeile 1: keine Meldungsliste" + expected}},
        {"sources no list", "{\n\"sources\": {}}", {": Zeile 2: „sources“ ist keine Liste" + expected}},
        {"number no text", "{\"sources\": [{\"messages\": [\n{\"number\": 1}]}]}",
         {": Zeile 2: \"number\" ist kein Text"}},
        {"language twice", "{\"sources\": [{\"messages\": [{\"number\": \"1\", \"translations\": "
                           "{\"en-US\": \"a\", \"EN-us\": \"b\"}}]}]}",
         {": Zeile 1: \"translations\": die Sprache EN-us steht zweimal (auch „en-US“)"}},
        {"broken", "{\"sources\": [\n\n", {": Zeile 3: kein gültiges JSON (Byte 16)" + expected}},
        {"deep", "{\"sources\": [{\"x\": " + std::string(40, '[') + std::string(40, ']') + "}]}",
         {": Zeile 1: JSON tiefer als 32 Ebenen verschachtelt" + expected}},
    };
    TempDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.Write(std::string(c.name) + ".json", c.json);
        std::vector<std::string> rows;
        try {
            const std::string block = FromJson(path, [&](TextRow&& row) {
                std::string line = std::to_string(row.row) + ": " + row.number + " " + row.text + " " + row.block;
                for (const auto& [code, text] : row.translations)
                    line += " " + code + "=" + text;
                for (const std::string& code : row.review)
                    line += " review " + code;
                // The class is appended without a separator: a blank one must arrive empty, or the
                // trailing blank would break the comparison.
                rows.push_back(line + row.alarmClass);
            }, TextChoice{});
            rows.push_back("block: " + block);
        } catch (const TableError& e) {
            EXPECT_EQ(e.Path(), path);
            // The temporary path differs between runs, so it is cut off before comparing.
            rows.push_back(std::string(e.what()).substr(path.size()));
        }
        EXPECT_EQ(rows, c.rows);
    }
}

}  // namespace
}  // namespace velmar
