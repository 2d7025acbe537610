// analysis/disk_doctor_volume_test.cpp — the disk doctor's NTFS metadata check on images that
// disk_doctor_images_test.sh makes with mkntfs and ntfscp: a clean one (no finding) and a copy that
// disk_doctor_corrupt.py damaged (clusters in use marked free, a cluster claimed twice, a folder
// reference to a record that is no folder), each finding reported once, the images left byte for byte
// as they were; a stopped check and a volume that is not NTFS.
#include "analysis/disk_doctor_volume.h"

#include <doctest/doctest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "components/undelete/image_reader.h"

namespace {

std::string ImageFolder() {
    const char* folder = std::getenv("CX_DISK_DOCTOR_IMAGES");
    return folder ? folder : "";
}

std::string FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class ZeroVolume final : public BlockReader {
public:
    bool Read(std::uint64_t offset, void* buffer, std::size_t length) override {
        if (offset + length > Size())
            return false;
        std::fill_n(static_cast<char*>(buffer), length, '\0');
        return true;
    }
    std::uint64_t Size() const override { return 1 << 20; }
};

}  // namespace

TEST_CASE("disk doctor: the metadata of a clean and of a damaged NTFS image") {
    const std::string folder = ImageFolder();
    if (folder.empty()) {
        MESSAGE("CX_DISK_DOCTOR_IMAGES not set: run through disk_doctor_images_test.sh");
        return;
    }
    struct Case {
        const char* image;
        std::vector<std::wstring> findings;
    };
    const Case cases[] = {
        {"clean.img", {}},
        {"corrupt.img",
         {L"\\free.bin: 5 of its clusters in use", L"\\twice.bin and \\victim.bin both claim clusters",
          L"lost.txt (record ", L": its folder, record 3, is not a folder."}},
    };
    for (const Case& c : cases) {
        CAPTURE(c.image);
        const std::string path = folder + "/" + c.image;
        const std::string before = FileBytes(path);
        REQUIRE(!before.empty());
        {
            auto image = ImageFileReader::Open(path);
            REQUIRE(image);
            auto result = CheckNtfsMetadata(*image, [] { return true; });
            REQUIRE(result);
            CHECK_FALSE(result->stopped);
            CHECK(result->recordsChecked >= 16);
            CHECK(result->clustersChecked > 0);
            std::wstring all;
            for (const std::wstring& finding : result->findings)
                all += finding + L"\n";
            CAPTURE(all);
            CHECK(result->findings.size() == (c.findings.empty() ? 0u : 3u));
            for (const std::wstring& part : c.findings)
                CHECK(all.find(part) != std::wstring::npos);
        }
        CHECK(FileBytes(path) == before);  // read only
    }

    auto image = ImageFileReader::Open(folder + "/corrupt.img");
    REQUIRE(image);
    auto stopped = CheckNtfsMetadata(*image, [] { return false; });
    REQUIRE(stopped);
    CHECK(stopped->stopped);
}

TEST_CASE("disk doctor: a volume that is not NTFS gets a clear error") {
    ZeroVolume zeros;
    auto result = CheckNtfsMetadata(zeros, [] { return true; });
    REQUIRE_FALSE(result);
    CHECK(result.error() == L"the volume is not NTFS");
}
