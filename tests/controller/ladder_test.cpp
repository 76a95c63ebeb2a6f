// Ladder logic on the controller: the address layer, bank records, records and
// hex text, the rung interpreter, the program checks, download, commands,
// program files and relocation. Programs are written in the programming tool's
// text form and downloaded through the controller's download path.

#include <cmath>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "ll_fixture.h"
#include "ll_reloc.h"

using ll_test::rig;


TEST(LadderAddress, AccessStaysInsideMappedAreasInTheirByteOrder) {
    lladdr::unmap_all();
    lladdr::reset_faults();
    uint32_t host_words[4] = {0x11223344u, 2, 3, 4};
    unsigned char image[16] = {};
    const uint32_t h = lladdr::map_area(lladdr::a_mr_i, host_words, sizeof host_words, lladdr::order::host);
    const uint32_t b = lladdr::map_area(lladdr::a_nv_a, image, sizeof image, lladdr::order::big);
    ASSERT_NE(h, 0u);
    ASSERT_NE(b, 0u);
    // An area that overlaps another is refused.
    EXPECT_EQ(lladdr::map_area(lladdr::a_mr_r, image, 8, lladdr::order::host, h + 4), 0u);
    uint32_t v = 0;
    EXPECT_TRUE(lladdr::read_word(h, v));
    EXPECT_EQ(v, 0x11223344u);
    EXPECT_TRUE(lladdr::write_word(b + 12, 0xA1B2C3D4u));
    EXPECT_EQ(image[12], 0xA1);   // big-endian in the image
    EXPECT_EQ(image[15], 0xD4);
    struct edge {
        uint32_t address;
        bool ok;
    };
    const edge edges[] = {{h + 12, true}, {h + 13, false}, {h + 16, false}, {h - 4, false}, {b + 16, false}, {0, false},
                          {0xFFFFFFFEu, false}};
    for (const edge &e : edges) {
        EXPECT_EQ(lladdr::read_word(e.address, v), e.ok) << std::hex << e.address;
        EXPECT_EQ(lladdr::write_word(e.address, 7), e.ok) << std::hex << e.address;
    }
    EXPECT_EQ(host_words[3], 7u);
    EXPECT_EQ(lladdr::faults(), 12u);
    EXPECT_EQ(lladdr::address_of(&host_words[2]), h + 8);
    lladdr::unmap_all();
    EXPECT_FALSE(lladdr::read_word(h, v));
}

TEST(LadderImage, BankRecordFieldsAndBaseTests) {
    rig r;
    const uint32_t base = ll::nv_base(PgmA);
    EXPECT_EQ(PgmA->valid, base + 0x28);
    EXPECT_EQ(PgmA->sw_words, base + 0x80000);
    EXPECT_EQ(PgmA->sw_complete, base + 0x8000C);
    EXPECT_EQ(ll::rd(PgmA->ram_pgm_start), base + 0xA4);
    EXPECT_EQ(ll::rd(PgmA->ram_avail), 0x9FF5Cu);
    EXPECT_EQ(ll::rd(PgmA->ram_work), ll::ram_base(PgmA) + 0x2C);
    EXPECT_EQ(PgmB->bank, 2u);
    EXPECT_EQ(isBase(base, 0, base), 1);
    EXPECT_EQ(isBase(base + 0x9FFFF, 0, base), 1);
    EXPECT_EQ(isBase(base + 0xA0000, 0, base), 0);
    EXPECT_EQ(isBase(base - 1, 0, base), 0);
    ll_b[3] = 0x00000001;
    EXPECT_EQ(AnyInstLocked(), 0);
    ll_b[5] = 0x00010000;
    EXPECT_EQ(AnyInstLocked(), 1);
    ll_b[5] = 0x00020001;
    EXPECT_EQ(AnyInstLocked(), 1);
}

TEST(LadderRecord, FramingChecksumAndHexDigits) {
    struct row {
        const char *in;
        int result;
        const char *text;
    };
    const row rows[] = {
        {":01FF\r", 0, "01"},
        {":0700F9\r\n", 0, "0700"},
        {"noise:01FF\r", 0, "01"},
        {"01FF\r", 130, nullptr},
        {":01", 130, nullptr},
        {":0200FF\r\n", 131, nullptr},
        {"", 130, nullptr},
    };
    for (const row &r : rows) {
        char text[256] = {};
        EXPECT_EQ(ll::parse_record(r.in, static_cast<int>(std::strlen(r.in)), text), r.result) << r.in;
        if (r.text) {
            EXPECT_STREQ(text, r.text) << r.in;
        }
    }
    EXPECT_EQ(str8toh("A5B6C7D8"), 0xA5B6C7D8u);
    EXPECT_EQ(str8toh("a5b6c7d8"), 0xA5B6C7D8u);
    EXPECT_EQ(str4toh("00fF"), 0xFF);
    char out[9] = {};
    h8tostr(0xA4, out);
    EXPECT_STREQ(out, "000000A4");
    h8tostr(0xDEADBEEFu, out);
    EXPECT_STREQ(out, "DEADBEEF");
}

