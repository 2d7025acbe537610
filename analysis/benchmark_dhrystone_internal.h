/* analysis/benchmark_dhrystone_internal.h — Dhrystone 2.1's declarations, shared by its two units as
 * the published dhry.h is (types, module-level data, procedures), and the main program's interface
 * to its C++ caller (benchmark_dhrystone.cpp). The two units are C, as published: C++ lets an object
 * holding a char array give storage to any other object, so every copy of a record there could
 * change any global, and the compiler reads the global pointer again after each one. */
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

typedef enum {
    Ident_1,
    Ident_2,
    Ident_3,
    Ident_4,
    Ident_5
} Enumeration;

typedef int One_Thirty;
typedef int One_Fifty;
typedef char Capital_Letter;
typedef int Boolean;
typedef char Str_30[31];
typedef int Arr_1_Dim[50];
typedef int Arr_2_Dim[50][50];

typedef struct record {
    struct record* Ptr_Comp;
    Enumeration Discr;
    union {
        struct {
            Enumeration Enum_Comp;
            int Int_Comp;
            char Str_Comp[31];
        } var_1;
        struct {
            Enumeration E_Comp_2;
            char Str_2_Comp[31];
        } var_2;
        struct {
            char Ch_1_Comp;
            char Ch_2_Comp;
        } var_3;
    } variant;
} Rec_Type, *Rec_Pointer;

/* Module-level data (dhry_1.c's globals). */
extern Rec_Pointer Ptr_Glob;
extern Rec_Pointer Next_Ptr_Glob;
extern int Int_Glob;
extern Boolean Bool_Glob;
extern char Ch_1_Glob;
extern char Ch_2_Glob;
extern int Arr_1_Glob[50];
extern int Arr_2_Glob[50][50];

/* dhry_2.c, in benchmark_dhrystone_procs.c. */
void Proc_6(Enumeration Enum_Val_Par, Enumeration* Enum_Ref_Par);
void Proc_7(One_Fifty Int_1_Par_Val, One_Fifty Int_2_Par_Val, One_Fifty* Int_Par_Ref);
void Proc_8(Arr_1_Dim Arr_1_Par_Ref, Arr_2_Dim Arr_2_Par_Ref, int Int_1_Par_Val, int Int_2_Par_Val);
Enumeration Func_1(Capital_Letter Ch_1_Par_Val, Capital_Letter Ch_2_Par_Val);
Boolean Func_2(Str_30 Str_1_Par_Ref, Str_30 Str_2_Par_Ref);
Boolean Func_3(Enumeration Enum_Par_Val);

/* What the published program prints at its end, for the self-check. */
typedef struct {
    int Discr;
    int Enum_Comp;
    int Int_Comp;
    char Str_Comp[31];
} Dhrystone_Record_Values;
typedef struct {
    int Int_Glob;
    int Bool_Glob;
    char Ch_1_Glob;
    char Ch_2_Glob;
    int Arr_1_Glob_8;
    int Arr_2_Glob_8_7;
    Dhrystone_Record_Values Ptr_Glob;
    Dhrystone_Record_Values Next_Ptr_Glob;
    int Ptr_Glob_Links_Next; /* Ptr_Glob->Ptr_Comp still points at Next_Ptr_Glob */
    int Int_1_Loc;
    int Int_2_Loc;
    int Int_3_Loc;
    int Enum_Loc;
    char Str_1_Loc[31];
    char Str_2_Loc[31];
} Dhrystone_Values;

/* A clock reading; `clock` is the caller's. It must not throw. */
typedef long long (*Dhrystone_Clock)(void* clock);

/* The published main program (dhry_1.c) for Number_Of_Runs runs on fresh module data: the loop
 * between the two clock readings, the end values into `values`. */
void Dhrystone_Main(unsigned long long Number_Of_Runs,
                    Dhrystone_Clock now,
                    void* clock,
                    long long* Begin_Time,
                    long long* End_Time,
                    Dhrystone_Values* values);

#ifdef __cplusplus
}
#endif
