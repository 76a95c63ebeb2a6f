// Section streams: text kept apart from the output files until it is appended to one.
#include <gtest/gtest.h>

#include <dirent.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "captured_stream.h"
#include "core/outfiles.h"
#include "platform/host.h"

namespace {
size_t entries_in(const std::string& dir) {
    size_t n = 0;
    if (DIR* d = opendir(dir.c_str())) {
        while (readdir(d) != nullptr) ++n;
        closedir(d);
    }
    return n;
}

TEST(SectionStreams, AppendCopiesTheWholeTextSoFarAndLeavesNoFile) {
    // Nothing goes to the temporary-files directory.
    const std::string dir = host_make_private_dir("coder_sections_");
    ASSERT_FALSE(dir.empty());
    const char* old_tmpdir = std::getenv("TMPDIR");
    const std::string saved = old_tmpdir != nullptr ? old_tmpdir : "";
    setenv("TMPDIR", dir.c_str(), 1);
    captured result;
    FILE* out = result.file();

    section_stream a, b;
    ASSERT_NE(open_tmpfile(a), nullptr);
    ASSERT_NE(open_tmpfile(b), nullptr);
    EXPECT_NE(a.f, b.f);
    append_file(out, a.f);  // empty: nothing
    std::fprintf(a.f, "first %d\n", 1);
    std::fprintf(b.f, "other\n");
    append_file(out, a.f);
    std::fprintf(a.f, "second\n");  // later text goes on after the earlier
    append_file(out, a.f);          // and the whole of it is copied again
    append_file(out, b.f);
    // Large texts come through whole.
    std::string big;
    for (int i = 0; i < 20000; ++i) big += "line " + std::to_string(i) + "\n";
    std::fputs(big.c_str(), b.f);
    append_file(out, b.f);
    close_tmpfile(a);
    close_tmpfile(b);
    EXPECT_EQ(a.f, nullptr);
    EXPECT_TRUE(a.name.empty());
    close_tmpfile(a);  // a second close is harmless

    EXPECT_EQ(result.text(), "first 1\nfirst 1\nsecond\nother\nother\n" + big);
    EXPECT_EQ(entries_in(dir), 2u);  // "." and ".."
    if (old_tmpdir != nullptr)
        setenv("TMPDIR", saved.c_str(), 1);
    else
        unsetenv("TMPDIR");
    host_remove_tree(dir);
}

std::string file_text(const std::string& path) {
    std::string s;
    return host_read_file(path, s) ? s : "(unreadable)";
}

// Output files have buffers of their own: the position stays right across many buffer
// flushes, the whole text reaches the file at the close, and a file still open when the
// process exits is flushed whole too (the exit flushes it after static objects are gone).
TEST(OutputFiles, KeepTheirPositionAndEveryByte) {
    const std::string dir = host_make_private_dir("coder_outputs_");
    ASSERT_FALSE(dir.empty());
    const std::string path = dir + "/out.c";
    FILE* f = nullptr;
    ASSERT_TRUE(create_output_file(&f, path));
    std::string written;
    for (int i = 0; i < 30000; ++i) {
        const std::string line = "   /* line " + std::to_string(i) + " */\n";
        std::fputs(line.c_str(), f);
        written += line;
        if (i % 997 == 0) {
            ASSERT_EQ(std::ftell(f), static_cast<long>(written.size())) << i;
        }
    }
    EXPECT_EQ(std::ftell(f), static_cast<long>(written.size()));
    close_stream(&f);
    EXPECT_EQ(f, nullptr);
    EXPECT_EQ(file_text(path), written);

    const std::string open_at_exit = dir + "/open.c";
    EXPECT_EXIT(
        {
            FILE* g = nullptr;
            if (!create_output_file(&g, open_at_exit)) std::_Exit(3);
            std::fputs("left open\n", g);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(file_text(open_at_exit), "left open\n");
    host_remove_tree(dir);
}
}  // namespace
