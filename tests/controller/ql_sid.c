/* The compressed description of the service tests: 5000 bytes that the tests fill
 * with a known sequence (ql_fill_sid) and compare with what they download, held as
 * the generated program holds them: in words, four bytes each, the first in the
 * word's most significant byte. */
int SidZipBuffer[1250];
const int SidZipBufferSize = 5000;

void ql_fill_sid(void) {
    unsigned int s = 12345;
    for (int i = 0; i < 1250; ++i) SidZipBuffer[i] = 0;
    for (int i = 0; i < 5000; ++i) {
        s = s * 1103515245u + 12345u;
        SidZipBuffer[i / 4] |= (int)((s >> 16 & 0xFFu) << (8 * (3 - i % 4)));
    }
}
