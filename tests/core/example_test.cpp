#include <gtest/gtest.h>

#include "engine/conversion.h"
#include "temp_dir.h"

namespace velmar {
namespace {

// The example fault-message DBs and the import files written for them by
// hand: DB13 numbered by its "Stoer_" names, DB14 by position alone.
TEST(Example, EachConvertsToItsImportFile)
{
    const std::string examples = VELMAR_EXAMPLES_DIR;
    const struct {
        const char* name;
        std::int32_t messages;
    } cases[] = {{"DB13", 64}, {"DB14", 24}};
    for (const auto& c : cases) {
        testing::TempDir dir;
        const std::string out = dir.File("import.txt");
        Conversion conversion;
        ASSERT_EQ(conversion.OpenConversion(examples + "/" + c.name + ".AWL", out), 0) << c.name;
        std::int32_t total = 0;
        while (conversion.Converting())
            total = conversion.ConvertStep();
        EXPECT_EQ(total, c.messages) << c.name;
        EXPECT_EQ(testing::ReadBytes(out), testing::ReadBytes(examples + "/" + c.name + ".txt")) << c.name;
    }
}

}  // namespace
}  // namespace velmar
