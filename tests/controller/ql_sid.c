/* The compressed description of the service tests: 5000 bytes in words, as the
 * generated program holds it, that the tests fill with a known sequence
 * (ql_fill_sid) and compare with what they download. */
int SidZipBuffer[1250];
const int SidZipBufferSize = 5000;

void ql_fill_sid(void) {
    unsigned char *bytes = (unsigned char *)SidZipBuffer;
    unsigned int s = 12345;
    for (int i = 0; i < 5000; ++i) {
        s = s * 1103515245u + 12345u;
        bytes[i] = (unsigned char)(s >> 16);
    }
}
