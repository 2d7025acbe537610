// interface_kit/size_texts.cpp — size texts in whole units, rounded in integers so that exact
// halves round to even however large the size.
#include "interface_kit/size_texts.h"

#include "interface_kit/messages.h"

std::int64_t DivideRoundEven(std::int64_t a, std::int64_t b) noexcept {
    std::int64_t quotient = a / b;
    std::int64_t remainder = a % b;
    if (remainder < 0) {  // floor division, so that 0 <= remainder < b
        --quotient;
        remainder += b;
    }
    if (remainder > b - remainder || (remainder == b - remainder && quotient % 2 != 0))
        ++quotient;
    return quotient;
}

std::wstring FormatFileSize(std::int64_t bytes, std::wstring_view byteWord, std::wstring_view bytesWord) {
    if (bytes == 0)
        return L"0 " + std::wstring(byteWord);
    if (bytes < 10240)
        return std::to_wstring(bytes) + L" " + std::wstring(bytesWord);
    if (bytes < 10485760)
        return std::to_wstring(DivideRoundEven(bytes, 1024)) + L" KB";
    return std::to_wstring(DivideRoundEven(bytes, 1048576)) + L" MB";
}

std::wstring FormatFileSize(std::int64_t bytes) {
    return FormatFileSize(bytes, MESSAGE_BYTE, MESSAGE_BYTES);
}

std::wstring FormatDiskSize(std::int64_t bytes) {
    const std::int64_t megabytes = DivideRoundEven(DivideRoundEven(bytes, 1000), 1000);
    if (megabytes <= 9999)
        return std::to_wstring(megabytes) + L" MB";
    return std::to_wstring(DivideRoundEven(megabytes, 1000)) + L" GB";
}
