/* analysis/benchmark_dhrystone_procs.c — Dhrystone 2.1's second unit (the published dhry_2.c):
 * procedures 6 to 8 and functions 1 to 3, kept apart from the main loop as published. */
#include <stdbool.h>
#include <string.h>

#include "analysis/benchmark_dhrystone_internal.h"

/* The result is built in three steps: first the value itself, then Ident_4 unless Func_3 accepts
   it (it accepts only Ident_3), then the switch, which overwrites it for every enumerator except
   Ident_4. So Ident_4 maps to Ident_4 and Ident_3 maps to Ident_2. */
void Proc_6(Enumeration Enum_Val_Par, Enumeration* Enum_Ref_Par) {
    *Enum_Ref_Par = Enum_Val_Par;
    if (!Func_3(Enum_Val_Par))
        *Enum_Ref_Par = Ident_4;
    switch (Enum_Val_Par) {
        case Ident_1:
            *Enum_Ref_Par = Ident_1;
            break;
        case Ident_2:
            /* This is the only case that reads global state, so how Ident_2 maps depends on
               Int_Glob as earlier calls left it. */
            if (Int_Glob > 100)
                *Enum_Ref_Par = Ident_1;
            else
                *Enum_Ref_Par = Ident_4;
            break;
        case Ident_3:
            *Enum_Ref_Par = Ident_2;
            break;
        case Ident_4:
            break;
        case Ident_5:
            *Enum_Ref_Par = Ident_3;
            break;
    }
}

/* Adds 2 to the first value and then adds the second: 2 and 3 give Int_Loc 4 and a result of 7. */
void Proc_7(One_Fifty Int_1_Par_Val, One_Fifty Int_2_Par_Val, One_Fifty* Int_Par_Ref) {
    One_Fifty Int_Loc;
    Int_Loc = Int_1_Par_Val + 2;
    *Int_Par_Ref = Int_2_Par_Val + Int_Loc;
}

void Proc_8(Arr_1_Dim Arr_1_Par_Ref, Arr_2_Dim Arr_2_Par_Ref, int Int_1_Par_Val, int Int_2_Par_Val) {
    One_Fifty Int_Index;
    One_Fifty Int_Loc;
    /* Every index is offset from Int_1_Par_Val + 5, so the caller must keep Int_Loc + 30 and
       Int_Loc + 20 inside the arrays. With 3, Int_Loc is 8 and the writes touch Arr_1[8], [9] and
       [38] and rows 8 and 28 of Arr_2. */
    Int_Loc = Int_1_Par_Val + 5;
    Arr_1_Par_Ref[Int_Loc] = Int_2_Par_Val;
    Arr_1_Par_Ref[Int_Loc + 1] = Arr_1_Par_Ref[Int_Loc];
    Arr_1_Par_Ref[Int_Loc + 30] = Int_Loc;
    for (Int_Index = Int_Loc; Int_Index <= Int_Loc + 1; ++Int_Index)
        Arr_2_Par_Ref[Int_Loc][Int_Index] = Int_Loc;
    /* This is the only write that builds on the earlier value, so this cell grows by one on every
       call. With Int_Loc 8 it is the element at row 8, column 7. */
    Arr_2_Par_Ref[Int_Loc][Int_Loc - 1] += 1;
    Arr_2_Par_Ref[Int_Loc + 20][Int_Loc] = Arr_1_Par_Ref[Int_Loc];
    Int_Glob = 5;
}

/* Returns Ident_1 when the two letters differ; only when they match does it store the letter in
   Ch_1_Glob and return Ident_2. */
Enumeration Func_1(Capital_Letter Ch_1_Par_Val, Capital_Letter Ch_2_Par_Val) {
    Capital_Letter Ch_1_Loc;
    Capital_Letter Ch_2_Loc;
    Ch_1_Loc = Ch_1_Par_Val;
    Ch_2_Loc = Ch_1_Loc;
    if (Ch_2_Loc != Ch_2_Par_Val)
        return Ident_1;
    Ch_1_Glob = Ch_1_Loc;
    return Ident_2;
}

Boolean Func_2(Str_30 Str_1_Par_Ref, Str_30 Str_2_Par_Ref) {
    One_Thirty Int_Loc;
    Capital_Letter Ch_Loc = 0; /* published without a start value; the loop always sets it */
    Int_Loc = 2;
    /* The loop exits only once Func_1 reports Ident_1, which sets Ch_Loc to 'A' and raises Int_Loc
       to 3, so the 'W'..'Y' and 'R' tests below see 'A'. */
    while (Int_Loc <= 2) {
        if (Func_1(Str_1_Par_Ref[Int_Loc], Str_2_Par_Ref[Int_Loc + 1]) == Ident_1) {
            Ch_Loc = 'A';
            Int_Loc += 1;
        }
    }
    if (Ch_Loc >= 'W' && Ch_Loc < 'Z')
        Int_Loc = 7;
    if (Ch_Loc == 'R')
        return true;
    /* From here the result rests on strcmp alone: when the first string is greater, Int_Loc
       becomes 3 + 7 = 10 and is stored in Int_Glob. */
    if (strcmp(Str_1_Par_Ref, Str_2_Par_Ref) > 0) {
        Int_Loc += 7;
        Int_Glob = Int_Loc;
        return true;
    }
    return false;
}

/* True only for Ident_3. */
Boolean Func_3(Enumeration Enum_Par_Val) {
    Enumeration Enum_Loc;
    Enum_Loc = Enum_Par_Val;
    if (Enum_Loc == Ident_3)
        return true;
    return false;
}
