// analysis/si_reading.h — one reading of the system information page: the fourteen steps that ask the
// collector and the system, each filling plain texts (si_texts.h). Knows no windows, so the page runs
// the steps on a reading thread of its own and takes the result on the GUI thread when they are done.
// A source that fails leaves its texts empty or at their fallbacks; nothing throws out of a step.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "analysis/si_texts.h"

class TSystemInformation;
class WmiSource;

inline constexpr int kSiSteps = 14;
// The progress text of step 1..14 ("Analysing OS" ...).
[[nodiscard]] const wchar_t* SiStepText(int step);

struct SiAudioCodec {
    std::wstring longName, copyright, features, licensing;
    std::uint32_t version = 0;
    bool disabled = false;
};

struct SiReading {
    SiTexts texts;
    SiCollectorFacts facts;
    std::vector<SiUserFacts> users;
    std::vector<SiPrinterFacts> printers;
    std::wstring defaultPrinter;
    // Texts of the HTML labels with "%1" for the counts (the page's translated ones).
    std::wstring modesTemplate, featuresTemplate;
};

class SiReader {
public:
    // On the reading thread: starts COM there and makes the collector (reading WMI through `wmi` when
    // given, else the machine's).
    explicit SiReader(WmiSource* wmi = nullptr);
    // The same with a source the reader owns (made before COM starts: it must connect lazily).
    explicit SiReader(std::unique_ptr<WmiSource> wmi);
    ~SiReader();
    SiReader(const SiReader&) = delete;
    SiReader& operator=(const SiReader&) = delete;
    // Runs step 1..14 into `out`; any failure inside is caught and leaves that step's texts as far as
    // they got. Step 1 reads the installed programs too unless told not to (a second thread may).
    void RunStep(int step, SiReading& out, bool withInstalledPrograms = true);
    // The installed programs of step 1 alone.
    void RunInstalledPrograms(SiReading& out);
    TSystemInformation& Collector() { return *si_; }

private:
    // Declared before the WMI source: the source (and its connections) goes first, while the
    // collector's COM is still up.
    std::unique_ptr<TSystemInformation> si_;
    std::unique_ptr<WmiSource> ownWmi_;
    WmiSource* wmi_ = nullptr;
};

// The short date and long time of the user's locale for local seconds since 1970; empty for 0.
[[nodiscard]] std::wstring LocalDateTimeText(std::int64_t localSeconds);
// The facts of a drive root ("C:\") for the drive sheet.
[[nodiscard]] SiDriveFacts ReadDriveFacts(wchar_t letter);
// The user's decimal and thousands separators.
[[nodiscard]] wchar_t LocaleDecimalPoint();
[[nodiscard]] wchar_t LocaleThousandsSeparator();
