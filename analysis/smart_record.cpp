// analysis/smart_record.cpp — names of the command-path kinds and the record's text capacities.
#include "analysis/smart_record.h"

// Kinds 5 and 6, like any other value, fall to the default and return an empty view.
std::wstring_view SmartKindName(TSmartInterfaceKind kind) noexcept {
    switch (kind) {
        case kSmartKindNotTested:
            return L"Not yet tested";
        case kSmartKindNone:
            return L"None found";
        case kSmartKindWmi:
            return L"WMI";
        case kSmartKindDfp:
            return L"DFP";
        case kSmartKindAtaPassThrough:
            return L"ATA_PASS_THROUGH";
        default:
            return {};
    }
}

void SetCapped(std::wstring& field, std::wstring_view text, std::size_t capacity) {
    // substr keeps the whole text when it is shorter than the capacity. With capacity 15, a
    // 20-character text keeps its first 15.
    field.assign(text.substr(0, capacity));
}
