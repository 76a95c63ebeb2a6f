// Curve and array tables for operator displays: the tables of a curve block shown by
// an HMI_PT block on the curve's HMI_VAL output.
#include "service/hmi.h"
#include "service/hmi_internal.h"

void hmi_curve_point(int, block_rec*, block_rec*, int, int) {}