// Each program is downloaded into bank A and scanned once with its inputs.
TEST(LadderRungs, InstructionsComputeWhatTheirCodesSay) {
    struct row {
        const char *what;
        const char *program;
        void (*setup)();
        void (*check)();
    };
    const row rows[] = {
        {"empty contact list is true", "rung\n ote ll_b[0]\n", [] {}, [] { EXPECT_EQ(ll_b[0], 1u); }},
        {"sum of products, branch not read once true",
         "rung\n xic mr_b[0]\n xic mr_b[1]\n or_xic mr_b[2]\n ote ll_b[0]\nrung\n xic mr_b[0]\n xio mr_b[1]\n ote ll_b[1]\n",
         [] { mr_b[0] = 1, mr_b[1] = 0, mr_b[2] = 1; }, [] {
             EXPECT_EQ(ll_b[0], 1u);
             EXPECT_EQ(ll_b[1], 1u);
         }},
        {"bit number for one contact", "rung\n bit 5\n xic mr_i[0]\n ote ll_b[0]\nrung\n bit 5\n xic mr_i[0]\n xic mr_i[0]\n ote ll_b[1]\n",
         [] { mr_i[0] = 0x20; }, [] {
             EXPECT_EQ(ll_b[0], 1u);
             EXPECT_EQ(ll_b[1], 0u);   // the second contact tests bit 0
         }},
        {"forced output left alone", "rung\n xic mr_b[0]\n ote ll_b[0]\n", [] { ll_b[0] = 0x10000; mr_b[0] = 1; },
         [] { EXPECT_EQ(ll_b[0], 0x10000u); }},
        {"integer arithmetic", "rung\n add ll_i[0] mr_i[0] mr_i[1]\n sub ll_i[1] mr_i[0] mr_i[1]\n mul ll_i[2] mr_i[0] mr_i[1]\n div ll_i[3] mr_i[0] mr_i[1]\n div ll_i[4] mr_i[0] #0\n neg ll_i[5] mr_i[0]\n sqrt ll_i[6] #10\n mov ll_i[7] mr_r[0]\n",
         [] { mr_i[0] = -17, mr_i[1] = 5; mr_r[0] = -2.75f; }, [] {
             EXPECT_EQ(ll_i[0], -12);
             EXPECT_EQ(ll_i[1], -22);
             EXPECT_EQ(ll_i[2], -85);
             EXPECT_EQ(ll_i[3], -3);   // truncated toward zero
             EXPECT_EQ(ll_i[4], 0);
             EXPECT_EQ(ll_i[5], 17);
             EXPECT_EQ(ll_i[6], 3);
             EXPECT_EQ(ll_i[7], -2);
         }},
        {"real arithmetic and comparisons",
         "rung\n fadd ll_r[0] mr_r[0] mr_i[0]\n fdiv ll_r[1] mr_r[0] #2.0\n fsqrt ll_r[2] #-4.0\n fsqrt ll_r[3] #6.25\n min ll_r[4] mr_r[0] #1.5\n max ll_r[5] mr_r[0] #1.5\n gt ll_b[0] mr_r[0] #1.0\n le ll_b[1] mr_r[0] #1.0\n lim ll_b[2] #5.0 #10.0 #0.0\n lim ll_b[3] #11.0 #10.0 #0.0\n",
         [] { mr_r[0] = 2.5f, mr_i[0] = 3; }, [] {
             EXPECT_EQ(ll_r[0], 5.5f);
             EXPECT_EQ(ll_r[1], 1.25f);
             EXPECT_EQ(ll_r[2], 0.0f);
             EXPECT_EQ(ll_r[3], 2.5f);
             EXPECT_EQ(ll_r[4], 1.5f);
             EXPECT_EQ(ll_r[5], 2.5f);
             EXPECT_EQ(ll_b[0], 1u);
             EXPECT_EQ(ll_b[1], 0u);
             EXPECT_EQ(ll_b[2], 1u);
             EXPECT_EQ(ll_b[3], 0u);
         }},
        {"real division by zero gives the FPU's infinity", "rung\n fdiv ll_r[0] #1.0 #0.0\n", [] {},
         [] { EXPECT_TRUE(std::isinf(ll_r[0])); }},
        {"comparison on a false rung clears, forced skips",
         "rung\n xic mr_b[0]\n eq ll_b[0] #1.0 #1.0\n eq ll_b[1] #1.0 #1.0\n", [] { ll_b[0] = 1; ll_b[1] = 0x10001; },
         [] {
             EXPECT_EQ(ll_b[0], 0u);
             EXPECT_EQ(ll_b[1], 0x10001u);
         }},
        {"words: masks, shifts, rotates, bitwise",
         "rung\n mvm ll_i[0] mr_i[0] mr_i[1]\n shl ll_i[1] mr_i[2] mr_i[3]\n shr ll_i[2] mr_i[2] mr_i[4]\n rol ll_i[3] mr_i[2] mr_i[5]\n and ll_i[4] mr_i[0] mr_i[1]\n xor ll_i[5] mr_i[0] mr_i[1]\n not ll_i[6] mr_i[0]\n meq ll_b[0] mr_i[0] mr_i[6] mr_i[1]\n",
         [] {
             mr_i[0] = 0x12345678, mr_i[1] = 0x0000FFFF, mr_i[2] = static_cast<INTEGER>(0x80000001u);
             mr_i[3] = 4, mr_i[4] = 40, mr_i[5] = 33, mr_i[6] = 0x7FFF5678;
             ll_i[0] = static_cast<INTEGER>(0xAAAA0000u);
         },
         [] {
             EXPECT_EQ(static_cast<uint32_t>(ll_i[0]), 0xAAAA5678u);
             EXPECT_EQ(static_cast<uint32_t>(ll_i[1]), 0x00000010u);
             EXPECT_EQ(ll_i[2], 0);   // a count of 32 to 63 gives 0
             EXPECT_EQ(static_cast<uint32_t>(ll_i[3]), 0x00000003u);   // 33 is reduced to 1
             EXPECT_EQ(ll_i[4], 0x5678);
             EXPECT_EQ(static_cast<uint32_t>(ll_i[5]), 0x1234A987u);
             EXPECT_EQ(static_cast<uint32_t>(ll_i[6]), ~0x12345678u);
             EXPECT_EQ(ll_b[0], 1u);
         }},
        {"one-shot: value for the first true pass only", "rung\n xic mr_b[0]\n ons ll_b[0]\n obit 3 ons ll_i[0]\n",
         [] { mr_b[0] = 1; }, [] {
             EXPECT_EQ(ll_b[0], 0x01000001u);
             EXPECT_EQ(ll_i[0], 8);
         }},
        {"chain: the chained rung is false when its slot is", "rung\n xic mr_b[0]\n setchain 2\nrung\n chain 2\n ote ll_b[0]\nrung\n ote ll_b[1]\n",
         [] { mr_b[0] = 0; ll_b[0] = 1; }, [] {
             EXPECT_EQ(ll_b[0], 0u);
             EXPECT_EQ(ll_b[1], 1u);
         }},
    };
    for (const row &w : rows) {
        rig r;
        w.setup();
        const std::vector<std::string> rep = r.download(w.program);
        ASSERT_FALSE(rep.empty()) << w.what;
        ASSERT_EQ(ll::rd(PgmA->valid), 1u) << w.what;
        r.scan(PgmA);
        SCOPED_TRACE(w.what);
        w.check();
    }
}

TEST(LadderRungs, OneShotPulsesOncePerRisingRung) {
    rig r;
    r.download("rung\n xic mr_b[0]\n ons ll_b[0]\n");
    const int rung[] = {1, 1, 0, 1};
    const uint32_t value[] = {1, 0, 0, 1};
    for (int k = 0; k < 4; ++k) {
        mr_b[0] = static_cast<QXBOOLEAN>(rung[k]);
        r.scan(PgmA);
        EXPECT_EQ(ll_b[0] & 1u, value[k]) << "pass " << k;
    }
}

