// analysis/benchmark_dhrystone.cpp — Dhrystone 2.1's first unit (the published dhry_1.c): the module
// data, the main loop with procedures 1 to 5, timed through a BenchmarkClock.
#include "analysis/benchmark_kernels.h"

#include <cmath>
#include <cstring>

#include "analysis/benchmark_dhrystone_internal.h"

namespace dhrystone {

Rec_Pointer Ptr_Glob;
Rec_Pointer Next_Ptr_Glob;
int Int_Glob;
Boolean Bool_Glob;
char Ch_1_Glob;
char Ch_2_Glob;
int Arr_1_Glob[50];
int Arr_2_Glob[50][50];

namespace {

// The two records the published program takes from malloc, here module data: no allocation at all.
Rec_Type Glob_Record;
Rec_Type Next_Glob_Record;

DhrystoneCheck Last_Check;

void Proc_3(Rec_Pointer* Ptr_Ref_Par);

void Proc_1(Rec_Pointer Ptr_Val_Par) {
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

void Proc_2(One_Fifty* Int_Par_Ref) {
    One_Fifty Int_Loc;
    Enumeration Enum_Loc = Ident_2;  // published without a start value; Ch_1_Glob is always 'A' here
    Int_Loc = *Int_Par_Ref + 10;
    do {
        if (Ch_1_Glob == 'A') {
            Int_Loc -= 1;
            *Int_Par_Ref = Int_Loc - Int_Glob;
            Enum_Loc = Ident_1;
        }
    } while (Enum_Loc != Ident_1);
}

void Proc_3(Rec_Pointer* Ptr_Ref_Par) {
    if (Ptr_Glob != nullptr)
        *Ptr_Ref_Par = Ptr_Glob->Ptr_Comp;
    Proc_7(10, Int_Glob, &Ptr_Glob->variant.var_1.Int_Comp);
}

void Proc_4() {
    Boolean Bool_Loc;
    Bool_Loc = Ch_1_Glob == 'A';
    Bool_Glob = Bool_Loc | Bool_Glob;
    Ch_2_Glob = 'B';
}

void Proc_5() {
    Ch_1_Glob = 'A';
    Bool_Glob = false;
}

DhrystoneRecordCheck RecordCheck(const Rec_Type& record) {
    return {static_cast<int>(record.Discr), static_cast<int>(record.variant.var_1.Enum_Comp),
            record.variant.var_1.Int_Comp, std::string(record.variant.var_1.Str_Comp)};
}

// The published main program for `Number_Of_Runs` runs; the timed part is the loop alone.
KernelTiming Main(std::uint64_t Number_Of_Runs, const BenchmarkClock& clock) {
    One_Fifty Int_1_Loc = 0;
    One_Fifty Int_2_Loc = 0;
    One_Fifty Int_3_Loc = 0;
    char Ch_Index;
    Enumeration Enum_Loc = Ident_1;
    Str_30 Str_1_Loc;
    Str_30 Str_2_Loc = {};
    std::uint64_t Run_Index;

    // A fresh program's data: every global zero, then the published initialisation.
    Glob_Record = Rec_Type{};
    Next_Glob_Record = Rec_Type{};
    Int_Glob = 0;
    Bool_Glob = false;
    Ch_1_Glob = 0;
    Ch_2_Glob = 0;
    std::memset(Arr_1_Glob, 0, sizeof Arr_1_Glob);
    std::memset(Arr_2_Glob, 0, sizeof Arr_2_Glob);

    Next_Ptr_Glob = &Next_Glob_Record;
    Ptr_Glob = &Glob_Record;

    Ptr_Glob->Ptr_Comp = Next_Ptr_Glob;
    Ptr_Glob->Discr = Ident_1;
    Ptr_Glob->variant.var_1.Enum_Comp = Ident_3;
    Ptr_Glob->variant.var_1.Int_Comp = 40;
    std::strcpy(Ptr_Glob->variant.var_1.Str_Comp, "DHRYSTONE PROGRAM, SOME STRING");
    std::strcpy(Str_1_Loc, "DHRYSTONE PROGRAM, 1'ST STRING");

    Arr_2_Glob[8][7] = 10;

    const std::int64_t Begin_Time = clock.now();
    for (Run_Index = 1; Run_Index <= Number_Of_Runs; ++Run_Index) {
        Proc_5();
        Proc_4();
        Int_1_Loc = 2;
        Int_2_Loc = 3;
        std::strcpy(Str_2_Loc, "DHRYSTONE PROGRAM, 2'ND STRING");
        Enum_Loc = Ident_2;
        Bool_Glob = !Func_2(Str_1_Loc, Str_2_Loc);
        while (Int_1_Loc < Int_2_Loc) {
            Int_3_Loc = 5 * Int_1_Loc - Int_2_Loc;
            Proc_7(Int_1_Loc, Int_2_Loc, &Int_3_Loc);
            Int_1_Loc += 1;
        }
        Proc_8(Arr_1_Glob, Arr_2_Glob, Int_1_Loc, Int_3_Loc);
        Proc_1(Ptr_Glob);
        for (Ch_Index = 'A'; Ch_Index <= Ch_2_Glob; ++Ch_Index) {
            if (Enum_Loc == Func_1(Ch_Index, 'C')) {
                Proc_6(Ident_1, &Enum_Loc);
                std::strcpy(Str_2_Loc, "DHRYSTONE PROGRAM, 3'RD STRING");
                Int_2_Loc = static_cast<One_Fifty>(Run_Index);
                Int_Glob = static_cast<int>(Run_Index);
            }
        }
        Int_2_Loc = Int_2_Loc * Int_1_Loc;
        Int_1_Loc = Int_2_Loc / Int_3_Loc;
        Int_2_Loc = 7 * (Int_2_Loc - Int_3_Loc) - Int_1_Loc;
        Proc_2(&Int_1_Loc);
    }
    const std::int64_t End_Time = clock.now();

    DhrystoneCheck& check = Last_Check;
    check.runs = Number_Of_Runs;
    check.intGlob = Int_Glob;
    check.boolGlob = Bool_Glob != 0;
    check.ch1Glob = Ch_1_Glob;
    check.ch2Glob = Ch_2_Glob;
    check.arr1Glob8 = Arr_1_Glob[8];
    check.arr2Glob87 = Arr_2_Glob[8][7];
    check.ptrGlob = RecordCheck(*Ptr_Glob);
    check.nextPtrGlob = RecordCheck(*Next_Ptr_Glob);
    check.ptrGlobLinksNext = Ptr_Glob->Ptr_Comp == Next_Ptr_Glob;
    check.int1Loc = Int_1_Loc;
    check.int2Loc = Int_2_Loc;
    check.int3Loc = Int_3_Loc;
    check.enumLoc = static_cast<int>(Enum_Loc);
    check.str1Loc = Str_1_Loc;
    check.str2Loc = Str_2_Loc;

    return {Number_Of_Runs, ElapsedSeconds(clock, Begin_Time, End_Time)};
}

}  // namespace
}  // namespace dhrystone

std::uint64_t DhrystoneLoops(double x) {
    const double loops = std::nearbyint((x / 3 + 1) * 200);  // the default mode: halves to even
    return loops > 0 ? static_cast<std::uint64_t>(loops) : 0;
}

KernelTiming RunDhrystone(double x, const BenchmarkClock& clock) {
    return dhrystone::Main(DhrystoneLoops(x), clock);
}

double Dhrystone(double x) {
    return RunDhrystone(x, SteadyBenchmarkClock()).Rate().value_or(0.0);
}

DhrystoneCheck LastDhrystoneCheck() {
    return dhrystone::Last_Check;
}
