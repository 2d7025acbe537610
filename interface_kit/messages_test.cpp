#include "interface_kit/messages.h"

#include <doctest/doctest.h>

TEST_CASE("message table: built-in texts, fill from a language, missing keys keep theirs") {
    ResetMessageTable();
    CHECK(MESSAGE_YES == L"Ja");
    TLang lang;
    lang.Translation.Assign(
        L"MESSAGES.message_yes=Yes\r\nMESSAGES.MESSAGE_NO=\r\nMESSAGES.MESSAGE_BYTE=B%CRLFy\r\n");
    FillMessageTableFrom(lang);
    CHECK(MESSAGE_YES == L"Yes");
    CHECK(MESSAGE_NO == L"Nein");
    CHECK(MESSAGE_HELP == L"Hilfe");
    CHECK(MESSAGE_BYTE == L"B\r\ny");
    ResetMessageTable();
    CHECK(MESSAGE_YES == L"Ja");
}
