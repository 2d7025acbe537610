/* Whetstone (Curnow and Wichmann), in the C form of the published program with the module counts
 * per LOOP the system benchmark uses: the reference the benchmark compares our kernel with. */
#include <math.h>
#include <stdio.h>

#include "dhry.h"

/* These are shared by the modules and the helpers. T, T1 and T2 are set in Whetstone_Main. J, K
   and L serve P0 as indices into E1, whose slots 1 to 4 modules 1 to 3 use. */
static double T, T1, T2, E1[5];
static long J, K, L;

/* Runs six passes of in-place updates, each line using the values just written. Unlike module 2,
   the last line divides by T2. */
static void PA(double E[]) {
    int Jp;
    for (Jp = 0; Jp < 6; ++Jp) {
        E[1] = (E[1] + E[2] + E[3] - E[4]) * T;
        E[2] = (E[1] + E[2] - E[3] + E[4]) * T;
        E[3] = (E[1] - E[2] + E[3] + E[4]) * T;
        E[4] = (-E[1] + E[2] + E[3] + E[4]) / T2;
    }
}

static void P0(void) {
    E1[J] = E1[K];
    E1[K] = E1[L];
    E1[L] = E1[J];
}

/* A and B are copies, so only *Z carries the result. Module 8 feeds that result back as the next
   call's Z. */
static void P3(double A, double B, double *Z) {
    A = T * (*Z + A);
    B = T * (A + B);
    *Z = (A + B) / 2.0;
}

double Whetstone_Main(long LOOP) {
    long I, N1, N2, N3, N4, N6, N7, N8, N9, N10, N11;
    double X1, X2, X3, X4, X, Y, Z, X7, Y7;
    double Begin_Time, End_Time;

    T = 0.499975;
    T1 = 0.50025;
    T2 = 2.00010000500025;

    /* Every module's count scales with LOOP: LOOP 10 gives N1 20, N4 3,450 and N8 8,000
       iterations. */
    N1 = 2 * LOOP;
    N2 = 10 * LOOP;
    N3 = 14 * LOOP;
    N4 = 345 * LOOP;
    N6 = 95 * LOOP;
    N7 = 32 * LOOP;
    N8 = 800 * LOOP;
    N9 = 616 * LOOP;
    N10 = 0;
    N11 = 93 * LOOP;

    Begin_Time = Reference_Now();

    /* Module 1: simple identifiers */
    X1 = 1.0;
    X2 = -1.0;
    X3 = -1.0;
    X4 = -1.0;
    for (I = 1; I <= N1; ++I) {
        X1 = (X1 + X2 + X3 - X4) * T;
        X2 = (X1 + X2 - X3 + X4) * T;
        X3 = (X1 - X2 + X3 + X4) * T;
        X4 = (-X1 + X2 + X3 + X4) * T;
    }

    /* Module 2: array elements */
    E1[1] = 1.0;
    E1[2] = -1.0;
    E1[3] = -1.0;
    E1[4] = -1.0;
    for (I = 1; I <= N2; ++I) {
        E1[1] = (E1[1] + E1[2] + E1[3] - E1[4]) * T;
        E1[2] = (E1[1] + E1[2] - E1[3] + E1[4]) * T;
        E1[3] = (E1[1] - E1[2] + E1[3] + E1[4]) * T;
        E1[4] = (-E1[1] + E1[2] + E1[3] + E1[4]) * T;
    }

    /* Module 3: array as parameter */
    for (I = 1; I <= N3; ++I)
        PA(E1);

    /* Module 4: conditional jumps */
    J = 1;
    /* From J 1, the three tests give 2, then 1, then 0. From J 0 they give 3, then 0, then 1. So J
       alternates between 0 and 1 from one pass to the next. */
    for (I = 1; I <= N4; ++I) {
        if (J == 1)
            J = 2;
        else
            J = 3;
        if (J > 2)
            J = 0;
        else
            J = 1;
        if (J < 1)
            J = 1;
        else
            J = 0;
    }

    /* Module 5: omitted. Module 6: integer arithmetic */
    J = 1;
    K = 2;
    L = 3;
    /* From J 1, K 2, L 3, each pass gives J = 1*1*1 = 1, K = 6-4 = 2 and L = 1*3 = 3. The three
       values stay 1, 2, 3, and the stores land in E1[2] and E1[1]. */
    for (I = 1; I <= N6; ++I) {
        J = J * (K - J) * (L - K);
        K = L * K - (L - J) * K;
        L = (L - K) * (K + J);
        E1[L - 1] = J + K + L;
        E1[K - 1] = J * K * L;
    }

    /* Module 7: trigonometric functions */
    X = 0.5;
    Y = 0.5;
    for (I = 1; I <= N7; ++I) {
        X = T * atan(2.0 * sin(X) * cos(X) / (cos(X + Y) + cos(X - Y) - 1.0));
        Y = T * atan(2.0 * sin(Y) * cos(Y) / (cos(X + Y) + cos(X - Y) - 1.0));
    }
    /* X7 and Y7 keep module 7's results because module 8 reuses X and Y. */
    X7 = X;
    Y7 = Y;

    /* Module 8: procedure calls */
    X = 1.0;
    Y = 1.0;
    Z = 1.0;
    for (I = 1; I <= N8; ++I)
        P3((double)I * Y, Y + Z, &Z);

    /* Module 9: array references */
    J = 1;
    K = 2;
    L = 3;
    E1[1] = 1.0;
    E1[2] = 2.0;
    E1[3] = 3.0;
    /* Each P0 call sets E1[1] from E1[2], then E1[2] from E1[3], then E1[3] from the new E1[1].
       For example, 1, 2, 3 becomes 2, 3, 2. */
    for (I = 1; I <= N9; ++I)
        P0();

    /* Module 10: integer arithmetic */
    for (I = 1; I <= N10; ++I) {
        J = 2;
        K = 3;
    }

    /* Module 11: standard functions */
    X = 0.75;
    for (I = 1; I <= N11; ++I)
        X = sqrt(exp(log(X) / T1));

    /* The clock stops before the check line is printed, so formatting the line is not timed. */
    End_Time = Reference_Now();

    printf("whetstone_check X1=%.17g X2=%.17g X3=%.17g X4=%.17g X7=%.17g Y7=%.17g X=%.17g Z=%.17g J=%ld K=%ld "
           "L=%ld\n",
           X1, X2, X3, X4, X7, Y7, X, Z, J, K, L);
    return End_Time - Begin_Time;
}
