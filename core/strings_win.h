// core/strings_win.h — the text routines that need the system: environment expansion and the
// locale's thousands separator.
#pragma once

#include <string>

// The text with its %NAME% references expanded (unknown names stay as written); the text
// unchanged when the system cannot expand it. No length limit.
std::wstring ExpandEnvVars(const std::wstring& text);

// Reads the user's thousands separator into gThousandsSeparator; part of start-up.
void InitThousandsSeparator();
