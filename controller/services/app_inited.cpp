// The application's start-up verdict: TRUE until a start-up step (memory for the
// ladder logic or a data log) fails. A file of its own, so that an application that
// names it does not pull in the ladder-logic banks with it (a simulation library
// keeps its own).

extern "C" {
int ApplicationInitedOK = 1;
}