TEST(LadderRungs, OnDelayTimerAndCounter) {
    rig r;
    r.download("rung\n xic mr_b[0]\n ton ll_t[0]\nrung\n xic mr_b[1]\n ctu ll_c[0]\npreset ll_t[0] #3\npreset ll_c[0] #2\n");
    ASSERT_EQ(ll::load_constants_in(ll::rd(PgmA->rung_end), ll::rd(PgmA->preset_end)), 1);
    current_time = 100;
    bFirstPass = 1;
    mr_b[0] = 1;
    r.scan(PgmA);   // starts timing at 100
    EXPECT_EQ(ll_t[0].timing, 1u);
    EXPECT_EQ(ll_t[0].remaining, 3u);
    struct step {
        unsigned now;
        uint32_t done, remaining;
    };
    for (const step s : {step{101, 0, 2}, step{102, 0, 1}, step{103, 1, 0}, step{104, 1, 0}}) {
        current_time = s.now;
        r.scan(PgmA);
        EXPECT_EQ(ll_t[0].done, s.done) << s.now;
        EXPECT_EQ(ll_t[0].remaining, s.remaining) << s.now;
    }
    mr_b[0] = 0;
    r.scan(PgmA);
    EXPECT_EQ(ll_t[0].done, 0u);
    EXPECT_EQ(ll_t[0].timing, 0u);
    EXPECT_EQ(ll_t[0].elapsed, 0u);
    EXPECT_EQ(ll_t[0].remaining, 3u);
    // The counter counts rising rungs only: true three passes counts once.
    mr_b[1] = 1;
    r.scan(PgmA, 3);
    EXPECT_EQ(ll_c[0].count, 1);
    EXPECT_EQ(ll_c[0].in_range, 1u);
    mr_b[1] = 0;
    r.scan(PgmA);
    mr_b[1] = 1;
    r.scan(PgmA);
    EXPECT_EQ(ll_c[0].count, 2);
    EXPECT_EQ(ll_c[0].done, 1u);
    EXPECT_EQ(ll_c[0].in_range, 0u);
}

TEST(LadderRungs, TimeHelpers) {
    rig r;
    const uint32_t w = lladdr::area_base(lladdr::a_ll_i);
    ll_i[0] = static_cast<INTEGER>(0xFFFFFFF0u);
    ll_i[1] = 0x20;
    add_times(w, w + 4, w + 8);
    EXPECT_EQ(static_cast<uint32_t>(ll_i[2]), 0xFFFFFFFAu);
    ll_i[0] = 5;
    ll_i[1] = 9;
    sub_times(w, w + 4, w + 8);   // the clock went back: the interval restarts
    EXPECT_EQ(ll_i[1], 5);
    EXPECT_EQ(ll_i[2], 0);
    ll_i[3] = 0;
    set_bit_to_1(w + 12, 33);
    EXPECT_EQ(ll_i[3], 0);
    set_bit_to_1(w + 12, 65);
    EXPECT_EQ(ll_i[3], 2);
    set_bit_to_0(w + 12, 33);
    EXPECT_EQ(ll_i[3], 0);
}

// A program is refused, never made valid, when an operand lies outside the
// areas it may touch or its rungs do not form a ring in the rung section.
TEST(LadderCheck, ProgramsThatReachOutsideTheirAreasAreRefused) {
    struct row {
        const char *what;
        const char *program;
        bool valid;
    };
    const row rows[] = {
        {"all operands in the tables", "rung\n xic mr_b[15]\n ton ll_t[15]\n add ll_i[0] #1 ram[3]\npreset ll_t[15] #4\n", true},
        {"contact past the end of a table", "rung\n xic mr_b[16]\n ote ll_b[0]\n", false},
        {"raw address in no area", "rung\n ote @0x00001000\n", false},
        {"address of the other bank", "rung\n ote @0x1C000100\n", false},
        {"timer on a table too small for its record", "rung\n ton mw_b[14]\n", false},
        {"counter past the last record", "rung\n ctu ll_c[16]\n", false},
        {"operand pair outside", "rung\n fadd ll_r[0] ll_r[1] @0x7FFFFFF0\n", false},
        {"preset value outside", "rung\n ton ll_t[0]\npreset ll_t[0] @0x100\n", false},
    };
    for (const row &w : rows) {
        rig r;
        testing_support::ConsoleCapture console;
        r.download(w.program);
        EXPECT_EQ(ll::rd(PgmA->valid), w.valid ? 1u : 0u) << w.what;
        EXPECT_EQ(console.text().find("LL Pgm A refused") != std::string::npos, !w.valid) << w.what;
        // A refused bank cannot be started.
        const std::vector<std::string> rep = r.command("08");
        ASSERT_FALSE(rep.empty());
        EXPECT_EQ(rep.back(), w.valid ? "08" : "86") << w.what;
    }
}

