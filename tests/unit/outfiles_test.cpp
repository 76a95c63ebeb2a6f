// Section files: the private directory that holds them for the life of the run.
#include <gtest/gtest.h>

#include <string>

#include "core/outfiles.h"
#include "platform/host.h"

namespace {
TEST(SectionFiles, ForkedChildThatEndsLeavesTheDirectoryToItsParent) {
    section_stream s;
    ASSERT_NE(open_tmpfile(s), nullptr);
    const std::string dir = section_directory();
    ASSERT_TRUE(host_is_directory(dir));
    // The child inherits the exit routines; its end must not remove the parent's files.
    EXPECT_EXIT(host_exit(3), testing::ExitedWithCode(3), "");
    EXPECT_TRUE(host_is_directory(dir));
    EXPECT_EQ(section_directory(), dir);
    section_stream t;
    EXPECT_NE(open_tmpfile(t), nullptr);
    close_tmpfile(t);
    close_tmpfile(s);
}
}  // namespace
