#include <gtest/gtest.h>

#include "engine/conversion.h"
#include "temp_dir.h"

namespace velmar {
namespace {

// The example fault-message DB and the import file written for it by hand.
TEST(Example, Db13ConvertsToItsImportFile)
{
    const std::string examples = VELMAR_EXAMPLES_DIR;
    testing::TempDir dir;
    const std::string out = dir.File("DB13.txt");
    Conversion conversion;
    ASSERT_EQ(conversion.OpenConversion(examples + "/DB13.AWL", out), 0);
    std::int32_t total = 0;
    while (conversion.Converting())
        total = conversion.ConvertStep();
    EXPECT_EQ(total, 64);
    EXPECT_EQ(testing::ReadBytes(out), testing::ReadBytes(examples + "/DB13.txt"));
}

}  // namespace
}  // namespace velmar
