/* The benchmark kernels' reference program: `kernels_reference dhrystone RUNS` or
 * `kernels_reference whetstone LOOP` runs the published kernel once and prints the check values and
 * `seconds=<time of the timed part>`, read through the performance counter. */
#include <windows.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "dhry.h"

double Reference_Now(void) {
    LARGE_INTEGER frequency, counter;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&counter);
    return (double)counter.QuadPart / (double)frequency.QuadPart;
}

int main(int argc, char **argv) {
    long work;
    double seconds;
    if (argc != 3 || (work = atol(argv[2])) <= 0) {
        fprintf(stderr, "usage: kernels_reference dhrystone|whetstone WORK\n");
        return 2;
    }
    if (strcmp(argv[1], "dhrystone") == 0)
        seconds = Dhrystone_Main(work);
    else if (strcmp(argv[1], "whetstone") == 0)
        seconds = Whetstone_Main(work);
    else {
        fprintf(stderr, "unknown kernel: %s\n", argv[1]);
        return 2;
    }
    if (seconds < 0)
        return 1;
    printf("seconds=%.6f\n", seconds);
    return 0;
}
