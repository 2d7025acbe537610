// maintenance/ic_findings_order.h — the order of the internet cleaner's findings list by column,
// for the page's header clicks.
#pragma once

#include "maintenance/ic_findings.h"

// Column 0 compares Display, 1 Details (upper-cased, ordinal), 2 Size; -1, 0 or 1. Equal rows give 0
// in either order, so sorting stays well defined.
int CompareFindings(const TTreeData_IC& a, const TTreeData_IC& b, int column);
