// The compressed copy of the service-interface description: gzip data compiled into
// the image as SidZipBuffer (words in the controller's byte order) with its length
// SidZipBufferSize, the plain copy <identifier>.unzipped.sid, and the .sid replaced
// by its compressed form (a 10-byte signature, then the gzip data).
#pragma once

#include <string>
#include <vector>

// The signature in front of the gzip data of a compressed description.
extern const unsigned char k_sid_zip_signature[10];

// Compresses the finished description; every file or compression failure ends the
// run with a message and exit code 2. Result 1.
int embed_sid_zip();

// The words of SidZipBuffer for `bytes`: four bytes per word, the first byte the least
// significant one (`little_endian`) or the most significant one; a short last group
// is filled with zero bytes.
std::vector<unsigned> sid_zip_words(const std::vector<unsigned char>& bytes, bool little_endian);
