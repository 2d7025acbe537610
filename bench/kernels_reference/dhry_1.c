/* Dhrystone 2.1, first file (main program, procedures 1 to 5), in the published C form. */
#include <stdio.h>
#include <stdlib.h>

#include "dhry.h"

/* These are defined here and declared extern in dhry.h, so every file that includes the header
   shares them. Several of them are printed as check values. */
Rec_Pointer Ptr_Glob, Next_Ptr_Glob;
int Int_Glob;
Boolean Bool_Glob;
char Ch_1_Glob, Ch_2_Glob;
int Arr_1_Glob[50];
int Arr_2_Glob[50][50];

static void Proc_1(Rec_Pointer Ptr_Val_Par);
static void Proc_2(One_Fifty *Int_Par_Ref);
static void Proc_3(Rec_Pointer *Ptr_Ref_Par);
static void Proc_4(void);
static void Proc_5(void);

/* Returns the loop's seconds, or -1 if either record cannot be allocated. kernels_reference's main
   turns -1 into exit code 1. */
double Dhrystone_Main(long Number_Of_Runs) {
    One_Fifty Int_1_Loc;
    One_Fifty Int_2_Loc;
    One_Fifty Int_3_Loc;
    char Ch_Index;
    Enumeration Enum_Loc;
    Str_30 Str_1_Loc;
    Str_30 Str_2_Loc;
    long Run_Index;
    double Begin_Time, End_Time;

    Next_Ptr_Glob = (Rec_Pointer)malloc(sizeof(Rec_Type));
    Ptr_Glob = (Rec_Pointer)malloc(sizeof(Rec_Type));
    if (!Next_Ptr_Glob || !Ptr_Glob)
        return -1;

    /* Ptr_Glob links to Next_Ptr_Glob. Proc_1 later copies Ptr_Glob's whole record into that
       second record. */
    Ptr_Glob->Ptr_Comp = Next_Ptr_Glob;
    Ptr_Glob->Discr = Ident_1;
    Ptr_Glob->variant.var_1.Enum_Comp = Ident_3;
    Ptr_Glob->variant.var_1.Int_Comp = 40;
    strcpy(Ptr_Glob->variant.var_1.Str_Comp, "DHRYSTONE PROGRAM, SOME STRING");
    strcpy(Str_1_Loc, "DHRYSTONE PROGRAM, 1'ST STRING");

    /* Arr_2_Glob[8][7] is seeded before the loop, and its final value is printed as Arr_2_Glob87. */
    Arr_2_Glob[8][7] = 10;

    Int_1_Loc = 0;
    Int_2_Loc = 0;
    Int_3_Loc = 0;
    Enum_Loc = Ident_1;
    /* The clock starts after setup, so the mallocs and string copies are not timed. It stops
       before the check line is printed. */
    Begin_Time = Reference_Now();
    for (Run_Index = 1; Run_Index <= Number_Of_Runs; ++Run_Index) {
        Proc_5();
        Proc_4();
        Int_1_Loc = 2;
        Int_2_Loc = 3;
        strcpy(Str_2_Loc, "DHRYSTONE PROGRAM, 2'ND STRING");
        Enum_Loc = Ident_2;
        Bool_Glob = !Func_2(Str_1_Loc, Str_2_Loc);
        /* With Int_1_Loc 2 and Int_2_Loc 3, this loop runs once. Int_3_Loc becomes 5*2-3 = 7
           before Proc_7, and then Int_1_Loc reaches 3. */
        while (Int_1_Loc < Int_2_Loc) {
            Int_3_Loc = 5 * Int_1_Loc - Int_2_Loc;
            Proc_7(Int_1_Loc, Int_2_Loc, &Int_3_Loc);
            Int_1_Loc += 1;
        }
        Proc_8(Arr_1_Glob, Arr_2_Glob, Int_1_Loc, Int_3_Loc);
        Proc_1(Ptr_Glob);
        /* Proc_4 sets Ch_2_Glob to 'B' on each run, so this loop tries 'A' and 'B'. */
        for (Ch_Index = 'A'; Ch_Index <= Ch_2_Glob; ++Ch_Index) {
            if (Enum_Loc == Func_1(Ch_Index, 'C')) {
                Proc_6(Ident_1, &Enum_Loc);
                strcpy(Str_2_Loc, "DHRYSTONE PROGRAM, 3'RD STRING");
                Int_2_Loc = Run_Index;
                Int_Glob = Run_Index;
            }
        }
        Int_2_Loc = Int_2_Loc * Int_1_Loc;
        Int_1_Loc = Int_2_Loc / Int_3_Loc;
        Int_2_Loc = 7 * (Int_2_Loc - Int_3_Loc) - Int_1_Loc;
        Proc_2(&Int_1_Loc);
    }
    End_Time = Reference_Now();

    /* The published program prints these for its check. */
    printf("dhrystone_check Int_Glob=%d Bool_Glob=%d Ch_1_Glob=%c Ch_2_Glob=%c Arr_1_Glob8=%d Arr_2_Glob87=%d "
           "Int_1_Loc=%d Int_2_Loc=%d Int_3_Loc=%d Enum_Loc=%d\n",
           Int_Glob, Bool_Glob, Ch_1_Glob, Ch_2_Glob, Arr_1_Glob[8], Arr_2_Glob[8][7], Int_1_Loc, Int_2_Loc,
           Int_3_Loc, (int)Enum_Loc);
    free(Ptr_Glob);
    free(Next_Ptr_Glob);
    return End_Time - Begin_Time;
}

static void Proc_1(Rec_Pointer Ptr_Val_Par) {
    /* When called with Ptr_Glob, Next_Record is Next_Ptr_Glob, and Ptr_Glob's whole record is
       copied into it. Its Discr is therefore the Ident_1 set up before the loop, which sends it
       down the first branch. */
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
    } else
        *Ptr_Val_Par = *Ptr_Val_Par->Ptr_Comp;
}

/* The loop depends on Ch_1_Glob being 'A', which Proc_5 sets at the top of each run. It then runs
   once and leaves *Int_Par_Ref at its old value + 9 - Int_Glob. */
static void Proc_2(One_Fifty *Int_Par_Ref) {
    One_Fifty Int_Loc;
    Enumeration Enum_Loc = Ident_2;

    Int_Loc = *Int_Par_Ref + 10;
    do
        if (Ch_1_Glob == 'A') {
            Int_Loc -= 1;
            *Int_Par_Ref = Int_Loc - Int_Glob;
            Enum_Loc = Ident_1;
        }
    while (Enum_Loc != Ident_1);
}

static void Proc_3(Rec_Pointer *Ptr_Ref_Par) {
    if (Ptr_Glob != Null)
        *Ptr_Ref_Par = Ptr_Glob->Ptr_Comp;
    Proc_7(10, Int_Glob, &Ptr_Glob->variant.var_1.Int_Comp);
}

static void Proc_4(void) {
    Boolean Bool_Loc;
    /* Proc_5 has just made Ch_1_Glob 'A', so Bool_Glob becomes 1 here on each run. */
    Bool_Loc = Ch_1_Glob == 'A';
    Bool_Glob = Bool_Loc | Bool_Glob;
    Ch_2_Glob = 'B';
}

static void Proc_5(void) {
    Ch_1_Glob = 'A';
    Bool_Glob = false;
}
