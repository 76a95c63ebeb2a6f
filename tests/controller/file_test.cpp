// The file layer: the write cache, guarded closing, log roll-over, attributes,
// directory operations and the confinement of every name to the file root.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "helpers.h"

namespace fs = std::filesystem;
using testing_support::ConsoleCapture;
using testing_support::TempRoot;

extern "C" {
// Calls the QXOS file functions with controller names and checks the outcome twice: by their
// return values and on the host's files below a TempRoot, which read_host, write_host and size_of
// reach without going through the layer. The write cache is a single global buffer, with its owner
// in W_cacheFileHandle and its fill in _cacheIndex, so the fixture flushes and frees it before
// each test. Return values have no common meaning: writes, closes and renames give 1 for success,
// while seeks, attribute changes and new directories give 0. Opening a file for reading gives a
// handle above 2, or 0 when it fails.
extern int32_t _cacheIndex;
extern int W_cacheFileHandle;
extern int HeadEvent;
extern int TailEvent;
extern AppEventBuffer EventSharedMem;
}

namespace {

// A missing file reads as an empty string; use size_of to tell it from an empty file.
std::string read_host(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void write_host(const std::string &path, const std::string &text) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// Gives -1 for a missing file, so that 0 means a file that exists and is empty.
long size_of(const std::string &path) {
    std::error_code ec;
    const auto n = fs::file_size(path, ec);
    return ec ? -1 : static_cast<long>(n);
}

class FileLayer : public ::testing::Test {
protected:
    void SetUp() override {
        // Flush while the handle still names the cache's file, then free the cache; the next
        // QXOS_CreateFileWrite can take it only when no file owns it.
        QXOS_FlushCache();
        W_cacheFileHandle = 0;
        _cacheIndex = 0;
    }
    TempRoot root_;
};

}  // namespace

TEST_F(FileLayer, CacheHoldsWritesBelowItsSize) {
    const int fd = QXOS_CreateFileWrite("cached.bin");
    ASSERT_GT(fd, 2);
    EXPECT_EQ(W_cacheFileHandle, fd);
    const std::vector<char> big(131072, 'a');
    // 131071 bytes are one short of the cache's 131072, so they stay in memory and the host file
    // is still empty.
    EXPECT_EQ(QXOS_WriteFile(fd, big.data(), 131071), 1);
    EXPECT_EQ(_cacheIndex, 131071);
    EXPECT_EQ(size_of(root_.app("cached.bin")), 0);
    QXOS_FlushCache();
    EXPECT_EQ(size_of(root_.app("cached.bin")), 131071);
    EXPECT_EQ(_cacheIndex, 0);
    // A whole cache's worth goes straight to the file.
    EXPECT_EQ(QXOS_WriteFile(fd, big.data(), 131072), 1);
    EXPECT_EQ(_cacheIndex, 0);
    EXPECT_EQ(size_of(root_.app("cached.bin")), 131071 + 131072);
    EXPECT_EQ(QXOS_CloseFile(fd), 1);
    EXPECT_EQ(W_cacheFileHandle, 0);
}

TEST_F(FileLayer, FullCacheIsWrittenBeforeItTakesMore) {
    const int fd = QXOS_CreateFileWrite("log.txt");
    ASSERT_GT(fd, 2);
    const std::string first(131000, 'x');
    const std::string second(100, 'y');
    ASSERT_EQ(QXOS_WriteFile(fd, first.data(), static_cast<int>(first.size())), 1);
    // 131000 + 100 would pass 131072, so the first piece is written out to make room and only the
    // second stays in the cache.
    ASSERT_EQ(QXOS_WriteFile(fd, second.data(), static_cast<int>(second.size())), 1);
    EXPECT_EQ(read_host(root_.app("log.txt")), first);
    EXPECT_EQ(_cacheIndex, 100);
    // Closing writes the rest and frees the cache for the next created file.
    EXPECT_EQ(QXOS_CloseFile(fd), 1);
    EXPECT_EQ(read_host(root_.app("log.txt")), first + second);
    const int other = QXOS_CreateFileWrite("other.txt");
    EXPECT_EQ(W_cacheFileHandle, other);
    // The cache stays with other.txt until that file is closed, so the third file gets none.
    const int third = QXOS_CreateFileWrite("third.txt");
    EXPECT_EQ(W_cacheFileHandle, other);
    // Writes to a file without the cache go through at once.
    EXPECT_EQ(QXOS_WriteFile(third, "abc", 3), 1);
    EXPECT_EQ(read_host(root_.app("third.txt")), "abc");
    QXOS_CloseFile(third);
    QXOS_CloseFile(other);
}

// The cache file gets its bytes in the order they were written, whatever the
// sizes of the pieces: a piece too large for the cache reaches the file after
// what the cache holds, a seek puts the cached bytes where they belong first,
// and the file's size and a reader after the close see every byte.
TEST_F(FileLayer, CacheFileGetsItsBytesInTheOrderWritten) {
    const int kCache = QXOS_WRITE_CACHE_SIZE;
    // A step writes a piece of that many bytes, or moves to the start or the end.
    const int kToStart = -1, kToEnd = -2;
    struct Case {
        const char *what;
        std::vector<int> steps;
    };
    // Trace of the first case: 100 + 200 bytes wait in the cache, the piece of 131072 + 500 can't
    // join them, so the 300 must reach the file before it, and the last 50 come after; the file
    // ends at 131922 bytes. The filled-cache case adds 131000 + 72 = 131072, exactly full, before
    // 5 more bytes arrive.
    const Case cases[] = {
        {"small, small, large, small", {100, 200, kCache + 500, 50}},
        {"exactly the cache size after a small piece", {10, kCache, 10}},
        {"one byte past the cache size", {10, kCache + 1, 10}},
        {"one byte below the cache size", {10, kCache - 1, 10}},
        {"the cache filled exactly, then more", {kCache - 72, 72, 5, kCache, 1}},
        {"large pieces first", {2 * kCache, kCache, 3}},
        {"a write after a seek to the start", {300, kToStart, 20, kToEnd, kCache + 3, 9}},
        {"a large write over cached bytes after a seek", {kCache + 10, 40, kToStart, kCache, 5, kToEnd, 6}},
    };
    for (const Case &c : cases) {
        const int fd = QXOS_CreateFileWrite("order.bin");
        ASSERT_GT(fd, 2) << c.what;
        // Without the cache a case would run on plain writes and prove nothing about the cache's
        // order; the check also shows that the previous close freed it.
        ASSERT_EQ(W_cacheFileHandle, fd) << c.what;
        // A model of the file: expected holds its bytes and at is the write position.
        std::string expected;
        size_t at = 0;
        for (size_t k = 0; k < c.steps.size(); ++k) {
            const int step = c.steps[k];
            if (step == kToStart || step == kToEnd) {
                EXPECT_EQ(QXOS_seek(fd, step == kToStart ? 1 : 0), 0);
                at = step == kToStart ? 0 : expected.size();
                continue;
            }
            // Every piece has bytes of its own, so that a piece out of place shows.
            std::string piece(static_cast<size_t>(step), '\0');
            // i * 7 alone would repeat every 253 bytes; i / 251 shifts the pattern as it goes, and
            // k * 37 sets the pieces apart.
            for (size_t i = 0; i < piece.size(); ++i) piece[i] = static_cast<char>((k * 37 + i * 7 + i / 251) % 253);
            ASSERT_EQ(QXOS_WriteFile(fd, piece.data(), step), 1) << c.what << ", piece " << k;
            // Grows only when the piece passes the end. After 300 bytes and a seek to the start,
            // 20 bytes replace the first 20 and the length stays 300.
            if (at + piece.size() > expected.size()) expected.resize(at + piece.size());
            expected.replace(at, piece.size(), piece);
            at += piece.size();
        }
        long size = 0;
        // Asked before the close, so bytes still in the cache must be counted.
        EXPECT_EQ(QXOS_GetFileSize(fd, &size), 1);
        EXPECT_EQ(size, static_cast<long>(expected.size())) << c.what;
        ASSERT_EQ(QXOS_CloseFile(fd), 1) << c.what;

        const int reader = QXOS_OpenFileRead("order.bin");
        ASSERT_GT(reader, 2);
        std::string got(expected.size(), '\0');
        EXPECT_EQ(QXOS_ReadFile(reader, got.data(), static_cast<int>(got.size())), 1) << c.what;
        // One more byte must not be there; comparing only the expected length would miss a file
        // that is too long.
        char past = 0;
        EXPECT_EQ(QXOS_ReadFileBytes(reader, &past, 1), 0) << c.what << ": the file is longer";
        QXOS_CloseFile(reader);
        const auto differs = std::mismatch(got.begin(), got.end(), expected.begin());
        EXPECT_TRUE(differs.first == got.end())
            << c.what << ": first wrong byte at " << (differs.first - got.begin()) << " of " << expected.size();
    }
}

TEST_F(FileLayer, CacheWriteNeverRunsPastTheCache) {
    const std::vector<char> data(131072, 'q');
    // A piece goes in whole or not at all: at 131000, 100 more bytes don't fit and change nothing,
    // 72 fill the cache exactly, and a negative count is refused.
    EXPECT_EQ(QXOS_CacheWrite(data.data(), 131000), 131000);
    EXPECT_EQ(QXOS_CacheWrite(data.data(), 100), 0);
    EXPECT_EQ(_cacheIndex, 131000);
    EXPECT_EQ(QXOS_CacheWrite(data.data(), 72), 72);
    EXPECT_EQ(_cacheIndex, 131072);
    EXPECT_EQ(QXOS_CacheWrite(data.data(), -1), 0);
    // These bytes belong to no file, so they are dropped before a later flush can meet them.
    _cacheIndex = 0;
}

TEST_F(FileLayer, ForeignHandlesAreReportedNotClosed) {
    HeadEvent = TailEvent = 0;
    ConsoleCapture console;
    // Handle 1 is standard output. The close is reported and still returns 1, but the descriptor
    // stays open: fcntl would give -1 for a closed one.
    EXPECT_EQ(QXOS_CloseFile(1), 1);
    EXPECT_NE(fcntl(1, F_GETFD), -1);
    char expected[128];
    std::snprintf(expected, sizeof expected, "QXOS_CloseFile 1.  TaskID 0x%x,-%s\n",
                  static_cast<unsigned>(QXOS_GetCurrentProcessid()), taskName(QXOS_GetCurrentProcessid()));
    EXPECT_EQ(console.text(), expected);
    // The console line is posted as an application event too, which is why the ring is emptied
    // before and after these checks.
    ASSERT_EQ(HeadEvent, 1);
    EXPECT_EQ(EventSharedMem.entry[0].word0, 3);
    EXPECT_STREQ(EventSharedMem.entry[0].text, expected);

    EXPECT_EQ(QXOS_CloseSocket(1), -1);
    EXPECT_NE(fcntl(1, F_GETFD), -1);
    EXPECT_EQ(QXOS_CloseSocket(256), -1);
    // One event from QXOS_CloseFile and one each for sockets 1 and 256 make 3; -1 is turned down
    // without a report.
    EXPECT_EQ(HeadEvent, 3);
    const std::string before = console.text();
    EXPECT_EQ(QXOS_CloseSocket(-1), -1);
    EXPECT_EQ(console.text(), before);
    EXPECT_EQ(HeadEvent, 3);
    EXPECT_NE(before.find("QXOS_CloseSocket 1.  TaskID 0x"), std::string::npos);
    HeadEvent = TailEvent = 0;
}

TEST_F(FileLayer, LogFileRollsOverAtItsLimit) {
    struct Case { long size; bool rolls; };
    // The limit counts in units of 1024 bytes and is inclusive: 512000 bytes roll over, 511999
    // don't and grow to 512002 with the three new bytes.
    for (const Case c : {Case{500 * 1024, true}, Case{500 * 1024 - 1, false}}) {
        write_host(root_.app("events.csv"), std::string(static_cast<size_t>(c.size), 'e'));
        write_host(root_.app("events.bak"), "old backup");
        const int fd = QXOS_OpenLogFileForAppending("events.csv", "events.bak", 500);
        ASSERT_GT(fd, 2);
        ASSERT_EQ(QXOS_WriteFile(fd, "new", 3), 1);
        QXOS_CloseFile(fd);
        if (c.rolls) {
            EXPECT_EQ(size_of(root_.app("events.bak")), c.size);
            EXPECT_EQ(read_host(root_.app("events.csv")), "new");
        } else {
            EXPECT_EQ(read_host(root_.app("events.bak")), "old backup");
            EXPECT_EQ(size_of(root_.app("events.csv")), c.size + 3);
        }
    }
    // A missing log is created.
    const int fd = QXOS_OpenLogFileForAppending("fresh.csv", "fresh.bak", 1);
    EXPECT_GT(fd, 2);
    QXOS_CloseFile(fd);
    EXPECT_EQ(size_of(root_.app("fresh.csv")), 0);
}

// A rename, and the replacement of a file by its rewritten temporary file, sync
// the directory once the new name holds the file; a log made anew is synced
// into its directory, also when a full log rolls over.
TEST_F(FileLayer, RenamesAndNewLogsAreSyncedIntoTheirDirectory) {
    {
        testing_support::DirectorySyncs syncs(root_.app("data"));
        write_host(root_.app("data.tmp"), "new");
        EXPECT_EQ(QXOS_RenameFile("data.tmp", "data"), 1);
        // The count runs on through this block: 1 after the rename, 2 after the replacement.
        EXPECT_EQ(syncs.durable(), 1);
        const int fd = QXOS_CreateFileWrite("data.tmp");
        ASSERT_GT(fd, 2);
        ASSERT_EQ(QXOS_WriteFile(fd, "newer", 5), 1);
        EXPECT_EQ(qxhost::replace_file(fd, "data.tmp", "data"), 1);
        EXPECT_EQ(syncs.durable(), 2);
        EXPECT_EQ(read_host(root_.app("data")), "newer");
        // A failed rename leaves the old file and no temporary one.
        const int again = QXOS_CreateFileWrite("data.tmp");
        ASSERT_GT(again, 2);
        // The target's directory doesn't exist, so the rename can't succeed; the temporary file
        // must be gone all the same.
        EXPECT_EQ(qxhost::replace_file(again, "data.tmp", "missing/data"), 0);
        EXPECT_FALSE(fs::exists(root_.app("data.tmp")));
        EXPECT_EQ(read_host(root_.app("data")), "newer");
    }
    {
        // Across two directories both are synced.
        write_host(root_.app("sub/moved"), "x");
        testing_support::DirectorySyncs syncs(root_.app("moved"));
        EXPECT_EQ(QXOS_RenameFile("sub/moved", "moved"), 1);
        EXPECT_EQ(syncs.durable(), 1);
    }
    for (const bool full : {false, true}) {
        testing_support::DirectorySyncs syncs(root_.app("log.csv"));
        // 2048 bytes exceed the limit of 1 * 1024, so the second pass rolls over; the first finds
        // no log and makes one.
        if (full) write_host(root_.app("log.csv"), std::string(2048, 'e'));
        const int fd = QXOS_OpenLogFileForAppending("log.csv", "log.bak", 1);
        ASSERT_GT(fd, 2);
        QXOS_CloseFile(fd);
        EXPECT_GE(syncs.durable(), 1) << full;
        EXPECT_EQ(size_of(root_.app("log.csv")), 0);
    }
}

TEST_F(FileLayer, ReadsSizesAndSeeks) {
    EXPECT_EQ(QXOS_OpenFileRead("missing.txt"), 0);
    EXPECT_EQ(QXOS_OpenFileRW("missing.txt"), 0);
    // Here 0 is no sign of failure: the empty file exists afterwards, or size_of would give -1.
    EXPECT_EQ(QXOS_CreateFileRW("rw.bin"), 0);
    EXPECT_EQ(size_of(root_.app("rw.bin")), 0);
    write_host(root_.app("data.bin"), "0123456789");
    const int fd = QXOS_OpenFileRW("data.bin");
    ASSERT_GT(fd, 2);
    char buffer[16] = {};
    EXPECT_EQ(QXOS_ReadFile(fd, buffer, 4), 1);
    EXPECT_EQ(std::string(buffer, 4), "0123");
    EXPECT_EQ(QXOS_ReadFile(fd, buffer, 10), 0);   // only 6 are left
    // The short read above took the 6 remaining bytes although it returned 0, so the position is
    // at the end.
    EXPECT_EQ(QXOS_ReadFileBytes(fd, buffer, 4), 0);
    EXPECT_EQ(QXOS_seek(fd, 1), 0);
    EXPECT_EQ(QXOS_ReadFileBytes(fd, buffer, 16), 10);
    EXPECT_EQ(QXOS_seek(fd, 0), 0);
    EXPECT_EQ(QXOS_WriteFile(fd, "AB", 2), 1);
    long size = 0, date = 0;
    EXPECT_EQ(QXOS_GetFileSize(fd, &size), 1);
    EXPECT_EQ(size, 12);
    EXPECT_EQ(QXOS_GetFileDate(fd, &date), 1);
    EXPECT_GT(date, 1600000000L);
    QXOS_CloseFile(fd);
    // A handle that isn't open leaves the caller's size as it was.
    EXPECT_EQ(QXOS_GetFileSize(9999, &size), 0);
    EXPECT_EQ(size, 12);
}

TEST_F(FileLayer, AttributesAndReadOnly) {
    write_host(root_.app("attr.txt"), "a");
    const int fd = QXOS_OpenFileRW("attr.txt");
    ASSERT_GT(fd, 2);
    struct stat before {};
    fstat(fd, &before);
    // A value of 3 returns 0 like a success but changes no permission.
    EXPECT_EQ(QXOS_SetFileAttributes(fd, 3), 0);
    struct stat st {};
    fstat(fd, &st);
    EXPECT_EQ(st.st_mode, before.st_mode);
    EXPECT_EQ(QXOS_SetFileAttributes(fd, DOS_ATTR_RDONLY), 0);
    fstat(fd, &st);
    // 0222 covers the write bits of owner, group and others, so none of them may be left.
    EXPECT_EQ(st.st_mode & 0222, 0u);
    EXPECT_EQ(QXOS_SetFileAttributes(fd, DOS_ATTR_ARCHIVE), 0);
    fstat(fd, &st);
    EXPECT_EQ(st.st_mode & 0222, 0u);   // setting another bit keeps read-only
    EXPECT_EQ(QXOS_SetFileAttributes(fd, DOS_ATTR_RDONLY_OFF), 0);
    fstat(fd, &st);
    EXPECT_NE(st.st_mode & S_IWUSR, 0u);
    QXOS_CloseFile(fd);
    EXPECT_EQ(QXOS_SetFileAttributes(9999, DOS_ATTR_RDONLY), -1);
}

TEST_F(FileLayer, DirectoriesAndFiles) {
    EXPECT_EQ(QXOS_CreateDirectory("logs"), 0);
    EXPECT_EQ(QXOS_CreateDirectory("logs"), -1);
    write_host(root_.app("logs/a.txt"), "A");
    write_host(root_.app("logs/deep/b.txt"), "B");
    EXPECT_EQ(QXOS_CopyFile("logs/a.txt", "copy.txt"), 1);
    EXPECT_EQ(read_host(root_.app("copy.txt")), "A");
    EXPECT_EQ(QXOS_CopyFile("logs/none.txt", "copy2.txt"), 0);
    EXPECT_EQ(QXOS_RenameFile("copy.txt", "moved.txt"), 1);
    EXPECT_FALSE(fs::exists(root_.app("copy.txt")));
    EXPECT_EQ(QXOS_RenameFile("copy.txt", "moved.txt"), 0);
    EXPECT_EQ(QXOS_DeleteFile("moved.txt"), 1);
    EXPECT_EQ(QXOS_DeleteFile("moved.txt"), 0);
    EXPECT_EQ(QXOS_DeleteDirectory("logs"), 1);
    EXPECT_FALSE(fs::exists(root_.app("logs")));
    EXPECT_EQ(QXOS_DeleteDirectory("logs"), 0);
    // An absolute controller name replaces the application directory.
    const int fd = QXOS_CreateFileWrite("/HD1/elsewhere.txt");
    ASSERT_GT(fd, 2);
    QXOS_CloseFile(fd);
    EXPECT_TRUE(fs::exists(root_.root() + "/HD1/elsewhere.txt"));
}

TEST_F(FileLayer, PathJoin) {
    struct Case { const char *directory, *name; int result; const char *joined; };
    // 26 characters of directory, a slash and 240 of name make 267, too long for the result.
    const std::string long_name(240, 'n');
    // Only a whole component of two dots is refused, with either kind of slash; names that merely
    // begin or end with dots pass. An absolute name drops the directory.
    const Case cases[] = {
        {"/HD1/Brennick/Applications", "app.txt", 0, "/HD1/Brennick/Applications/app.txt"},
        {"/HD1/Brennick/Applications/", "sub/app.txt", 0, "/HD1/Brennick/Applications/sub/app.txt"},
        {"/HD1/Brennick/Applications", "/RAM1/x", 0, "/RAM1/x"},
        {"/HD1/Brennick/Applications", long_name.c_str(), 1, nullptr},
        {"/HD1/Brennick/Applications", "../boot.ini", 1, nullptr},
        {"/HD1", "a/../b", 1, nullptr},
        {"/HD1", "..\\up", 1, nullptr},
        {"/HD1", "..hidden/ok..", 0, "/HD1/..hidden/ok.."},
    };
    for (const Case &c : cases) {
        char result[QXOS_PATH_MAX] = "unchanged";
        EXPECT_EQ(QXOS_pathCat(c.directory, c.name, result), c.result) << c.name;
        if (c.joined) { EXPECT_STREQ(result, c.joined); }
    }
}

// Names from a service tool or a program file can never reach a host file
// outside the file root.
TEST_F(FileLayer, NamesStayInsideTheRoot) {
    // base() lies above the file root, so this is a host file no controller name may reach.
    const std::string outside = root_.base() + "/outside.txt";
    write_host(outside, "keep");
    const std::string escapes[] = {
        "../../../outside.txt", "../../../../outside.txt", "/../outside.txt", "/HD1/../../outside.txt",
        "..\\..\\..\\..\\outside.txt", "sub/../../../../../outside.txt",
    };
    // A refused name gives the operation's ordinary failure value: -1 for a new directory, 0 for
    // the others.
    for (const std::string &name : escapes) {
        EXPECT_EQ(QXOS_OpenFileRead(name.c_str()), 0) << name;
        EXPECT_EQ(QXOS_CreateFileWrite(name.c_str()), 0) << name;
        EXPECT_EQ(QXOS_DeleteFile(name.c_str()), 0) << name;
        EXPECT_EQ(QXOS_RenameFile(name.c_str(), "stolen.txt"), 0) << name;
        EXPECT_EQ(QXOS_CopyFile(name.c_str(), "stolen.txt"), 0) << name;
        EXPECT_EQ(QXOS_CopyFile("stolen.txt", name.c_str()), 0) << name;
        EXPECT_EQ(QXOS_DeleteDirectory(name.c_str()), 0) << name;
        EXPECT_EQ(QXOS_CreateDirectory(name.c_str()), -1) << name;
    }
    EXPECT_EQ(read_host(outside), "keep");
    EXPECT_FALSE(fs::exists(root_.app("stolen.txt")));

    // An absolute host path names a file of the controller's own file system.
    fs::create_directories(root_.root() + root_.base());
    // The same text that names the host file resolves below the root here, so two different files
    // exist and only the inner one is written.
    const int fd = QXOS_CreateFileWrite(outside.c_str());
    ASSERT_GT(fd, 2);
    QXOS_WriteFile(fd, "inside", 6);
    QXOS_CloseFile(fd);
    EXPECT_EQ(read_host(outside), "keep");
    EXPECT_EQ(read_host(root_.root() + outside), "inside");

    // The file system itself cannot be deleted.
    EXPECT_EQ(QXOS_DeleteDirectory("/"), 0);
    EXPECT_TRUE(fs::exists(root_.app("")));
}

TEST_F(FileLayer, SymbolicLinksDoNotLeadOutOfTheRoot) {
    const std::string outside_dir = root_.base() + "/outside_dir";
    write_host(outside_dir + "/secret.txt", "secret");
    fs::create_directory_symlink(outside_dir, root_.app("link_dir"));
    fs::create_symlink(outside_dir + "/secret.txt", root_.app("link_file"));
    // These names contain no parent steps to refuse, so the link itself has to be resolved and its
    // target found outside the root.
    EXPECT_EQ(QXOS_OpenFileRead("link_file"), 0);
    EXPECT_EQ(QXOS_OpenFileRead("link_dir/secret.txt"), 0);
    EXPECT_EQ(QXOS_CreateFileWrite("link_dir/new.txt"), 0);
    EXPECT_EQ(QXOS_DeleteDirectory("link_dir"), 0);
    EXPECT_FALSE(fs::exists(outside_dir + "/new.txt"));

    // A recursive delete removes links inside the tree, never what they name.
    write_host(root_.app("tree/file.txt"), "x");
    fs::create_directory_symlink(outside_dir, root_.app("tree/link"));
    EXPECT_EQ(QXOS_DeleteDirectory("tree"), 1);
    EXPECT_FALSE(fs::exists(fs::symlink_status(root_.app("tree"))));
    EXPECT_EQ(read_host(outside_dir + "/secret.txt"), "secret");
}

TEST_F(FileLayer, DriveSpace) {
    // The two calls answer in opposite senses: 1 means room for QXOS_DriveSpaceAvailable, 0 means
    // room for QXDriveSpaceAvailable and for the hook below.
    EXPECT_EQ(QXOS_DriveSpaceAvailable(1, 0), 1);
    EXPECT_EQ(QXDriveSpaceAvailable(1), 0);
    // The RAM drive answers through the image's hook when there is one.
    struct Hook {
        static int room(unsigned int bytes) { return bytes <= 1000 ? 0 : 1; }
    };
    qxhost::symbol_add("QXRAMDriveSpaceAvailable", reinterpret_cast<void *>(&Hook::room));
    EXPECT_EQ(QXOS_DriveSpaceAvailable(1000, 1), 1);
    EXPECT_EQ(QXOS_DriveSpaceAvailable(1001, 1), 0);
    // With a second argument of 0 the hook isn't asked, so its limit of 1000 doesn't apply.
    EXPECT_EQ(QXOS_DriveSpaceAvailable(1001, 0), 1);
    qxhost::symbol_remove("QXRAMDriveSpaceAvailable");
    EXPECT_EQ(QXOS_DriveSpaceAvailable(1001, 1), 1);
}

// Every handle given out is one QXOS_CloseFile closes: once the closable range
// is used up, opens fail instead of handing out a handle that would leak.
TEST_F(FileLayer, HandlesStayInTheClosableRange) {
    write_host(root_.app("many.txt"), "x");
    std::vector<int> handles;
    int refused = 0;
    // 3 to 255 are 253 handles, so at least 47 of the 300 opens must be refused.
    for (int i = 0; i < 300; ++i) {
        const int h = QXOS_OpenFileRead("many.txt");
        if (h == 0) {
            ++refused;
            continue;
        }
        EXPECT_GE(h, 3);
        EXPECT_LE(h, 255);
        handles.push_back(h);
    }
    EXPECT_GT(refused, 0);
    // A close of a foreign handle would print a line, so an empty console shows that each handle
    // was accepted.
    ConsoleCapture console;
    for (int h : handles) EXPECT_EQ(QXOS_CloseFile(h), 1);
    EXPECT_EQ(console.text(), "");
    const int again = QXOS_OpenFileRead("many.txt");
    EXPECT_GT(again, 2);
    QXOS_CloseFile(again);
}
