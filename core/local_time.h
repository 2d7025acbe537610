// core/local_time.h — the current local date and time as the OLE automation date the INI and
// statistics routines store.
#pragma once

// Days since 1899-12-30 with the time as fraction, whole seconds; 0 on failure.
double LocalNowAsDateTime();