// What a program writes lies in its data area: a write into its own header,
// rung links or presets is refused when it is downloaded (such a program
// would break its own rung ring and stop running its rungs); reading its own
// words and writing its data sections stay allowed.
TEST(LadderCheck, WritesIntoItsOwnProgramAreRefused) {
    enum where { rung_link, valid_flag, preset_record, data_section };
    struct row {
        const char *what;
        const char *program;   // %s: the operand at `where`
        const char *placeholder;
        where at;
        bool valid;
    };
    const row rows[] = {
        {"ote on the first rung's link", "rung\n xic mr_b[0]\n ote %s\n", "ll_b[0]", rung_link, false},
        {"mov into the header's valid flag", "rung\n mov %s #0\n", "ll_i[0]", valid_flag, false},
        {"bit set in the preset section", "rung\n obit 3 otl %s\n ton ll_t[0]\npreset ll_t[0] #4\n", "ll_b[0]",
         preset_record, false},
        {"ote in the data section", "rung\n xic mr_b[0]\n ote %s\n", "ll_b[0]", data_section, true},
        {"xic reading the first rung's link", "rung\n xic %s\n ote ll_b[0]\n", "ll_b[1]", rung_link, true},
    };
    for (const row &w : rows) {
        rig r;
        char text[256];
        // The same program with a table operand first: its sections give the addresses.
        std::snprintf(text, sizeof text, w.program, w.placeholder);
        r.download(text);
        ASSERT_EQ(ll::rd(PgmA->valid), 1u) << w.what;
        const uint32_t base = ll::nv_base(PgmA), start = ll::rd(PgmA->pgm_start);
        const uint32_t addresses[] = {start + 12, base + 0x28, ll::rd(PgmA->rung_end) + 8, ll::rd(PgmA->preset_end)};
        char operand[16];
        std::snprintf(operand, sizeof operand, "@0x%08X", addresses[w.at]);
        std::snprintf(text, sizeof text, w.program, operand);
        testing_support::ConsoleCapture console;
        r.download(text);
        EXPECT_EQ(ll::rd(PgmA->valid), w.valid ? 1u : 0u) << w.what;
        EXPECT_EQ(console.text().find("LL Pgm A refused") != std::string::npos, !w.valid) << w.what;
    }
    // A preset whose timer record lies in the rung section: its preset is
    // written there at the start.
    rig r;
    r.download("rung\n ton ll_t[0]\npreset ll_t[0] #4\n");
    std::string why;
    ASSERT_TRUE(ll::check_program(PgmA, &why)) << why;
    ll::wr(ll::rd(PgmA->rung_end) + 8 + 4, ll::rd(PgmA->pgm_start) + 16);
    EXPECT_FALSE(ll::check_program(PgmA, &why));
    EXPECT_NE(why.find("preset record"), std::string::npos) << why;
}

TEST(LadderCheck, BrokenRingsAndHeadersAreRefused) {
    struct row {
        const char *what;
        void (*corrupt)();
    };
    const row rows[] = {
        {"ring that never returns", [] {
             const uint32_t first = ll::rd(PgmA->pgm_start) + 8;
             const uint32_t second = ll::rd(first + 4);
             ll::wr(second + 4, second);   // the second rung links to itself
         }},
        {"rung outside the rung section", [] { ll::wr(ll::rd(PgmA->pgm_start) + 8 + 4, ll::rd(PgmA->preset_end)); }},
        {"output list outside", [] { ll::wr(ll::rd(PgmA->pgm_start) + 8 + 12, 0x10000000u); }},
        {"chain slot above 5", [] { ll::wr(ll::rd(PgmA->pgm_start) + 8 + 28, 6); }},
        {"rung section end past the switch block", [] { ll::wr(PgmA->rung_end, ll::nv_base(PgmA) + 0x80008); }},
        {"clear area outside the RAM area", [] { ll::wr(PgmA->clear_len, 0x4000); }},
    };
    for (const row &w : rows) {
        rig r;
        r.download("rung\n xic mr_b[0]\n ote ll_b[0]\nrung\n ote ll_b[1]\n");
        std::string why;
        ASSERT_TRUE(ll::check_program(PgmA, &why)) << why;
        w.corrupt();
        EXPECT_FALSE(ll::check_program(PgmA, &why)) << w.what;
        EXPECT_FALSE(ll::accept_program(PgmA)) << w.what;
        EXPECT_EQ(ll::rd(PgmA->valid), 0u) << w.what;
    }
}

TEST(LadderDownload, WritesTheSectionsAndLeavesTheOtherBank) {
    rig r;
    const std::vector<std::string> rep = r.download("rung\n xic mr_b[0]\n ote ll_b[0]\n");
    ASSERT_GE(rep.size(), 2u);
    const uint32_t start = ll::nv_base(PgmA) + 0xA4;
    char expect[19];
    std::snprintf(expect, sizeof expect, "06%08X0009FF5C", start);
    EXPECT_EQ(rep[0], expect);
    EXPECT_EQ(ll::rd(start), 1u);
    EXPECT_EQ(ll::rd(start + 4), 1u);
    EXPECT_EQ(ll::rd(PgmA->sw_complete), 1u);
    EXPECT_EQ(ll::rd(PgmA->valid), 1u);
    EXPECT_EQ(ll::rd(PgmA->checksum), cal_nv_checksum(PgmA->stamp, ll::rd(PgmA->preset_end)));
    char stamp[24];
    lladdr::read_bytes(PgmA->stamp, stamp, 24);
    EXPECT_EQ(std::memcmp(stamp, _uvMOEDATE, 24), 0);
    // Bank B: bank A is left as it was.
    std::vector<char> before(LLNVBaseA, LLNVBaseA + ll::k_nv_size);
    r.download("rung\n ote ll_b[1]\n", true);
    EXPECT_EQ(ll::rd(PgmB->valid), 1u);
    EXPECT_EQ(std::memcmp(before.data(), LLNVBaseA, ll::k_nv_size), 0);
    // No data words: the data-end word and the word count stay 0.
    EXPECT_EQ(ll::rd(PgmB->sw_words), 0u);
}

TEST(LadderDownload, ShortAndOverlongDownloadsLeaveTheBankInvalid) {
    rig r;
    // After the data sections the tool sends nothing more.
    llasm::program p;
    std::string error;
    ASSERT_TRUE(llasm::assemble("rung\n ote ll_b[0]\n", r.targets(false), p, error));
    std::vector<std::string> recs = llasm::download_records(p);
    recs.pop_back();
    r.incoming.assign(recs.begin(), recs.end());
    r.command("06");
    EXPECT_EQ(ll::rd(PgmA->sw_complete), 1u);
    EXPECT_EQ(ll::rd(PgmA->valid), 0u);
    // A rung section that would reach the switch block is cut off there.
    std::string big = "07";
    for (int k = 0; k < 20; ++k) big += "000700000000";
    r.incoming.assign(30000, big);
    r.command("06");
    EXPECT_EQ(ll::rd(PgmA->valid), 0u);
    EXPECT_LT(r.incoming.size(), 30000u - 3275u);
    EXPECT_GT(r.incoming.size(), 30000u - 3280u);
    EXPECT_EQ(ll::rd(PgmA->sw_words), 0u);
}

