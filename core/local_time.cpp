/*
 * Reads the local clock, drops milliseconds, and converts it to an OLE automation date.
 */
#include "core/local_time.h"

#include <windows.h>

#include <oleauto.h>

double LocalNowAsDateTime() {
    SYSTEMTIME now = {};
    GetLocalTime(&now);
    now.wMilliseconds = 0;
    DATE value = 0;
    return SystemTimeToVariantTime(&now, &value) ? value : 0.0;
}
