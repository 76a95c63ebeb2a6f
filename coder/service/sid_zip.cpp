/*
 * Compresses the finished service-interface description and puts the same gzip bytes in two
 * places: a C array in the generated source and the .sid file itself. embed_sid_zip drives the
 * sequence: read the plain file, compress it into a .z file, read that back, emit its words, then
 * swap the files on disk. Data passes between the steps as whole-file byte vectors. The helpers
 * end the run on a failure, so a later step never works on a partial result.
 */
#include "service/sid_zip.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <zlib.h>

#include "core/console.h"
#include "core/outfiles.h"
#include "core/sys_info.h"
#include "core/settings.h"
#include "service/sid_build.h"
#include "service/sid_text.h"

const unsigned char k_sid_zip_signature[10] = {0x16, 0x3A, 0xB5, 0x1F, 0xD4, 0x6D, 0x59, 0xC2, 0x01, 0x00};

namespace {

// Small enough that the casts of a piece's length to unsigned and int in compress_text lose
// nothing.
constexpr size_t k_read_size = 16384;

[[noreturn]] void cannot_open(const std::string& name, bool for_reading) {
    con_error("Error:  Couldn't open file \"%s\" for %s.\n", name.c_str(), for_reading ? "reading" : "writing");
    coder_exit(2);
}

[[noreturn]] void failed(const char* what, const std::string& name, const char* why) {
    con_error("Error:  Couldn't %s file \"%s\" (%s).\n", what, name.c_str(), why);
    coder_exit(2);
}

std::vector<unsigned char> read_whole(const std::string& name) {
    FILE* in = std::fopen(output_path(name).c_str(), "rb");
    if (in == nullptr) cannot_open(name, true);
    std::vector<unsigned char> bytes;
    unsigned char buf[k_read_size];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, in)) > 0) bytes.insert(bytes.end(), buf, buf + n);
    // fread returns 0 both at the end of the file and on an error, so the stream is asked which it
    // was, before fclose invalidates it.
    const bool bad = std::ferror(in) != 0;
    std::fclose(in);
    if (bad) failed("read", name, std::strerror(EIO));
    return bytes;
}

void write_whole(const std::string& name, const unsigned char* head, size_t head_size,
                 const std::vector<unsigned char>& bytes) {
    FILE* out = std::fopen(output_path(name).c_str(), "wb");
    if (out == nullptr) cannot_open(name, false);
    bool ok = head_size == 0 || std::fwrite(head, 1, head_size, out) == head_size;
    ok = ok && (bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size());
    // fclose flushes what is still buffered, so a full disk may show up only here.
    if (std::fclose(out) != 0) ok = false;
    if (!ok) failed("write", name, "write error");
}

// Writes the description `plain` through the gzip file interface into `gz_name`, in
// the pieces a read of its file would give.
void compress_text(const std::vector<unsigned char>& plain, const std::string& gz_name) {
    gzFile gz = gzopen(output_path(gz_name).c_str(), "wb");
    if (gz == nullptr) cannot_open(gz_name, false);
    bool ok = true;
    std::string why;
    for (size_t at = 0; ok && at < plain.size(); at += k_read_size) {
        // 40000 bytes go out as pieces of 16384, 16384 and 7232.
        const size_t n = plain.size() - at < k_read_size ? plain.size() - at : k_read_size;
        if (gzwrite(gz, plain.data() + at, static_cast<unsigned>(n)) != static_cast<int>(n)) {
            int code = 0;
            // The text belongs to the gzip handle, so it is copied before gzclose frees it.
            why = gzerror(gz, &code);
            ok = false;
        }
    }
    // Closing writes the remaining compressed data and the gzip trailer, so its result counts too;
    // an earlier write error keeps its own text.
    const int closed = gzclose(gz);
    if (ok && closed != Z_OK) {
        ok = false;
        why = format_text("zlib error %d", closed);
    }
    if (!ok) failed("compress into", gz_name, why.c_str());
}

void write_buffer(FILE* ram, const std::vector<unsigned char>& gz) {
    emit(ram, "const int SidZipBuffer[] = {\n  ");
    const std::vector<unsigned> words = sid_zip_words(gz, simulate_mode != 0);
    for (size_t i = 0; i < words.size(); ++i) {
        if (i > 0 && i % 16 == 0) emit(ram, "\n  ");
        emit(ram, "0x%08X,", words[i]);
    }
    emit(ram, "\n  0\n};\n");
    // The size counts gzip bytes, not array elements: 10 bytes give three words and the closing 0,
    // but a size of 10.
    emit(ram, "const int SidZipBufferSize = %d;\n\n", static_cast<int>(gz.size()));
}

}  // namespace

std::vector<unsigned> sid_zip_words(const std::vector<unsigned char>& bytes, bool little_endian) {
    std::vector<unsigned> words;
    words.reserve((bytes.size() + 3) / 4);
    for (size_t at = 0; at < bytes.size(); at += 4) {
        unsigned w = 0;
        for (size_t k = 0; k < 4; ++k) {
            const unsigned b = at + k < bytes.size() ? bytes[at + k] : 0u;
            // The bytes 1F 8B 08 00 become 0x00088B1F in little-endian order and 0x1F8B0800
            // otherwise.
            w |= little_endian ? b << (8 * k) : b << (8 * (3 - k));
        }
        words.push_back(w);
    }
    return words;
}

int embed_sid_zip() {
    output_streams_t& o = output_streams;
    emit(o.tmp_hdr, "extern const int SidZipBuffer[];\n");
    emit(o.tmp_hdr, "extern const int SidZipBufferSize;\n");
    emit(o.tmp_ram, "\n");
    // These settings empty only the array in the image; the files on disk are still compressed
    // below.
    const bool empty_buffer = flash_opt == 2 || flash_opt == 3;
    if (empty_buffer) {
        emit(o.tmp_ram, simulate_mode ? "const int SidZipBuffer[] = {0};\n" : "const int SidZipBuffer[] = {};\n");
        emit(o.tmp_ram, "const int SidZipBufferSize = 0;\n\n");
    }
    const std::string sid_name = sid_file_name();
    const std::string gz_name = sid_name + ".z";
    const std::vector<unsigned char> plain = read_whole(sid_name);
    if (plain.empty()) failed("compress", sid_name, "the description is empty");
    compress_text(plain, gz_name);
    const std::vector<unsigned char> gz = read_whole(gz_name);
    if (gz.empty()) failed("compress into", gz_name, "no gzip data");
    if (!empty_buffer) write_buffer(o.tmp_ram, gz);

    // The plain description becomes the unzipped copy; the compressed one takes its name.
    const std::string unzipped = sid_file_identifier(make_app_name_date()) + ".unzipped.sid";
    // The rename must come before write_whole, which opens sid_name with "wb" and would truncate
    // the only plain copy.
    if (std::rename(output_path(sid_name).c_str(), output_path(unzipped).c_str()) != 0) cannot_open(unzipped, false);
    write_whole(sid_name, k_sid_zip_signature, sizeof k_sid_zip_signature, gz);
    if (std::remove(output_path(gz_name).c_str()) != 0) failed("delete", gz_name, std::strerror(errno));
    return 1;
}
