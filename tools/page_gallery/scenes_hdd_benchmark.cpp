// tools/page_gallery/scenes_hdd_benchmark.cpp — the disk benchmark page with three drives of the
// gallery's own, one with results stored earlier, and a run on an image file shown in the diagram.
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "analysis/hdd_benchmark_page.h"
#include "analysis/hdd_benchmark_win.h"
#include "core/registry.h"
#include "platform/forms/application.h"
#include "tools/page_gallery/gallery_scenes.h"

namespace {

const wchar_t kGalleryProductKey[] = L"Software\\CX2016 Gallery\\HDD\\Product";

std::unique_ptr<Form> MakeGalleryHddBenchmark(ShellServices* shell) {
    // The product key is deleted so that only the stored values written below exist.
    RegDeleteTreeW(HKEY_CURRENT_USER, kGalleryProductKey);
    // The stored results go under the key derived from the WDC drive's device ID. This is the ID
    // of the second row returned by ReadDrives, so that row has earlier results.
    const std::wstring stored =
        SmartDataKeyPath(kGalleryProductKey, L"SCSI\\DISK&VEN_WDC&PROD_WD20EZRX\\4&2B1");
    RegWriteString(HKEY_CURRENT_USER, stored, L"Last_Benchmarked_min", L"61.40");
    RegWriteString(HKEY_CURRENT_USER, stored, L"Last_Benchmarked_max", L"147.00");
    RegWriteString(HKEY_CURRENT_USER, stored, L"Last_Benchmarked_avg", L"112.00");
    RegWriteString(HKEY_CURRENT_USER, stored, L"Last_Benchmarked_seek", L"15.20");
    auto page = std::make_unique<TForm_HDDBenchmark>(shell);
    // The page's drive list is replaced by three fixed rows. The first row's size is 64 MB, to
    // match the image file that the scene benchmarks.
    page->ReadDrives = [] {
        auto row = [](const wchar_t* model, const wchar_t* pnp, const wchar_t* letters, int index,
                      std::int64_t mb) {
            TTreeData_HDDBenchmark r;
            r.Model = model;
            r.PNPDeviceID = pnp;
            r.Partitionen = letters;
            r.DriveIndex = index;
            r.SizeMB = mb;
            return r;
        };
        return std::vector<TTreeData_HDDBenchmark>{
            row(L"Samsung SSD 850 EVO 500GB", L"SCSI\\DISK&VEN_SAMSUNG&PROD_SSD_850\\4&2A0", L"C", 0, 64),
            row(L"WDC WD20EZRX-00D8PB0", L"SCSI\\DISK&VEN_WDC&PROD_WD20EZRX\\4&2B1", L"D, E", 1, 2000396),
            row(L"SanDisk Cruzer Blade USB Device", L"USBSTOR\\DISK&VEN_SANDISK\\4C53", L"F", 2, 16008),
        };
    };
    // Opening an address does nothing in the gallery.
    page->OpenAddress = [](const std::wstring&) {};
    // The page's store is pointed at the gallery key, so it reads the results written above.
    page->StoreRoot = HKEY_CURRENT_USER;
    page->StoreKey = kGalleryProductKey;
    page->DoCreate();
    page->FinishCreation();
    return page;
}

}  // namespace

GALLERY_SCENE(
    L"TForm_HDDBenchmark",
    [](Form& form, ShellServices&, const std::wstring& work) {
        auto* page = dynamic_cast<TForm_HDDBenchmark*>(&form);
        // The scene stops if drive 0 cannot be selected.
        if (!page || !page->SelectDrive(0))
            return;
        // A run of the engine on a 64 MB image file in the gallery's folder; the page's own run would end
        // in a message box, so the scene runs the engine and hands its arrays to the selected row.
        const std::wstring image = work + L"\\drive.img";
        {
            // The image gets 65 blocks of 1 MiB, one more than the 64 MB given to the engine. The
            // inner scope closes the stream, so the file is complete before the benchmark opens
            // it.
            std::ofstream out(std::filesystem::path(image), std::ios::binary);
            const std::string block(1 << 20, 'd');
            for (int mb = 0; mb < 65; ++mb)
                out.write(block.data(), static_cast<std::streamsize>(block.size()));
        }
        THDDBenchmark& bench = page->HDDBenchmark;
        bench.SizeMB = 64;
        bench.DriveIndex = 0;
        bench.Partitionen = L"C";
        // The engine reads the image through ImageFileOpener and times itself with the steady
        // clock.
        bench.Start_Benchmark(ImageFileOpener(image), SteadyBenchmarkClock(), {});
        // The engine's arrays and formatted values are copied into the first row. This is the row
        // that the page's diagram and text draw from.
        auto& row = TForm_HDDBenchmark::DriveModel::Cast(page->Drives().GetFirst())->Data;
        row.read = bench.read;
        row.accesstime = bench.accesstime;
        row.accesstime_Distance = bench.accesstime_Distance;
        row.Benchmark_completly_done = bench.Benchmark_completly_done;
        row.read_min_Text = FormatBenchmarkValue(bench.read_min);
        row.read_max_Text = FormatBenchmarkValue(bench.read_max);
        row.read_average_Text = FormatBenchmarkValue(bench.read_average);
        row.accesstime_average_Text = FormatBenchmarkValue(bench.accesstime_average);
        // The row content is marked changed, and the change handler is called to redraw the
        // diagram.
        page->Drives().ContentChanged();
        page->VirtualDrawTree_HDDSChange();
        App().ProcessMessages();
    },
    &MakeGalleryHddBenchmark);
