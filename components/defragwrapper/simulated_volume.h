// components/defragwrapper/simulated_volume.h — a volume that lives in memory: a seeded layout of
// files and fragments, moves applied to the model, every cluster tagged with the file and the position
// it holds so a test can prove that a defragmentation lost and overlapped nothing. Used by the tests
// and by the engine library when DFSDKS_SIMULATE names simulated volumes. Knows no windows.
//
// The text lists volumes separated by ";", each a drive letter, ":" and comma-separated settings:
//   "D:clusters=20000,files=800,frag=30,seed=7,delay=200,dirty=0,vanish=0,name=Data"
// clusters and files size the volume (files take about 60% of it, the last 25% stays free), frag is
// the percentage of fragmented files, seed the generator's seed, delay the microseconds the engine
// waits after each step, dirty 1 for a volume that reports errors, vanish N makes the volume fail
// from its N-th read or move on (0 never), name the volume's name.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "components/defragwrapper/volume.h"

struct SimulatedVolumeSpec {
    wchar_t letter = L'S';
    std::uint64_t clusters = 20000;
    std::uint32_t files = 800;
    std::uint32_t fragmentedPercent = 30;
    std::uint32_t seed = 1;
    std::uint32_t delayMicroseconds = 0;
    bool dirty = false;
    std::uint32_t vanishAfter = 0;
    std::wstring name = L"Simulated";
};

// Parses the text described above; nullopt for a malformed text (an unknown setting, a bad number, a
// letter outside A..Z, fewer than eight clusters per file).
std::optional<std::vector<SimulatedVolumeSpec>> ParseSimulatedVolumes(const std::string& text);

class SimulatedVolume final : public Volume {
public:
    explicit SimulatedVolume(const SimulatedVolumeSpec& spec);

    VolumeInfo Info() const override;
    VolumeResult ReadLayout(VolumeLayout& layout, const std::function<bool()>& keepGoing) override;
    bool IsDirty() override { return dirty_; }
    VolumeResult MoveWholeFile(const VolumeLayout& layout,
                               std::uint32_t file,
                               std::uint64_t targetLcn) override;
    std::chrono::microseconds StepDelay() const override { return std::chrono::microseconds(delay_); }

    // The model itself (tests).
    const VolumeLayout& Layout() const { return layout_; }
    // Per cluster: 0 free, else (file index + 1) in the high 32 bits and the file's cluster number in the
    // low 32 bits; what the cluster "holds".
    const std::vector<std::uint64_t>& Content() const { return content_; }
    void SetDirty(bool dirty) { dirty_ = dirty; }
    void SetVanished(bool vanished) { vanished_ = vanished; }
    std::uint64_t Moves() const { return moves_; }

private:
    bool Fails();
    SimulatedVolumeSpec spec_;
    VolumeLayout layout_;
    std::vector<std::uint64_t> content_;
    bool dirty_ = false;
    bool vanished_ = false;
    std::uint32_t delay_ = 0;
    std::uint64_t accesses_ = 0;
    std::uint64_t moves_ = 0;
};

// The layout alone, as the simulated volume would hold it (the benchmark's data).
VolumeLayout MakeSimulatedLayout(const SimulatedVolumeSpec& spec);