// A type-07 record whose data do not divide into whole items, or a final
// record that is not two words, is refused as a record with a bad checksum is:
// the download ends there, the record is not echoed and the bank stays invalid.
// Every record carries a good checksum.
TEST(LadderDownload, RecordsThatCutAnItemAreRefused) {
    struct row {
        const char *what;
        int section;   // the first record of section 0 (rungs), 1 (presets), 2 (data); -1 the final record
        int cut;       // digits taken off its end, or (negative) digits added
    };
    const row rows[] = {
        {"whole records", 0, 0},
        {"rung record cut inside a pair item", 0, 4},
        {"rung record with half a pair more", 0, -6},
        {"preset record cut inside a pair item", 1, 2},
        {"data record cut inside a word item", 2, 4},
        {"data record with half a word more", 2, -4},
        {"final record a byte short", -1, 2},
        {"final record a byte long", -1, -2},
    };
    for (const row &w : rows) {
        rig r;
        llasm::program p;
        std::string error;
        ASSERT_TRUE(llasm::assemble("rung\n xic mr_b[0]\n ton ll_t[0]\n add ll_i[0] ll_i[0] #7\n mov ll_i[1] #9\n"
                                    "preset ll_t[0] #3\n",
                                    r.targets(false), p, error))
            << error;
        std::vector<std::string> recs = llasm::download_records(p);
        size_t at = recs.size() - 1;
        if (w.section >= 0) {
            int closes = 0;
            for (at = 0; closes < w.section; ++at)
                if (recs[at] == "40") ++closes;
        }
        ASSERT_EQ(recs[at].substr(0, 2), w.section >= 0 ? "07" : "41") << w.what;
        if (w.cut > 0) recs[at].resize(recs[at].size() - static_cast<size_t>(w.cut));
        if (w.cut < 0) recs[at] += std::string(static_cast<size_t>(-w.cut), '0');
        r.incoming.assign(recs.begin(), recs.end());
        const std::vector<std::string> rep = r.command("06");
        if (w.cut == 0) {
            EXPECT_EQ(rep.size(), recs.size() + 1) << w.what;
            EXPECT_EQ(ll::rd(PgmA->valid), 1u) << w.what;
            continue;
        }
        // The reply to 06 and the echoes of the records before the refused one.
        EXPECT_EQ(rep.size(), at + 1) << w.what;
        EXPECT_EQ(ll::rd(PgmA->valid), 0u) << w.what;
        EXPECT_EQ(r.command("08"), std::vector<std::string>{"86"}) << w.what;
    }
}

TEST(LadderDownload, ADownloadIntoTheRunningBankStopsTheInterpreter) {
    rig r;
    r.download("rung\n ote ll_b[0]\n");
    interrupt_rli = 0;
    pgm_switch = 1;
    CurPgm = PgmA;
    r.download("rung\n ote ll_b[1]\n", true);
    EXPECT_EQ(interrupt_rli, 0);   // another bank: the program goes on
    r.download("rung\n ote ll_b[2]\n");
    EXPECT_EQ(interrupt_rli, 1);
    EXPECT_EQ(restart_rli, 0);
}

TEST(LadderCommands, RepliesOfTheCommandTable) {
    rig r;
    r.download("rung\n ote ll_b[0]\n");
    struct row {
        std::string request, reply;
    };
    const row rows[] = {
        {"05", "80"}, {"07", "86"}, {"00", "86"}, {"11", "86"}, {"0A", "0A00"}, {"10", "1000"}, {"02", "0200"},
        {"09", "09"}, {"08", "08"}, {"0842", "86"},
    };
    for (const row &w : rows) {
        const std::vector<std::string> rep = r.command(w.request);
        ASSERT_EQ(rep.size(), 1u) << w.request;
        EXPECT_EQ(rep[0], w.reply) << w.request;
    }
    // 08 of an invalid bank still advances the sequence value.
    const int before = pgm_switch_val;
    r.command("0842");
    EXPECT_EQ(pgm_switch_val, before + 1);
    ll_b[4] = 0x20000;
    EXPECT_EQ(r.command("0A")[0], "0A01");
    pgm_switch = 2;
    EXPECT_EQ(r.command("10")[0], "1002");
}

TEST(LadderCommands, IdentificationAndItsStamp) {
    rig r;
    std::string stamp;
    for (int k = 0; k < 24; ++k) {
        char t[3];
        std::snprintf(t, sizeof t, "%02X", static_cast<unsigned char>(_uvMOEDATE[k]));
        stamp += t;
    }
    const std::vector<std::string> ok = r.command("01" + stamp);
    ASSERT_EQ(ok.size(), 1u);
    ASSERT_EQ(ok[0].size(), 154u);
    char ll_r_addr[9];
    std::snprintf(ll_r_addr, sizeof ll_r_addr, "%08X", lladdr::area_base(lladdr::a_ll_r));
    EXPECT_EQ(ok[0].substr(10, 8), ll_r_addr);
    // A stamp that differs in its 24th character: refused, but stored.
    std::string other = stamp.substr(0, 46) + "58";
    EXPECT_EQ(r.command("01" + other)[0], "85");
    char held[24];
    lladdr::read_bytes(ram_nvLLDATE, held, 24);
    EXPECT_EQ(held[23], 'X');
    EXPECT_EQ(r.command("0B")[0].size(), 60u);
}

TEST(LadderCommands, ReadsAndWritesStayInTheirAreas) {
    rig r;
    mr_i[2] = 0x1234;
    char req[64];
    std::snprintf(req, sizeof req, "02%08X%08X%08X", lladdr::area_base(lladdr::a_mr_i) + 8, 0x00000100u,
                  lladdr::area_base(lladdr::a_mr_i) + 62);
    const int errors = QXDB_LLError;
    EXPECT_EQ(r.command(req)[0], "02000012340000000000000000" "00");
    EXPECT_EQ(QXDB_LLError, errors + 2);
    // 03 writes only bank images and ll_b words.
    std::snprintf(req, sizeof req, "03%08X%08X", lladdr::area_base(lladdr::a_ll_b) + 4, 0x55u);
    EXPECT_EQ(r.command(req)[0], "03");
    EXPECT_EQ(ll_b[1], 0x55u);
    std::snprintf(req, sizeof req, "03%08X%08X", lladdr::area_base(lladdr::a_mr_i) + 8, 0x66u);
    EXPECT_EQ(r.command(req)[0], "03");
    EXPECT_EQ(mr_i[2], 0x1234);
    EXPECT_EQ(QXDB_LLError, errors + 3);
    // A short request is refused rather than read past its end.
    EXPECT_EQ(r.command("0300")[0], "86");
}

