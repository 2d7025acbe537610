// components/defragwrapper/defrag_protocol.cpp — requests and answers between library and service.
#include "components/defragwrapper/defrag_protocol.h"

#include <algorithm>

namespace {

// Appends little-endian fields to one buffer. The order of calls defines a message's layout, and
// Reader must be called in the same order.
class Writer {
public:
    // For example, 0x01020304 becomes 04 03 02 01.
    void U32(std::uint32_t v) {
        for (int b = 0; b < 4; ++b)
            bytes_.push_back(static_cast<std::uint8_t>(v >> (8 * b)));
    }
    void I32(std::int32_t v) { U32(static_cast<std::uint32_t>(v)); }
    // Writes the count of units, then each unit low byte first. For example, L"AB" becomes 02 00
    // 00 00 41 00 42 00.
    void Text(const std::wstring& text) {
        U32(static_cast<std::uint32_t>(text.size()));
        for (wchar_t c : text) {
            const auto unit = static_cast<std::uint16_t>(c);
            bytes_.push_back(static_cast<std::uint8_t>(unit));
            bytes_.push_back(static_cast<std::uint8_t>(unit >> 8));
        }
    }
    void Bytes(const DefragBytes& bytes) {
        U32(static_cast<std::uint32_t>(bytes.size()));
        bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
    }
    // Moves the buffer out, so each Writer builds one message.
    DefragBytes Take() { return std::move(bytes_); }

private:
    DefragBytes bytes_;
};

// Consumes fields from a span in order, and position_ never passes bytes_.size(). U32 leaves the
// position unchanged when fewer than four bytes remain, and callers abandon the message on any
// false.
class Reader {
public:
    explicit Reader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
    bool U32(std::uint32_t& v) {
        // The remaining count is formed as size minus position, which cannot wrap because
        // position_ never exceeds the size.
        if (bytes_.size() - position_ < 4)
            return false;
        v = 0;
        for (int b = 0; b < 4; ++b)
            v |= static_cast<std::uint32_t>(bytes_[position_ + static_cast<std::size_t>(b)]) << (8 * b);
        position_ += 4;
        return true;
    }
    bool I32(std::int32_t& v) {
        std::uint32_t u = 0;
        if (!U32(u))
            return false;
        v = static_cast<std::int32_t>(u);
        return true;
    }
    bool Text(std::wstring& text) {
        std::uint32_t length = 0;
        // Comparing half the remaining bytes with the count avoids computing length * 2, which
        // could overflow. For example, 5 bytes left and a count of 3 gives 5 / 2 = 2 < 3, so the
        // read fails.
        if (!U32(length) || (bytes_.size() - position_) / 2 < length)
            return false;
        text.resize(length);
        for (std::uint32_t i = 0; i < length; ++i) {
            text[i] = static_cast<wchar_t>(bytes_[position_] | (bytes_[position_ + 1] << 8));
            position_ += 2;
        }
        return true;
    }
    bool Bytes(DefragBytes& out) {
        std::uint32_t length = 0;
        // Comparing remaining bytes with the length avoids computing position_ + length before it
        // is known to fit.
        if (!U32(length) || bytes_.size() - position_ < length)
            return false;
        out.assign(bytes_.begin() + static_cast<std::ptrdiff_t>(position_),
                   bytes_.begin() + static_cast<std::ptrdiff_t>(position_ + length));
        position_ += length;
        return true;
    }
    // Decoders use this to reject answers with trailing bytes.
    bool AtEnd() const { return position_ == bytes_.size(); }

private:
    std::span<const std::uint8_t> bytes_;
    std::size_t position_ = 0;
};

// A yes/no answer is a single U32 holding 1 or 0, the exact shape DecodeBool accepts.
DefragBytes BoolAnswer(bool value) {
    Writer w;
    w.U32(value ? 1 : 0);
    return w.Take();
}

}  // namespace

