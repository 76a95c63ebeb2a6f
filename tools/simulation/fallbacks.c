/* Tables and counters that a simulator host reads through the library's entry points
 * and that an application's generated program defines only when it has them (ladder
 * logic, Ethernet global data, the HMI and service-description tables, QUILLON). The
 * definitions are weak: the generated program's own always take their place. */
#define WEAK __attribute__((weak))

WEAK int TotalNumGDXConsumers;
WEAK int TotalNumGDXProducers;

/* HMI tables and the compressed service-interface description. */
WEAK const char ArrayValuesHMI0[1];
WEAK char HmiDataVals[1];
WEAK const int HmiDataValsRG[1];
WEAK const int SidZipBufferSize = 0;
WEAK const int SidZipBuffer[1];
/* Security levels of the service tables. */
WEAK char locSecurity[1];
/* Ladder-logic memory and run time. */
WEAK float ll_r[1];
WEAK int ll_i[1];
WEAK unsigned ll_b[1];
WEAK char ll_t[1];
WEAK char ll_c[1];
WEAK int pgm_switch[1];
WEAK int run_ll_int(unsigned char *run_ptr, int num_rungs, int init_or_not) {
    (void)run_ptr;
    (void)num_rungs;
    (void)init_or_not;
    return 0;
}
/* Ethernet global-data consumer ports handed over by the host. */
WEAK int *m_pGdxConPorts;
/* QUILLON and the I/O-lock request of the service protocol. */
WEAK signed char QuillonClose(void) { return 0; }
WEAK void HandleUnAssert_IOLOCK(void) {}