TEST(LadderFiles, SavedFilesReloadExactlyAndBadFilesAreRefused) {
    rig r;
    const std::string file = r.root.app(std::string(uvAppName) + ".lla");
    {
        testing_support::DirectorySyncs syncs(file);
        r.download("rung\n xic mr_b[0]\n ote ll_b[0]\n");
        EXPECT_GE(syncs.durable(), 1);   // the saved bank survives a power loss
    }
    ASSERT_EQ(std::filesystem::file_size(file), 0xA005Cu);
    EXPECT_FALSE(std::filesystem::exists(file + ".tmp"));
    std::vector<char> image(LLNVBaseA, LLNVBaseA + ll::k_nv_size);
    ClearNvMemArea(PgmA);
    UpdateLLRamFromFile(PgmA, (std::string(uvAppName) + ".lla").c_str(), ll::nv_base(PgmA));
    EXPECT_EQ(std::memcmp(image.data(), LLNVBaseA, ll::k_nv_size), 0);
    EXPECT_EQ(ll::recorded(PgmA).address[0], lladdr::area_base(lladdr::a_mr_r));
    EXPECT_EQ(ll::recorded(PgmA).count[10], static_cast<uint32_t>(num_ll_c));
    EXPECT_EQ(ll::recorded(PgmA).ram_base, ll::ram_base(PgmA));

    struct row {
        const char *what;
        void (*damage)(const std::string &);
    };
    const row rows[] = {
        {"one byte short", [](const std::string &f) { std::filesystem::resize_file(f, 0xA005B); }},
        {"one byte long", [](const std::string &f) { std::filesystem::resize_file(f, 0xA005D); }},
        {"program word changed", [](const std::string &f) {
             std::fstream s(f, std::ios::in | std::ios::out | std::ios::binary);
             s.seekp(0xB0);
             s.put('\x7F');
         }},
    };
    for (const row &w : rows) {
        std::filesystem::copy_file(file, file + ".keep", std::filesystem::copy_options::overwrite_existing);
        w.damage(file);
        testing_support::ConsoleCapture console;
        UpdateLLRamFromFile(PgmA, (std::string(uvAppName) + ".lla").c_str(), ll::nv_base(PgmA));
        EXPECT_EQ(ll::rd(PgmA->valid), 0u) << w.what;
        std::filesystem::rename(file + ".keep", file);
    }
}

