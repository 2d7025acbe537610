// shell/startup.h — the program's run: refuses unsuitable systems, serves the switches that do a job
// and end, loads language, client library and skin, asks for the start password, sets up the main
// window, opens the start page or the module a switch asks for, and runs the message loop. The earliest
// initialization (single instance, registry layer, environment, OLE) is the entry point's.
#pragma once

// Set by -SHOWALLPROBLEMS: every check of the advisor and the scan reports its suggestion.
extern bool gShowAllProblems;
// 1 when the splash screen shows no status texts.
extern unsigned char gNoSplashTexts;

// Runs the program and returns the process exit code.
int RunProgram();
