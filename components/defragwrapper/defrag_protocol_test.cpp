// components/defragwrapper/defrag_protocol_test.cpp — requests answered by an engine and decoded as the
// library decodes them; malformed requests and answers.
#include <doctest/doctest.h>

#include <thread>

#include "components/defragwrapper/defrag_protocol.h"
#include "components/defragwrapper/simulated_volume.h"

namespace {

// Two simulated volumes built from one spec string: D with 20000 clusters, 500 files and the name
// Data, and E with 5000 clusters and 100 files.
DefragEngine MakeEngine() {
    std::vector<std::unique_ptr<Volume>> volumes;
    const auto specs =
        ParseSimulatedVolumes("D:clusters=20000,files=500,name=Data;E:clusters=5000,files=100");
    for (const auto& spec : *specs)
        volumes.push_back(std::make_unique<SimulatedVolume>(spec));
    return DefragEngine(std::move(volumes));
}

}  // namespace

TEST_CASE("requests and answers") {
    DefragEngine engine = MakeEngine();
    // Requests go straight through ServeRequest and the decoders, with no pipe in between.
    CHECK(DecodeHello(ServeRequest(engine, EncodeSimple(DefragOp::Hello))) == kDefragProtocolVersion);

    auto list = DecodeList(ServeRequest(engine, EncodeSimple(DefragOp::List)));
    REQUIRE(list.has_value());
    REQUIRE(list->size() == 2);
    CHECK((*list)[0].info.root == L"D:\\");
    CHECK((*list)[0].info.name == L"Data");
    CHECK((*list)[1].info.fileSystem == L"NTFS");
    // Partition ids come from the List answer and must be non-zero and distinct.
    const std::uint32_t id = (*list)[0].id;
    CHECK(id != 0);
    CHECK((*list)[1].id != id);

    // No map before an analysis: an empty answer, not a failure.
    auto none = DecodeClusterMap(ServeRequest(engine, EncodeForPartition(DefragOp::ClusterMap, id)));
    REQUIRE(none.has_value());
    CHECK(none->count == 0);

    CHECK(DecodeBool(ServeRequest(engine, EncodeForPartition(DefragOp::Analyse, id))) == true);
    // The Analyse answer arrives before the analysis is done. This polls up to 2000 × 5 ms, about
    // 10 s, for the first partition to reach kDefragReady.
    for (int i = 0; i < 2000 && engine.Partitions()[0].status != kDefragReady; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    auto map = DecodeClusterMap(ServeRequest(engine, EncodeForPartition(DefragOp::ClusterMap, id)));
    REQUIRE(map.has_value());
    // The expected 10000 entries of width 11 give 110000 bytes, matching the decoder's count ×
    // width check.
    CHECK(map->count == 10000);
    CHECK(map->width == 11);
    CHECK(map->entries.size() == 110000);

    CHECK(DecodeBool(ServeRequest(engine, EncodeForPartition(DefragOp::Defrag, id, 7))) ==
          false);  // no such method
    // An id absent from the list is expected to answer false, not an empty answer.
    CHECK(DecodeBool(ServeRequest(engine, EncodeForPartition(DefragOp::Stop, 99999))) == false);
    CHECK(DecodeBool(ServeRequest(engine, EncodeSimple(DefragOp::Pause))) == true);
    CHECK(engine.Paused());
    CHECK(DecodeBool(ServeRequest(engine, EncodeSimple(DefragOp::Continue))) == true);

    EngineSettings settings;
    settings.idlePercentage = 55;
    settings.bootTimeDefrag = 1;
    settings.excludedDrives = L"ABCE";
    CHECK(DecodeBool(ServeRequest(engine, EncodeSetSettings(settings))) == true);
    auto read = DecodeSettings(ServeRequest(engine, EncodeSimple(DefragOp::GetSettings)));
    REQUIRE(read.has_value());
    CHECK(read->idlePercentage == 55);
    CHECK(read->bootTimeDefrag == 1);
    CHECK(read->excludedDrives == L"ABCE");
}

TEST_CASE("malformed requests get no answer, malformed answers decode to nothing") {
    DefragEngine engine = MakeEngine();
    // In order: no operation code, a two-byte code, unknown code 99, Analyse with two id bytes,
    // and SetSettings whose text count 9 needs 18 bytes while none follow.
    const DefragBytes requests[] = {
        {},
        {1, 0},
        {99, 0, 0, 0},
        {3, 0, 0, 0, 1, 2},                                              // Analyse without a whole id
        {11, 0, 0, 0, 50, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 9, 0, 0, 0},  // settings text longer than sent
    };
    for (const DefragBytes& request : requests)
        CHECK(ServeRequest(engine, request).empty());

    // Value 2 is outside 0 or 1. The next case is a valid 0 followed by one trailing byte.
    CHECK_FALSE(DecodeBool(DefragBytes{2, 0, 0, 0}).has_value());
    CHECK_FALSE(DecodeBool(DefragBytes{1, 0, 0, 0, 0}).has_value());
    // A List count of 1 with no partition after it.
    CHECK_FALSE(DecodeList(DefragBytes{1, 0, 0, 0}).has_value());
    // A map whose size does not match count × width, or wider than the buffers.
    CHECK_FALSE(DecodeClusterMap(DefragBytes{1, 0, 0, 0, 11, 0, 0, 0, 3, 0, 0, 0, 1, 2, 3}).has_value());
    // Count 0x2711 (10001) with width 11 and no entry bytes.
    CHECK_FALSE(DecodeClusterMap(DefragBytes{0x11, 0x27, 0, 0, 11, 0, 0, 0, 0, 0, 0, 0}).has_value());
    // Width 12 is none of the accepted widths.
    CHECK_FALSE(DecodeClusterMap(DefragBytes{1, 0, 0, 0, 12, 0, 0, 0, 0, 0, 0, 0}).has_value());
}