// A change anywhere in a stored bank (its constants, its switch block, the table
// addresses after the image, as well as its rungs) invalidates it at the next
// start with the message of a changed rung. A bank saved before the file had its
// own checksum (image word 3 is 0 there) still loads.
TEST(LadderFiles, AChangeAnywhereInAStoredBankInvalidatesIt) {
    rig r;
    r.download("rung\n xic mr_b[0]\n fmov ll_r[0] #77.0\n");
    ASSERT_EQ(ll::rd(PgmA->valid), 1u);
    const std::string file = r.root.app(std::string(uvAppName) + ".lla");
    std::ifstream in(file, std::ios::binary);
    const std::string saved((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_EQ(saved.size(), ll::k_file_bytes);
    const size_t data = ll::rd(PgmA->preset_end) - ll::nv_base(PgmA);
    auto be = [](float f) {
        uint32_t u;
        std::memcpy(&u, &f, 4);
        return std::string{static_cast<char>(u >> 24), static_cast<char>(u >> 16), static_cast<char>(u >> 8),
                           static_cast<char>(u)};
    };
    const size_t constant = saved.find(be(77.0f), data);
    ASSERT_NE(constant, std::string::npos) << "the constant lies in the data section";
    EXPECT_NE(static_cast<unsigned char>(saved[0x0C]) & 0x80, 0) << "the file's checksum is flagged";
    // The image in memory holds no word of the file's checksum.
    EXPECT_EQ(ll::rd(ll::nv_base(PgmA) + 0x0C), 0u);

    struct row {
        const char *what;
        size_t at;
        std::string bytes;
        bool valid;
    };
    const std::string old_form(4, '\0');
    const row rows[] = {
        {"as saved", 0, saved.substr(0, 4), true},
        {"a constant 77.0 made 5000.0", constant, be(5000.0f), false},
        {"a switch-block word", ll::k_switch_offset + 8, std::string("\x00\x00\x00\x09", 4), false},
        {"a table count after the image", ll::k_nv_size + 4, std::string("\x00\x00\x7F\x00", 4), false},
        {"a rung word", 0xB0, std::string("\x7F\x00\x00\x00", 4), false},
        {"a bank saved before the file's checksum", 0x0C, old_form, true},
    };
    for (const row &w : rows) {
        SCOPED_TRACE(w.what);
        std::string changed = saved;
        changed.replace(w.at, w.bytes.size(), w.bytes);
        std::ofstream(file, std::ios::binary | std::ios::trunc) << changed;
        testing_support::ConsoleCapture console;
        r.restart(false);
        EXPECT_EQ(ll::rd(PgmA->valid), w.valid ? 1u : 0u);
        EXPECT_EQ(console.text().find("LL Pgm A checksum does not match, bank invalidated\n") != std::string::npos,
                  !w.valid)
            << console.text();
        if (w.valid) {
            EXPECT_EQ(ll::rd(ll::nv_base(PgmA) + 0x0C), 0u);
        }
    }
    // An old bank whose rung was changed is still refused by the bank's checksum.
    std::string changed = saved;
    changed.replace(0x0C, 4, old_form);
    changed[0xB0] = '\x7F';
    std::ofstream(file, std::ios::binary | std::ios::trunc) << changed;
    r.restart(false);
    EXPECT_EQ(ll::rd(PgmA->valid), 0u);
}

// The bank started last runs after a restart: its switch value is in its
// file before the start is answered.
TEST(LadderFiles, TheBankStartedLastRunsAfterARestart) {
    rig r;
    using replies = std::vector<std::string>;
    r.download("rung\n ote ll_b[0]\n");
    EXPECT_EQ(r.command("08"), replies{"08"});
    r.download("rung\n ote ll_b[1]\n", true);
    EXPECT_EQ(r.command("0842"), replies{"08"});
    r.restart(true);
    EXPECT_EQ(pgm_switch, 2);
    EXPECT_EQ(CurPgm, PgmB);
    EXPECT_EQ(interrupt_rli, 0);
    EXPECT_EQ(r.command("10"), replies{"1002"});
    // And back to bank A.
    EXPECT_EQ(r.command("08"), replies{"08"});
    r.restart(true);
    EXPECT_EQ(pgm_switch, 1);
    EXPECT_EQ(CurPgm, PgmA);
    EXPECT_EQ(r.command("10"), replies{"1001"});
    // A refused start selects nothing: bank A still runs after the next restart.
    ClearNvMemArea(PgmB);
    UpdateLLFileFromRam(PgmB, 0);
    EXPECT_EQ(r.command("0842"), replies{"86"});
    r.restart(true);
    EXPECT_EQ(pgm_switch, 1);
    EXPECT_EQ(CurPgm, PgmA);
}

TEST(LadderFiles, ChecksumAndClear) {
    rig r;
    const uint32_t w = lladdr::area_base(lladdr::a_ll_i);
    ll_i[0] = 1, ll_i[1] = 2, ll_i[2] = static_cast<INTEGER>(0xFFFFFFFFu);
    EXPECT_EQ(cal_nv_checksum(w, w + 12), 2u);
    EXPECT_EQ(cal_nv_checksum(w + 12, w), 0u);
    EXPECT_EQ(verify_nv_checksum(w, w + 12, 2), 1);
    std::memset(LLNVBaseA, 0x5A, ll::k_nv_size);
    std::memset(LLNVBaseB, 0x5A, ll::k_nv_size);
    ClearNvMemArea(PgmB);
    EXPECT_EQ(LLNVBaseA[0x12345], 0x5A);
    EXPECT_EQ(LLNVBaseB[0x12345], 0);
}

// An image built for other addresses is moved word by word as its structure
// says; constants keep their values even when they look like addresses.
TEST(LadderRelocation, MovesAddressesNotConstants) {
    rig r;
    const uint32_t ll_i_addr = lladdr::area_base(lladdr::a_ll_i);
    const uint32_t mr_r_end = lladdr::area_base(lladdr::a_mr_r) + 4 * ll_test::k_n;
    char program[256];
    std::snprintf(program, sizeof program,
                  "rung\n xic mr_b[0]\n mov ll_i[0] #%u\n mov ll_i[1] #%u\n ton ll_t[1]\npreset ll_t[1] ll_i[5]\n",
                  ll_i_addr + 8, mr_r_end);
    r.download(program);
    ASSERT_EQ(ll::rd(PgmA->valid), 1u);
    const std::string name = std::string(uvAppName) + ".lla";
    // Move bank A's image 0x100000 higher and the tables elsewhere, as a new build would.
    std::vector<char> moved(ll::k_nv_size);
    const uint32_t old_base = ll::nv_base(PgmA);
    const uint32_t new_base = old_base + 0x100000;
    lladdr::map_area(lladdr::a_nv_a, moved.data(), ll::k_nv_size, lladdr::order::big, new_base);
    lladdr::map_area(lladdr::a_ll_i, ll_i, 4 * ll_test::k_n, lladdr::order::host, ll_i_addr + 0x40000);
    lladdr::map_area(lladdr::a_mr_b, mr_b, 4 * ll_test::k_n, lladdr::order::host, lladdr::slot_base(lladdr::a_mr_b) + 0x80);
    SetupPgmAddr(PgmA, new_base, ll::ram_base(PgmA) + 0x18, new_base, new_base + 0x80000);
    UpdateLLRamFromFile(PgmA, name.c_str(), ll::nv_base(PgmA));
    ASSERT_EQ(ll::rd(PgmA->valid), 1u);
    ConvertRamToVirtual(PgmA, new_base);
    EXPECT_EQ(ll::rd(PgmA->pgm_start), new_base + 0xA4);
    std::string why;
    EXPECT_TRUE(ll::check_program(PgmA, &why)) << why;
    ASSERT_EQ(ll::load_constants_in(ll::rd(PgmA->rung_end), ll::rd(PgmA->preset_end)), 1);
    EXPECT_EQ(ll_t[1].preset_addr, ll_i_addr + 0x40000 + 20);
    mr_b[0] = 1;
    r.scan(PgmA);
    EXPECT_EQ(static_cast<uint32_t>(ll_i[0]), ll_i_addr + 8);   // a constant, not moved
    EXPECT_EQ(static_cast<uint32_t>(ll_i[1]), mr_r_end);
    EXPECT_EQ(ll_t[1].timing, 1u);
    // With the same addresses nothing changes.
    ll::reseal(PgmA);
    std::vector<char> before(moved);
    UpdateLLFileFromRam(PgmA, 0);
    UpdateLLRamFromFile(PgmA, name.c_str(), ll::nv_base(PgmA));
    ConvertRamToVirtual(PgmA, new_base);
    EXPECT_EQ(std::memcmp(before.data(), moved.data(), ll::k_nv_size), 0);
    ll::map_bank(PgmA, LLNVBaseA, LLRamBaseA);
}

namespace {

// Parks the interpreter task in each of its pauses until the test lets it go on,
// so that the test sees the state between two passes.
struct pause_gate {
    std::mutex mu;
    std::condition_variable cv;
    int parked_ms = 0;   // the pause the interpreter waits in, 0 while it runs
    bool go = false;

    static void hook(char unit, int amount, void *context) {
        auto *g = static_cast<pause_gate *>(context);
        const char *name = taskName(taskIdSelf());
        if (name == nullptr || std::strcmp(name, "run_ll_int") != 0) return;
        std::unique_lock<std::mutex> lk(g->mu);
        g->parked_ms = unit == 's' ? amount * 1000 : amount;
        g->cv.notify_all();
        g->cv.wait(lk, [&] { return g->go; });
        g->go = false;
        g->parked_ms = 0;
    }
    // Waits until the interpreter is parked; its pause.
    int parked() {
        std::unique_lock<std::mutex> lk(mu);
        cv.wait_for(lk, std::chrono::seconds(10), [&] { return parked_ms != 0; });
        return parked_ms;
    }
    // Lets it run to its next pause.
    int step() {
        {
            std::lock_guard<std::mutex> lk(mu);
            go = true;
        }
        cv.notify_all();
        for (int n = 0; n < 1000; ++n) {
            {
                std::lock_guard<std::mutex> lk(mu);
                if (!go && parked_ms == 0) break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return parked();
    }
};

int events_with(const char *text) {
    int n = 0;
    for (const AppEventEntry &e : EventSharedMem.entry)
        if (std::strncmp(e.text, text, APP_EVENT_TEXT_LEN) == 0) ++n;
    return n;
}

}  // namespace

TEST(LadderTask, PassesStopRestartAndProgramFaults) {
    rig r;
    r.download("rung\n add ll_i[0] ll_i[0] #1\nrung\n add ll_i[1] ll_i[1] #1\nrung\n add ll_i[2] ll_i[2] #1\n"
               "rung\n add ll_i[3] ll_i[3] #1\nrung\n add ll_i[4] ll_i[4] #1\n");
    ASSERT_EQ(ll::rd(PgmA->valid), 1u);
    qxhost::app_started();
    pause_gate gate;
    qxhost::set_sleep_hook(&pause_gate::hook, &gate);
    QXBOOLEAN running = 0;
    struct start {
        QXBOOLEAN *running;
        int num_rungs;
    };
    auto *sb = static_cast<start *>(QXOS_GetMem(sizeof(start)));
    *sb = start{&running, 3};
    CurPgm = PgmA;
    interrupt_rli = 0;
    restart_rli = 0;
    testing_support::Task t([sb] { run_ll_int(sb); }, 24, "run_ll_int");
    auto counts = [] { return std::vector<int>(ll_i, ll_i + 5); };
    // Passes of at most three rungs; the scan ends in the second pass.
    ASSERT_EQ(gate.parked(), 10);
    EXPECT_EQ(running, 1u);
    EXPECT_EQ(counts(), (std::vector<int>{1, 1, 1, 0, 0}));
    EXPECT_EQ(bFirstPass, 1);
    EXPECT_EQ(gate.step(), 10);
    EXPECT_EQ(counts(), (std::vector<int>{1, 1, 1, 1, 1}));
    EXPECT_EQ(bFirstPass, 0);
    EXPECT_EQ(gate.step(), 10);
    EXPECT_EQ(counts(), (std::vector<int>{2, 2, 2, 1, 1}));
    EXPECT_EQ(pgm_switch, 1);
    // A stop: RUNNING goes to 0 before another rung runs, and the tables are reset.
    interrupt_rli = 1;
    EXPECT_EQ(gate.step(), 1000);
    EXPECT_EQ(running, 0u);
    EXPECT_EQ(counts(), (std::vector<int>{0, 0, 0, 0, 0}));
    EXPECT_EQ(ll_not_ok_to_run, 1);
    // Start again: a fresh scan.
    interrupt_rli = 0;
    EXPECT_EQ(gate.step(), 10);
    EXPECT_EQ(running, 1u);
    EXPECT_EQ(counts(), (std::vector<int>{1, 1, 1, 0, 0}));
    // A restart request in mid-scan lets the scan finish, then carries on
    // without a new first pass and without resetting the tables.
    restart_rli = 1;
    EXPECT_EQ(gate.step(), 10);
    EXPECT_EQ(counts(), (std::vector<int>{1, 1, 1, 1, 1}));
    EXPECT_EQ(gate.step(), 10);
    EXPECT_EQ(counts(), (std::vector<int>{2, 2, 2, 1, 1}));
    EXPECT_EQ(bFirstPass, 0);
    // A damaged marker pair: state 5 and one event, not repeated.
    interrupt_rli = 1;
    EXPECT_EQ(gate.step(), 1000);
    const int before = events_with("LL Progam not OK");
    ll::wr(ll::rd(PgmA->pgm_start) + 4, 0);
    interrupt_rli = 0;
    EXPECT_EQ(gate.step(), 1000);
    EXPECT_EQ(ll_not_ok_to_run, 5);
    EXPECT_EQ(running, 0u);
    EXPECT_EQ(gate.step(), 1000);
    EXPECT_EQ(events_with("LL Progam not OK"), before + 1);
    // A program that no longer passes the checks is refused and not scanned.
    ll::wr(ll::rd(PgmA->pgm_start) + 4, 1);
    ll::wr(ll::rd(PgmA->pgm_start) + 8 + 4, 0x12345678u);
    EXPECT_EQ(gate.step(), 1000);
    EXPECT_EQ(ll::rd(PgmA->valid), 0u);
    EXPECT_EQ(running, 0u);
    qxhost::set_sleep_hook(nullptr, nullptr);
    QXOS_KillProcess(t.id());
    {
        std::lock_guard<std::mutex> lk(gate.mu);
        gate.go = true;
    }
    gate.cv.notify_all();
    ASSERT_TRUE(t.join());
}

// A download into the bank that does not run leaves the running one alone, also
// after a refused start of that bank; the running-bank query follows what runs.
TEST(LadderTask, ADownloadBesideTheRunningBankLeavesItRunning) {
    rig r;
    using replies = std::vector<std::string>;
    auto command = [&](const std::string &text) { return testing_support::masked([&] { return r.command(text); }); };
    auto download = [&](const std::string &program, bool bank_b) {
        return testing_support::masked([&] { return r.download(program, bank_b); });
    };
    r.download("rung\n add ll_i[0] ll_i[0] #1\n");
    ASSERT_EQ(ll::rd(PgmA->valid), 1u);
    qxhost::app_started();
    QXBOOLEAN running = 0;
    struct start {
        QXBOOLEAN *running;
        int num_rungs;
    };
    auto *sb = static_cast<start *>(QXOS_GetMem(sizeof(start)));
    *sb = start{&running, 5};
    ASSERT_EQ(command("08"), replies{"08"});
    testing_support::Task t([sb] { run_ll_int(sb); }, 24, "run_ll_int");
    ASSERT_TRUE(testing_support::eventually([&] { return running == 1 && ll_i[0] > 2; }));
    EXPECT_EQ(command("10"), replies{"1001"});
    // Bank B holds no program: its start is refused, and its download follows.
    EXPECT_EQ(command("0842"), replies{"86"});
    download("rung\n ote ll_b[1]\n", true);
    EXPECT_EQ(ll::rd(PgmB->valid), 1u);
    EXPECT_EQ(command("10"), replies{"1001"});
    // Bank A goes on counting, its tables not cleared.
    const int seen = ll_i[0];
    EXPECT_TRUE(testing_support::eventually([&] { return ll_i[0] > seen + 2; }));
    EXPECT_EQ(running, 1u);
    EXPECT_EQ(interrupt_rli, 0);
    // A download into the bank that runs stops it, and the query says so.
    download("rung\n add ll_i[2] ll_i[2] #1\n", false);
    EXPECT_EQ(command("10"), replies{"1000"});
    EXPECT_TRUE(testing_support::eventually([&] { return running == 0; }));
    EXPECT_EQ(command("10"), replies{"1000"});
    QXOS_KillProcess(t.id());
    ASSERT_TRUE(t.join());
}
