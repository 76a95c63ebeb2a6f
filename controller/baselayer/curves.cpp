// Lookup of the 3-D curve blocks (curves.h).
#include "curves.h"

namespace {
// The segment [k, k+1] of the breakpoints b(1) .. b(n-1) that holds v, found from the
// hint: the first segment below the first breakpoint, the last above the last one.
int segment(int hint, int n, double v, double (*at)(const curves3*, int), const curves3* c) {
    int k = hint;
    if (k < 1 || k > n - 2) k = 1;
    while (k > 1 && v < at(c, k)) --k;
    while (k < n - 2 && v > at(c, k + 1)) ++k;
    return k;
}
double x_at(const curves3* c, int i) { return c->cptr[i * c->num_y]; }
double y_at(const curves3* c, int j) { return c->cptr[j]; }
double z_at(const curves3* c, int i, int j) { return c->cptr[i * c->num_y + j]; }
}  // namespace

extern "C" void curves_3(struct curves3* c) {
    if (c == nullptr || c->output == nullptr) return;
    if (c->cptr == nullptr || c->num_x < 2 || c->num_y < 2) {
        *c->output = 0.0f;
        return;
    }
    const double x = c->x_input, y = c->y_input;
    // One breakpoint in a direction: the output does not change along it.
    const int i = c->num_x > 2 ? segment(c->last_x ? *c->last_x : 1, c->num_x, x, x_at, c) : 1;
    const int j = c->num_y > 2 ? segment(c->last_y ? *c->last_y : 1, c->num_y, y, y_at, c) : 1;
    const int i1 = c->num_x > 2 ? i + 1 : i;
    const int j1 = c->num_y > 2 ? j + 1 : j;
    const double fx = i1 != i ? (x - x_at(c, i)) / (x_at(c, i1) - x_at(c, i)) : 0.0;
    const double fy = j1 != j ? (y - y_at(c, j)) / (y_at(c, j1) - y_at(c, j)) : 0.0;
    const double z0 = z_at(c, i, j) + fy * (z_at(c, i, j1) - z_at(c, i, j));
    const double z1 = z_at(c, i1, j) + fy * (z_at(c, i1, j1) - z_at(c, i1, j));
    *c->output = static_cast<REAL>(z0 + fx * (z1 - z0));
    if (c->last_x != nullptr) *c->last_x = i;
    if (c->last_y != nullptr) *c->last_y = j;
}
