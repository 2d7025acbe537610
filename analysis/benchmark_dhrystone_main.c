/* analysis/benchmark_dhrystone_main.c — Dhrystone 2.1's first unit (the published dhry_1.c): the
 * module data and the main loop with procedures 1 to 5, timed through the caller's clock. */
#include <stdbool.h>
#include <string.h>

#include "analysis/benchmark_dhrystone_internal.h"

/* Defined here and declared extern in the shared header, so the procedures unit reads and writes
   the same objects. */
Rec_Pointer Ptr_Glob;
Rec_Pointer Next_Ptr_Glob;
int Int_Glob;
Boolean Bool_Glob;
char Ch_1_Glob;
char Ch_2_Glob;
int Arr_1_Glob[50];
int Arr_2_Glob[50][50];

/* The two records the published program takes from malloc, here module data: no allocation at all. */
static Rec_Type Glob_Record;
static Rec_Type Next_Glob_Record;

static void Proc_1(Rec_Pointer Ptr_Val_Par);
static void Proc_2(One_Fifty* Int_Par_Ref);
static void Proc_3(Rec_Pointer* Ptr_Ref_Par);
static void Proc_4(void);
static void Proc_5(void);

/* Reads the var_1 view whatever Discr holds, and copies all 31 bytes of the string. */
static void Record_Values(const Rec_Type* record, Dhrystone_Record_Values* values) {
    values->Discr = (int)record->Discr;
    values->Enum_Comp = (int)record->variant.var_1.Enum_Comp;
    values->Int_Comp = record->variant.var_1.Int_Comp;
    memcpy(values->Str_Comp, record->variant.var_1.Str_Comp, sizeof values->Str_Comp);
}

/* Works on module globals and static records, so two calls at once would share state. A zero run
   count skips the loop and reports the initialised values. */
void Dhrystone_Main(unsigned long long Number_Of_Runs,
                    Dhrystone_Clock now,
                    void* clock,
                    long long* Begin_Time,
                    long long* End_Time,
                    Dhrystone_Values* values) {
    One_Fifty Int_1_Loc = 0;
    One_Fifty Int_2_Loc = 0;
    One_Fifty Int_3_Loc = 0;
    char Ch_Index;
    Enumeration Enum_Loc = Ident_1;
    Str_30 Str_1_Loc;
    /* Zeroed, like the three integers and Enum_Loc above, so the reported values are defined even
       when no run happens. */
    Str_30 Str_2_Loc = {0};
    unsigned long long Run_Index;

    /* A fresh program's data: every global zero, then the published initialisation. */
    memset(&Glob_Record, 0, sizeof Glob_Record);
    memset(&Next_Glob_Record, 0, sizeof Next_Glob_Record);
    Int_Glob = 0;
    Bool_Glob = false;
    Ch_1_Glob = 0;
    Ch_2_Glob = 0;
    memset(Arr_1_Glob, 0, sizeof Arr_1_Glob);
    memset(Arr_2_Glob, 0, sizeof Arr_2_Glob);

    Next_Ptr_Glob = &Next_Glob_Record;
    Ptr_Glob = &Glob_Record;

    /* Proc_1 and Proc_3 follow this link, and Ptr_Glob_Links_Next reports at the end whether it
       still holds. */
    Ptr_Glob->Ptr_Comp = Next_Ptr_Glob;
    Ptr_Glob->Discr = Ident_1;
    Ptr_Glob->variant.var_1.Enum_Comp = Ident_3;
    Ptr_Glob->variant.var_1.Int_Comp = 40;
    strcpy(Ptr_Glob->variant.var_1.Str_Comp, "DHRYSTONE PROGRAM, SOME STRING");
    strcpy(Str_1_Loc, "DHRYSTONE PROGRAM, 1'ST STRING");

    Arr_2_Glob[8][7] = 10;

    *Begin_Time = now(clock);
    /* Counts 1 to Number_Of_Runs inclusive; the run index is also stored into Int_2_Loc and
       Int_Glob below. */
    for (Run_Index = 1; Run_Index <= Number_Of_Runs; ++Run_Index) {
        Proc_5();
        Proc_4();
        Int_1_Loc = 2;
        Int_2_Loc = 3;
        strcpy(Str_2_Loc, "DHRYSTONE PROGRAM, 2'ND STRING");
        Enum_Loc = Ident_2;
        Bool_Glob = !Func_2(Str_1_Loc, Str_2_Loc);
        /* Starting from 2 and 3, the body runs once: Int_3_Loc is 5 * 2 - 3 = 7 before Proc_7,
           then Int_1_Loc becomes 3. */
        while (Int_1_Loc < Int_2_Loc) {
            Int_3_Loc = 5 * Int_1_Loc - Int_2_Loc;
            Proc_7(Int_1_Loc, Int_2_Loc, &Int_3_Loc);
            Int_1_Loc += 1;
        }
        Proc_8(Arr_1_Glob, Arr_2_Glob, Int_1_Loc, Int_3_Loc);
        Proc_1(Ptr_Glob);
        /* Proc_4 sets Ch_2_Glob to 'B' each run, so this loop visits 'A' and 'B'. */
        for (Ch_Index = 'A'; Ch_Index <= Ch_2_Glob; ++Ch_Index) {
            if (Enum_Loc == Func_1(Ch_Index, 'C')) {
                Proc_6(Ident_1, &Enum_Loc);
                strcpy(Str_2_Loc, "DHRYSTONE PROGRAM, 3'RD STRING");
                Int_2_Loc = (One_Fifty)Run_Index;
                Int_Glob = (int)Run_Index;
            }
        }
        Int_2_Loc = Int_2_Loc * Int_1_Loc;
        Int_1_Loc = Int_2_Loc / Int_3_Loc;
        Int_2_Loc = 7 * (Int_2_Loc - Int_3_Loc) - Int_1_Loc;
        Proc_2(&Int_1_Loc);
    }
    *End_Time = now(clock);

    /* The end values are copied after the second clock reading, so the copying is not timed. */
    values->Int_Glob = Int_Glob;
    values->Bool_Glob = Bool_Glob;
    values->Ch_1_Glob = Ch_1_Glob;
    values->Ch_2_Glob = Ch_2_Glob;
    values->Arr_1_Glob_8 = Arr_1_Glob[8];
    values->Arr_2_Glob_8_7 = Arr_2_Glob[8][7];
    Record_Values(Ptr_Glob, &values->Ptr_Glob);
    Record_Values(Next_Ptr_Glob, &values->Next_Ptr_Glob);
    values->Ptr_Glob_Links_Next = Ptr_Glob->Ptr_Comp == Next_Ptr_Glob;
    values->Int_1_Loc = Int_1_Loc;
    values->Int_2_Loc = Int_2_Loc;
    values->Int_3_Loc = Int_3_Loc;
    values->Enum_Loc = (int)Enum_Loc;
    memcpy(values->Str_1_Loc, Str_1_Loc, sizeof values->Str_1_Loc);
    memcpy(values->Str_2_Loc, Str_2_Loc, sizeof values->Str_2_Loc);
}

