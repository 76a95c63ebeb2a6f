// SHA-256 and the digest line of a download module.
#include <gtest/gtest.h>

#include <string>

#include "sha256.h"

namespace {

// The examples of FIPS 180-4 and the usual long message.
TEST(Sha256, GivesTheStandardsDigests) {
    struct row {
        // A std::string and not a character pointer, because one message holds a 0 byte, where a C
        // string would end.
        std::string message;
        const char* digest;
    };
    const row rows[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        // 56 bytes: the length no longer fits the first block.
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {"abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrlmnopqrsmnopqrst"
         "nopqrstu",
         "cf5b16a778af8380036ce59e7b0492370b249b11e8f07a51afac45037afee9d1"},
        {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
        // Bytes of every value, the 0 byte among them.
        {std::string("\0\xff\x80", 3), "f742b965f156c10374bc23aea96e3a8aff8facd6fc079defeaa30219ad86f211"},
    };
    // Only the first 20 bytes are shown on a failure, since one message is a million bytes long.
    for (const row& r : rows) EXPECT_EQ(sha256::hex(sha256::of(r.message)), r.digest) << r.message.substr(0, 20);
    EXPECT_EQ(sha256::line("abc", "APP.out"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad  APP.out\n");
}

TEST(Sha256, ReadsOneLineOfSha256sumsForm) {
    const std::string hex = "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";
    struct row {
        std::string text;
        bool ok;
        const char* name;
    };
    // An accepted line has 64 hex digits, a space, a second space or an asterisk, and a name that
    // is not empty; LF, CRLF or nothing may follow. The row with 63 digits has three spaces, so
    // its name still starts in the usual column and the short digest itself has to be noticed.
    const row rows[] = {
        {hex + "  APP.out\n", true, "APP.out"},
        {hex + " *APP.out\n", true, "APP.out"},        // binary mode
        {hex + "  APP.out\r\n", true, "APP.out"},
        {hex + "  APP.out", true, "APP.out"},          // no line end
        {hex + "  my app.out\n", true, "my app.out"},
        {"BA7816BF8F01CFEA414140DE5DAE2223B00361A396177A9CB410FF61F20015AD  APP.out\n", true, "APP.out"},
        {hex + " APP.out\n", false, ""},
        {hex + "  \n", false, ""},
        {hex.substr(1) + "   APP.out\n", false, ""},
        {"g" + hex.substr(1) + "  APP.out\n", false, ""},
        {hex + "  APP.out\n" + hex + "  B.out\n", false, ""},
        {"", false, ""},
    };
    for (const row& r : rows) {
        std::string digits, name;
        EXPECT_EQ(sha256::parse_line(r.text, digits, name), r.ok) << r.text;
        // The two outputs are compared only after a success; for a refused line the test asks
        // nothing of them.
        if (r.ok) {
            // The upper-case row is compared with the same lower-case text, so the parser has to
            // lower the digits it returns.
            EXPECT_EQ(digits, hex) << r.text;
            EXPECT_EQ(name, r.name) << r.text;
        }
    }
}

}  // namespace
