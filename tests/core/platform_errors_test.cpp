// The conditions the code above the platform recognises, and their rows in
// the I/O error table, alike on every platform.

#include "base/platform.h"

#include <gtest/gtest.h>

namespace velmar::testing {
namespace {

using platform::Condition;

TEST(PlatformErrorsTest, EachConditionIsItselfAndNoOther)
{
    const Condition all[] = {Condition::NotFound,  Condition::AccessDenied, Condition::IsFolder,
                             Condition::Busy,      Condition::BadHandle,    Condition::IoFailure,
                             Condition::AlreadyExists};
    for (const Condition c : all) {
        EXPECT_NE(platform::ErrorOf(c), 0) << static_cast<int>(c);
        EXPECT_FALSE(platform::Is(0, c)) << "success is no " << static_cast<int>(c);
        for (const Condition other : all)
            EXPECT_EQ(platform::Is(platform::ErrorOf(c), other), c == other)
                << static_cast<int>(c) << " as " << static_cast<int>(other);
    }
}

TEST(PlatformErrorsTest, TheTableRowsOfTheConditions)
{
    EXPECT_EQ(platform::IoErrorCode(0), 0);
    EXPECT_EQ(platform::IoErrorCode(platform::ErrorOf(Condition::NotFound)), 2);
    EXPECT_EQ(platform::IoErrorCode(platform::ErrorOf(Condition::AccessDenied)), 5);
    // A folder where a file is needed is an access refused.
    EXPECT_EQ(platform::IoErrorCode(platform::ErrorOf(Condition::IsFolder)), 5);
}

}  // namespace
}  // namespace velmar::testing
