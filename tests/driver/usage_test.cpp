#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <sys/wait.h>

// The program starts and ends with status 1 when given nothing to convert.
TEST(Driver, NoArgumentsIsAFailure) {
    std::string cmd = std::string(PEL_BINARY) + " >/dev/null 2>&1";
    int rc = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(rc));
    EXPECT_EQ(WEXITSTATUS(rc), 1);
}