DefragBytes ServeRequest(DefragEngine& engine, std::span<const std::uint8_t> request) {
    Reader r(request);
    std::uint32_t op = 0;
    // A request too short to hold an operation code gets an empty answer.
    if (!r.U32(op))
        return {};
    Writer w;
    // The first switch answers the operations that name no partition. The five partition
    // operations break out to read an id and an argument, and unknown codes get an empty answer.
    switch (static_cast<DefragOp>(op)) {
        case DefragOp::Hello:
            w.U32(kDefragProtocolVersion);
            return w.Take();
        case DefragOp::List: {
            const auto partitions = engine.Partitions();
            w.U32(static_cast<std::uint32_t>(partitions.size()));
            for (const PartitionState& p : partitions) {
                w.U32(p.id);
                // Each partition is the id, eight I32 values and four texts, in the order
                // DecodeList reads them.
                for (std::int32_t v : {p.status, p.progress, p.files, p.fragmented, p.fragments, p.moved,
                                       p.movedClusters, p.fragmentation})
                    w.I32(v);
                w.Text(p.info.root);
                w.Text(p.info.name);
                w.Text(p.info.device);
                w.Text(p.info.fileSystem);
            }
            return w.Take();
        }
        case DefragOp::Pause:
            return BoolAnswer(engine.Pause());
        case DefragOp::Continue:
            return BoolAnswer(engine.Continue());
        case DefragOp::GetSettings: {
            const EngineSettings s = engine.Settings();
            w.I32(s.idlePercentage);
            w.I32(s.includeRemovable);
            w.I32(s.bootTimeDefrag);
            w.Text(s.excludedDrives);
            return w.Take();
        }
        case DefragOp::SetSettings: {
            EngineSettings s;
            // Fields are read in EncodeSetSettings' order. A short or truncated field returns an
            // empty answer before the engine is touched.
            if (!r.I32(s.idlePercentage) || !r.I32(s.includeRemovable) || !r.I32(s.bootTimeDefrag) ||
                !r.Text(s.excludedDrives))
                return {};
            engine.SetSettings(s);
            return BoolAnswer(true);
        }
        case DefragOp::Analyse:
        case DefragOp::Defrag:
        case DefragOp::Monitor:
        case DefragOp::Stop:
        case DefragOp::ClusterMap:
            break;
        default:
            return {};
    }
    std::uint32_t id = 0;
    std::int32_t argument = 0;
    // Every partition operation must carry both id and argument, even those that ignore the
    // argument. EncodeForPartition always writes both.
    if (!r.U32(id) || !r.I32(argument))
        return {};
    switch (static_cast<DefragOp>(op)) {
        case DefragOp::Analyse:
            return BoolAnswer(engine.Analyse(id));
        case DefragOp::Defrag:
            return BoolAnswer(engine.Defrag(id, argument));
        case DefragOp::Monitor:
            return BoolAnswer(engine.Monitor(id));
        case DefragOp::Stop:
            return BoolAnswer(engine.Stop(id));
        default:
            break;
    }
    // Only ClusterMap gets this far; the other four partition operations returned in the switch
    // above.
    ClusterMap map;
    if (!engine.GetClusterMap(id, map)) {
        // No map is sent as count 0, width 0 and no bytes, which DecodeClusterMap accepts as "no
        // map".
        w.U32(0);
        w.I32(0);
        w.Bytes({});
        return w.Take();
    }
    const int width = ClusterMapEntryWidth(map);
    w.U32(static_cast<std::uint32_t>(map.entries.size()));
    w.I32(width);
    // Sent as the count, the width and length-prefixed entry bytes. The decoder requires the byte
    // count to equal count × width.
    w.Bytes(EncodeClusterMap(map, width));
    return w.Take();
}

DefragBytes EncodeSimple(DefragOp op) {
    Writer w;
    w.U32(static_cast<std::uint32_t>(op));
    return w.Take();
}

DefragBytes EncodeForPartition(DefragOp op, std::uint32_t id, std::int32_t argument) {
    Writer w;
    w.U32(static_cast<std::uint32_t>(op));
    w.U32(id);
    w.I32(argument);
    return w.Take();
}

DefragBytes EncodeSetSettings(const EngineSettings& settings) {
    Writer w;
    w.U32(static_cast<std::uint32_t>(DefragOp::SetSettings));
    w.I32(settings.idlePercentage);
    w.I32(settings.includeRemovable);
    w.I32(settings.bootTimeDefrag);
    w.Text(settings.excludedDrives);
    return w.Take();
}

std::optional<bool> DecodeBool(std::span<const std::uint8_t> answer) {
    Reader r(answer);
    std::uint32_t v = 0;
    // Exactly four bytes holding 0 or 1 are accepted. A value of 2 or any trailing byte gives
    // nullopt.
    if (!r.U32(v) || !r.AtEnd() || v > 1)
        return std::nullopt;
    return v == 1;
}

std::optional<std::uint32_t> DecodeHello(std::span<const std::uint8_t> answer) {
    Reader r(answer);
    std::uint32_t v = 0;
    if (!r.U32(v) || !r.AtEnd())
        return std::nullopt;
    return v;
}

std::optional<std::vector<PartitionState>> DecodeList(std::span<const std::uint8_t> answer) {
    Reader r(answer);
    std::uint32_t count = 0;
    // The count is capped at 64 before the vector is sized, so a large count cannot force a large
    // allocation.
    if (!r.U32(count) || count > 64)
        return std::nullopt;
    std::vector<PartitionState> partitions(count);
    for (PartitionState& p : partitions) {
        if (!r.U32(p.id))
            return std::nullopt;
        for (std::int32_t* v : {&p.status, &p.progress, &p.files, &p.fragmented, &p.fragments, &p.moved,
                                &p.movedClusters, &p.fragmentation})
            if (!r.I32(*v))
                return std::nullopt;
        if (!r.Text(p.info.root) || !r.Text(p.info.name) || !r.Text(p.info.device) ||
            !r.Text(p.info.fileSystem))
            return std::nullopt;
    }
    if (!r.AtEnd())
        return std::nullopt;
    return partitions;
}

std::optional<EncodedClusterMap> DecodeClusterMap(std::span<const std::uint8_t> answer) {
    Reader r(answer);
    EncodedClusterMap map;
    if (!r.U32(map.count) || !r.I32(map.width) || !r.Bytes(map.entries) || !r.AtEnd())
        return std::nullopt;
    // The all-zero triple is the "no map" answer and skips the width and size checks.
    if (map.count == 0 && map.width == 0 && map.entries.empty())
        return map;
    // Only widths 44, 22 and 11 are accepted, and the product is formed in size_t. For example,
    // 10000 entries of width 11 need exactly 110000 bytes.
    if ((map.width != 44 && map.width != 22 && map.width != 11) || map.count > kClusterMapMaxEntries ||
        map.entries.size() != static_cast<std::size_t>(map.count) * static_cast<std::size_t>(map.width))
        return std::nullopt;
    return map;
}

std::optional<EngineSettings> DecodeSettings(std::span<const std::uint8_t> answer) {
    Reader r(answer);
    EngineSettings s;
    if (!r.I32(s.idlePercentage) || !r.I32(s.includeRemovable) || !r.I32(s.bootTimeDefrag) ||
        !r.Text(s.excludedDrives) || !r.AtEnd())
        return std::nullopt;
    return s;
}