/* In the main loop Ptr_Val_Par is Ptr_Glob, so the first assignment copies the whole record onto
   its successor, Ptr_Comp included. The branch then edits the successor or copies it back. */
static void Proc_1(Rec_Pointer Ptr_Val_Par) {
    Rec_Pointer Next_Record = Ptr_Val_Par->Ptr_Comp;
    *Ptr_Val_Par->Ptr_Comp = *Ptr_Glob;
    Ptr_Val_Par->variant.var_1.Int_Comp = 5;
    Next_Record->variant.var_1.Int_Comp = Ptr_Val_Par->variant.var_1.Int_Comp;
    Next_Record->Ptr_Comp = Ptr_Val_Par->Ptr_Comp;
    Proc_3(&Next_Record->Ptr_Comp);
    if (Next_Record->Discr == Ident_1) {
        Next_Record->variant.var_1.Int_Comp = 6;
        Proc_6(Ptr_Val_Par->variant.var_1.Enum_Comp, &Next_Record->variant.var_1.Enum_Comp);
        Next_Record->Ptr_Comp = Ptr_Glob->Ptr_Comp;
        Proc_7(Next_Record->variant.var_1.Int_Comp, 10, &Next_Record->variant.var_1.Int_Comp);
    } else {
        *Ptr_Val_Par = *Ptr_Val_Par->Ptr_Comp;
    }
}

/* Proc_5 sets Ch_1_Glob to 'A' at the start of each run, so the body runs once: *Int_Par_Ref
   becomes its old value + 9 - Int_Glob. */
static void Proc_2(One_Fifty* Int_Par_Ref) {
    One_Fifty Int_Loc;
    Enumeration Enum_Loc = Ident_2; /* published without a start value; Ch_1_Glob is always 'A' here */
    Int_Loc = *Int_Par_Ref + 10;
    do {
        if (Ch_1_Glob == 'A') {
            Int_Loc -= 1;
            *Int_Par_Ref = Int_Loc - Int_Glob;
            Enum_Loc = Ident_1;
        }
    } while (Enum_Loc != Ident_1);
}

/* Stores Ptr_Glob's link into *Ptr_Ref_Par, then lets Proc_7 write Ptr_Glob's Int_Comp from 10 and
   Int_Glob. */
static void Proc_3(Rec_Pointer* Ptr_Ref_Par) {
    if (Ptr_Glob != NULL)
        *Ptr_Ref_Par = Ptr_Glob->Ptr_Comp;
    Proc_7(10, Int_Glob, &Ptr_Glob->variant.var_1.Int_Comp);
}

/* Comes after Proc_5 in each run, so Ch_1_Glob is 'A' and Bool_Glob ends up true. */
static void Proc_4(void) {
    Boolean Bool_Loc;
    Bool_Loc = Ch_1_Glob == 'A';
    Bool_Glob = Bool_Loc | Bool_Glob;
    Ch_2_Glob = 'B';
}

/* Runs first in each iteration and resets the two globals that Proc_4 and Proc_2 read. */
static void Proc_5(void) {
    Ch_1_Glob = 'A';
    Bool_Glob = false;
}
